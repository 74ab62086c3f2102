#pragma once
// Reading JSON that comes from outside the program (scene and prefab files, scripted input,
// preference and progress files, the scene list). Nothing here throws: a file that cannot be
// read or parsed gives one message naming the file, the line and column, and the reason.
// Nesting is capped, so that a hostile file cannot run the recursive code that walks a
// document (or the hierarchy made from it) out of stack.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Arrays and objects inside each other. The library copies and prints documents by
// recursion; a thousand levels is far past any file of ours and far below the stack. (The
// scene loader caps generations of children lower still, keeping the rest of the file.)
constexpr int kMaxJsonDepth = 1000;

struct JsonParseOptions {
  bool comments = true;  // "//" and "/* */" as in our scene files
  int max_depth = kMaxJsonDepth;
  bool column = true;  // "<label>:<line>:<column>:"; false gives "<label>:<line>:"
};

// Parses `text` into `out`; on failure false and `error` = "<label>:<line>:<column>: <reason>".
bool parse_json_text(std::string_view text, const std::string& label, nlohmann::json& out,
                     std::string& error, JsonParseOptions options = {});

// Reads a regular file whole. A missing path, a folder or a device is refused with `error`
// ("<path>: <why>"); `missing` tells a file that is not there from one that cannot be read.
bool read_regular_file(const std::string& path, std::string& out, std::string& error,
                       bool* missing = nullptr);

// Well-formed UTF-8 (no overlong forms, no surrogates): what JSON text may hold.
bool is_valid_utf8(std::string_view s);

// "line:column" (both from 1) of a byte offset in `text`.
std::string text_position(std::string_view text, size_t byte);

// Range-checked numbers out of a JSON value: false when the value is not a number, is not
// whole (for the integer forms) or lies outside the target type; `out` is then unchanged.
bool json_to_int64(const nlohmann::json& j, int64_t& out);
bool json_to_int(const nlohmann::json& j, int& out);
bool json_to_float(const nlohmann::json& j, float& out);
bool json_to_double(const nlohmann::json& j, double& out);

}  // namespace engine
