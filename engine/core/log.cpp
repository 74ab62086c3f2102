/*
 * Keeps log lines in one process-wide vector and, while echo is on, prints each to stderr. The
 * three level functions all go through write. captured returns the live vector itself, so a later
 * write or clear changes what the caller sees.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine::log {

namespace {
// A long headless ride can log a great deal; keep the newest lines.
constexpr size_t kCaptureLimit = 20000;
std::vector<LogLine> g_lines;
bool g_echo = true;
}  // namespace

const char* level_name(LogLevel level) {
  switch (level) {
    case LogLevel::info: return "info";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
  }
  return "info";
}

void write(LogLevel level, std::string_view text) {
  // At 20000 lines the oldest 2000 go in one erase, so the rest shift once per 2000 writes and not
  // on each.
  if (g_lines.size() >= kCaptureLimit)
    g_lines.erase(g_lines.begin(), g_lines.begin() + kCaptureLimit / 10);
  g_lines.push_back({level, std::string(text)});
  if (g_echo) std::fprintf(stderr, "[%s] %.*s\n", level_name(level), int(text.size()), text.data());
}

void info(std::string_view text) { write(LogLevel::info, text); }
void warning(std::string_view text) { write(LogLevel::warning, text); }
void error(std::string_view text) { write(LogLevel::error, text); }
const std::vector<LogLine>& captured() { return g_lines; }
void clear_capture() { g_lines.clear(); }
void set_echo(bool on) { g_echo = on; }

bool contains(std::string_view text) {
  for (const auto& l : g_lines)
    if (l.text == text) return true;
  return false;
}

}  // namespace engine::log
