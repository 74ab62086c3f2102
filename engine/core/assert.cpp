/*
 * Sends failed asserts through one replaceable function pointer, which starts out at the handler
 * that prints and aborts.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

void print_and_abort(const char* condition, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: engine assert failed: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

AssertHandler g_handler = print_and_abort;

}  // namespace

AssertHandler set_assert_handler(AssertHandler handler) {
  AssertHandler previous = g_handler;
  // Null is swapped for the default here, so assert_failed can call the pointer without checking
  // it.
  g_handler = handler ? handler : print_and_abort;
  return previous;
}

void assert_failed(const char* condition, const char* message, const char* file, int line) {
  g_handler(condition, message, file, line);
}

}  // namespace engine
