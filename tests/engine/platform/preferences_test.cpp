// The preference store's file: survives crashes mid-write, sets damaged files aside.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "tests/support/runtime_fixture.h"

namespace {

using namespace engine;
using testing_support::read_text;
using testing_support::TempDir;
using testing_support::write_text;

TEST(Preferences, ValuesSurviveARestart) {
  TempDir dir;
  const std::string path = dir.file("data/prefs.json");
  {
    PreferenceStore store(path);
    EXPECT_FALSE(store.has_key("music"));
    EXPECT_EQ(store.get_int("music", 1), 1);
    store.set_int("music", 0);
    store.set_string("lang", "zh");
    store.set_float("volume", 0.5f);
    EXPECT_EQ(store.get_string("music", "fallback"), "fallback")
        << "another kind reads as the fallback";
  }  // a clean exit flushes
  PreferenceStore again(path);
  EXPECT_EQ(again.get_int("music", 1), 0);
  EXPECT_EQ(again.get_string("lang"), "zh");
  EXPECT_FLOAT_EQ(again.get_float("volume"), 0.5f);
  again.delete_all();
  EXPECT_FALSE(again.has_key("lang"));
}

// A child process writes new values and dies at a fault point; the file left
// behind must be the old one, whole.
void crash_during_flush(const std::string& path, PreferenceStore::FaultPoint fault) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    PreferenceStore store(path);
    store.set_int("unlock3", 1);
    store.set_string("lang", std::string(4000, 'x'));
    store.inject_fault_for_tests(fault);
    store.flush();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the child should have stopped at the fault";
}

TEST(Preferences, CrashMidWriteLeavesTheOldFileWhole) {
  for (auto fault : {PreferenceStore::FaultPoint::after_partial_temp,
                     PreferenceStore::FaultPoint::before_rename}) {
    TempDir dir;
    const std::string path = dir.file("prefs.json");
    {
      PreferenceStore store(path);
      store.set_int("unlock3", 0);
      ASSERT_TRUE(store.flush());
    }
    const std::string before = read_text(path);
    crash_during_flush(path, fault);
    EXPECT_EQ(read_text(path), before);
    log::clear_capture();
    PreferenceStore after(path);
    EXPECT_EQ(after.get_int("unlock3", -1), 0);
    EXPECT_TRUE(log::captured().empty()) << "the old file is not damaged";
  }
}

TEST(Preferences, DamagedFileIsSetAsideAndReportedOnce) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  write_text(path, "{\"music\": 1, \"lang\": ");
  log::clear_capture();
  {
    PreferenceStore store(path);
    EXPECT_FALSE(store.has_key("music"));
    store.set_int("music", 0);
  }
  ASSERT_EQ(log::captured().size(), 1u);
  EXPECT_EQ(log::captured()[0].level, LogLevel::warning);
  EXPECT_NE(log::captured()[0].text.find(path), std::string::npos);
  EXPECT_EQ(read_text(path + ".damaged-1"), "{\"music\": 1, \"lang\": ") << "nothing is lost";
  PreferenceStore again(path);
  EXPECT_EQ(again.get_int("music", 1), 0);
}

class Platform : public testing_support::RuntimeTest {};

TEST_F(Platform, ResourcesStayInsideTheAssetsFolder) {
  EXPECT_FALSE(Resources::load_text("../CMakeLists.txt"));
  EXPECT_FALSE(Resources::load_text("/etc/passwd"));
  EXPECT_TRUE(Resources::load_text("build"));  // assets/build.json, named without extension
}

TEST_F(Platform, OnlyHttpsAddressesAreOpened) {
  EXPECT_TRUE(Application::open_url("https://example.com/maker"));
  EXPECT_EQ(Application::last_opened_url(), "https://example.com/maker");
  for (const char* bad :
       {"http://example.com", "file:///etc/passwd", "https://x.com/a b", "javascript:alert(1)"})
    EXPECT_FALSE(Application::open_url(bad)) << bad;
  Application::set_quality_level(9);
  EXPECT_EQ(Application::quality_level(), 5);
}

}  // namespace
