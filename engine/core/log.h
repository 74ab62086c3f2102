#pragma once
// The engine's log: every line goes to stderr and to an in-memory capture that
// tests and the headless report read. Lines are the game's own texts, unprefixed
// in the capture; stderr shows the level in front.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { info, warning, error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace log {

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);

// Everything logged since the last clear (bounded: the oldest lines go first).
const std::vector<LogLine>& captured();
void clear_capture();
// True when a line with exactly this text was captured.
bool contains(std::string_view text);
// Echo to stderr (on by default; tests that log on purpose may turn it off).
void set_echo(bool on);
const char* level_name(LogLevel level);

}  // namespace log
}  // namespace engine
