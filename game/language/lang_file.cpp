/*
 * Turns the text table into two maps that hold the same keys, one per language. The text is cut
 * into lines and each line into fields as views, and only accepted entries are copied into
 * strings. A bad line adds an error and the loop goes on.
 */
#include "game/language/lang_file.h"

#include <unordered_map>

namespace game {

namespace {

// Returns one part more than there are separators, empty ones included: "a==b" gives "a", "" and
// "b", and "" gives one empty part. The parts point into `s`.
std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  size_t begin = 0;
  for (;;) {
    const size_t end = s.find(separator, begin);
    if (end == std::string_view::npos) {
      parts.push_back(s.substr(begin));
      return parts;
    }
    parts.push_back(s.substr(begin, end - begin));
    begin = end + 1;
  }
}

std::string where(std::string_view label, int line) {
  return std::string(label) + ":" + std::to_string(line) + ": ";
}

}  // namespace

LangFile parse_lang_file(std::string_view text, std::string_view label) {
  LangFile out;
  std::unordered_map<std::string, int> first_line;  // key → line it was first given on
  const std::vector<std::string_view> lines = split(text, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    const int line_no = int(i) + 1;
    const std::vector<std::string_view> fields = split(lines[i], '=');
    if (fields.size() < 3) {
      // A final line break yields an extra empty line, which gets its own wording; wholly empty
      // text has i == 0 and gets the general message.
      const bool last_empty = i + 1 == lines.size() && lines[i].empty() && i > 0;
      out.errors.push_back(
          where(label, line_no) +
          (last_empty ? std::string("empty line after the last entry (the file ends with a line "
                                    "break); line skipped")
                      : "expected key=Chinese=English, found " + std::to_string(fields.size()) +
                            (fields.size() == 1 ? " field" : " fields") + "; line skipped"));
      continue;
    }
    std::string key(fields[0]);
    // emplace keeps the earlier entry, so the first line with a key wins.
    auto [it, fresh] = first_line.emplace(key, line_no);
    if (!fresh) {
      out.errors.push_back(where(label, line_no) + "key \"" + key +
                           "\" given again (first on line " + std::to_string(it->second) +
                           "); line skipped");
      continue;
    }
    out.chinese.emplace(key, std::string(fields[1]));
    out.english.emplace(std::move(key), std::string(fields[2]));
  }
  return out;
}

}  // namespace game
