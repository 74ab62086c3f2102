#pragma once
// The interface text table as it is stored: one entry per line, "key=Chinese=English".
//
// Lines end at a line feed only, so a carriage return left by a Windows editor stays at the end
// of the English text (the labels show it as it is). Fields are cut at every "=", so a text can
// never hold one; fields after the third are ignored. "@@" inside a text stands for a line break
// and is kept as it is here: the labels turn it into one.
//
// Every line needs all three fields and a key of its own. A line that breaks this (an empty line,
// a line break after the last line, a key given twice) is reported with its line number and
// skipped; the earlier lines and the later ones still count.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct LangFile {
  std::map<std::string, std::string, std::less<>> chinese;  // key → Chinese text
  std::map<std::string, std::string, std::less<>> english;  // key → English text
  // "<label>:<line>: …" for each skipped line, in file order.
  std::vector<std::string> errors;
};

// Reads the table from `text`; `label` names the resource in the error lines.
LangFile parse_lang_file(std::string_view text, std::string_view label);

}  // namespace game
