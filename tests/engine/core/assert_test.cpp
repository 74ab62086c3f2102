// Programmer errors reach the replaceable assert handler with what and where.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/runtime.h"
#include "engine/core/system.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Needs no content: the duplicate is recognised by its type.
struct Counter : engine::System {};

std::string g_seen;

// Returns instead of stopping, so the test goes on after the failed assert. The handler has no
// context argument, which is why the text travels through g_seen.
void remember(const char* condition, const char* message, const char* file, int) {
  g_seen = std::string(message) + " | " + condition + " | " + file;
}

class Asserts : public testing_support::RuntimeTest {};

TEST_F(Asserts, AFailedAssertGoesToTheInstalledHandler) {
  const engine::AssertHandler previous = engine::set_assert_handler(remember);
  g_seen.clear();
  runtime->system<Counter>();
  runtime->add_system(std::make_unique<Counter>());  // a second one: the contract says once
  // Put back before the checks, so a failure below is reported with the usual handler in place.
  engine::set_assert_handler(previous);
  EXPECT_NE(g_seen.find("a system of this type is already running"), std::string::npos) << g_seen;
  EXPECT_NE(g_seen.find("runtime.cpp"), std::string::npos) << g_seen;
}

// The statement runs in a child process and the pattern is matched against its error output;
// brackets and the plus sign are escaped because the pattern is a regular expression.
TEST(AssertDeath, TheDefaultHandlerStopsTheProgramSayingWhere) {
  EXPECT_DEATH(ENGINE_ASSERT(1 + 1 == 3, "arithmetic holds"),
               "engine assert failed: arithmetic holds \\(1 \\+ 1 == 3\\)");
}

}  // namespace
