/*
 * Parses JSON text under a nesting limit and turns failures into messages of the form
 * label:line:column: reason. The parser feeds CappedSax, which passes events to the library's DOM
 * builder and stops at the first error or at a container nested too deep; the byte where that
 * happened is then turned into a line and column. Beside this stand a UTF-8 check, a file reader
 * and number conversions that report failure by returning false and write their result only on
 * success.
 */
#include "engine/core/json_text.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

// The library's DOM builder with a depth limit, and the position and reason of the first
// error kept instead of thrown.
class CappedSax {
 public:
  // The false turns off the builder's exceptions, so errors arrive through parse_error.
  CappedSax(json& out, int max_depth) : dom_(out, false), max_depth_(max_depth) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) {
    return dom_.number_float(v, s);
  }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  // enter() runs first, so a container past the limit never reaches the builder, and returning
  // false ends the parse.
  bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
  bool key(json::string_t& k) { return dom_.key(k); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    failed_ = true;
    position_ = position;
    // The text is copied because the exception is only lent for the call.
    reason_ = e.what();
    return false;
  }

  bool too_deep() const { return too_deep_; }
  bool failed() const { return failed_; }
  size_t position() const { return position_; }
  const std::string& reason() const { return reason_; }

 private:
  bool enter() {
    // With a limit of 2, the third bracket of "[[[" raises depth_ to 3 and is refused. A limit of
    // 0 still lets a bare number or string through.
    if (++depth_ <= max_depth_) return true;
    too_deep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  int max_depth_;
  int depth_ = 0;
  bool too_deep_ = false;
  bool failed_ = false;
  size_t position_ = 0;
  std::string reason_;
};

// The byte where the nesting first goes past `depth`, skipping strings and comments.
size_t byte_of_depth(std::string_view text, int depth) {
  int level = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // A backslash skips the byte after it, so an escaped quote does not end the string and
      // brackets inside strings are not counted.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i) {
      }
      ++i;
    } else if (c == '[' || c == '{') {
      // For "[[[" and a depth of 2 this returns 2, the index of the third bracket.
      if (++level > depth) return i;
    } else if (c == ']' || c == '}') {
      --level;
    }
  }
  return text.size();
}

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." → the
// part after the library's own position, which we give as line:column instead.
std::string plain_reason(const std::string& what) {
  std::string s = what;
  if (s.rfind("[json.exception.", 0) == 0)
    if (auto b = s.find("] "); b != std::string::npos) s = s.substr(b + 2);
  if (s.rfind("parse error at line ", 0) == 0)
    if (auto c = s.find(": "); c != std::string::npos) s = "parse error: " + s.substr(c + 2);
  return s;
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
  // A value below the entry for its length was written with more bytes than it needs and is
  // refused: C0 80 decodes to 0, under 0x80.
  static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};  // by continuation bytes
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    uint32_t cp = c;
    if (c >= 0x80) {
      if ((c & 0xE0) == 0xC0)
        n = 1, cp = c & 0x1F;
      else if ((c & 0xF0) == 0xE0)
        n = 2, cp = c & 0x0F;
      else if ((c & 0xF8) == 0xF0)
        n = 3, cp = c & 0x07;
      else
        return false;
      // A sequence takes n + 1 bytes, so one cut off by the end of the text fails here, before the
      // loop reads past it.
      if (s.size() - i <= n) return false;
      for (size_t k = 1; k <= n; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        cp = (cp << 6) | (d & 0x3F);
      }
      // Surrogate halves and values past 0x10FFFF are not characters, even when their bytes are
      // well formed.
      if (cp < kSmallest[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    }
    i += n + 1;
  }
  return true;
}

std::string text_position(std::string_view text, size_t byte) {
  // Both count from 1, and columns count bytes, not characters. In "ab\nc", byte 3 is "2:1".
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return std::to_string(line) + ":" + std::to_string(col);
}

bool parse_json_text(std::string_view text, const std::string& label, json& out, std::string& error,
                     JsonParseOptions options) {
  // Built apart from out, so a failed parse leaves the caller's value as it was.
  json doc;
  CappedSax sax(doc, options.max_depth);
  bool ok = false;
  try {
    // The true makes the parser insist on the end of the text after the value, so trailing content
    // is an error.
    ok = json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, true,
                         options.comments);
  } catch (const std::exception& e) {
    // The DOM builder is asked not to throw; this is the library's last word all the same.
    error = label + ": " + plain_reason(e.what());
    return false;
  }
  if (ok && !sax.failed() && !sax.too_deep()) {
    out = std::move(doc);
    return true;
  }
  // The library counts the byte after the one it stopped on.
  const size_t at = sax.too_deep()       ? byte_of_depth(text, options.max_depth)
                    : sax.position() > 0 ? sax.position() - 1
                                         : 0;
  std::string where = text_position(text, at);
  // Keeps what stands before the colon: "3:14" becomes "3".
  if (!options.column) where = where.substr(0, where.find(':'));
  error = label + ":" + where + ": " +
          (sax.too_deep() ? "nested deeper than " + std::to_string(options.max_depth) + " levels"
                          : plain_reason(sax.reason()));
  return false;
}

bool read_regular_file(const std::string& path, std::string& out, std::string& error,
                       bool* missing) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (missing) *missing = false;
  if (st.type() == fs::file_type::not_found) {
    if (missing) *missing = true;
    error = path + ": no such file";
    return false;
  }
  // Directories and pipes stop here, before an open or read that might block. So does a path whose
  // status could not be read for a reason other than absence.
  if (st.type() != fs::file_type::regular) {
    error = path + ": not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  out = s.str();
  return true;
}

bool json_to_int64(const json& j, int64_t& out) {
  // Must come before the integer test, which is true for unsigned values too; there a value above
  // the int64_t maximum would wrap to a negative one.
  if (j.is_number_unsigned()) {
    const auto u = j.get<json::number_unsigned_t>();
    if (u > uint64_t(std::numeric_limits<int64_t>::max())) return false;
    out = int64_t(u);
    return true;
  }
  if (j.is_number_integer()) {
    out = j.get<json::number_integer_t>();
    return true;
  }
  if (j.is_number_float()) {
    // 2^63 is exact as a double; anything from it up does not fit.
    const double d = j.get<double>();
    // Whole values pass, so 3.0 becomes 3 while 3.5 is refused. The range is checked before the
    // cast because converting a double that does not fit is undefined.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 ||
        d >= 9223372036854775808.0)
      return false;
    out = int64_t(d);
    return true;
  }
  return false;
}

bool json_to_int(const json& j, int& out) {
  int64_t v = 0;
  // 3000000000 fits int64_t but not a 32-bit int, so it is refused rather than cut down.
  if (!json_to_int64(j, v) || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    return false;
  out = int(v);
  return true;
}

bool json_to_double(const json& j, double& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  if (!std::isfinite(d)) return false;
  out = d;
  return true;
}

bool json_to_float(const json& j, float& out) {
  double d = 0.0;
  // Only range is checked, not precision: 1e39 is refused, while 0.1 is rounded to a nearby float.
  if (!json_to_double(j, d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
    return false;
  out = float(d);
  return true;
}

}  // namespace engine
