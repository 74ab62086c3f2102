#pragma once
// Asserts for programmer errors: a call the engine's contract forbids (two runtimes at once,
// a system added twice), never for bad data, which is reported and survived instead. A
// failed assert goes to a handler that tests or tools may replace; the default one prints
// where and what, and aborts. Asserts stay on in every build: each is a cheap check on a
// path that must never be taken.
namespace engine {

using AssertHandler = void (*)(const char* condition, const char* message, const char* file,
                               int line);

// Installs `handler` (null: the default) and returns the one it replaces. A handler that
// returns lets the program go on past the failed check.
AssertHandler set_assert_handler(AssertHandler handler);

void assert_failed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine

#define ENGINE_ASSERT(condition, message) \
  ((condition) ? (void)0 : ::engine::assert_failed(#condition, message, __FILE__, __LINE__))
