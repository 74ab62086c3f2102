// The preference store's file: survives crashes mid-write, sets damaged files aside.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "tests/support/runtime_fixture.h"

namespace {

using namespace engine;
using testing_support::read_text;
using testing_support::TempDir;
using testing_support::write_text;

// Checks the preference store against real files in temporary folders, mostly by ending one
// store's scope and opening another on the same path, so that the values compared come from disk
// and not from memory. Crashes, competing writers and a quit signal need a process of their own:
// those tests fork, the child leaves through _exit, and the parent waits before it judges the
// final file. Tests that count log messages clear the shared capture just before opening the
// store. The last ones run on the engine's runtime fixture and step frames instead of calling
// flush.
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
    // Opened after the fork, so the store and its injected fault exist in the child alone.
    PreferenceStore store(path);
    store.set_int("unlock3", 1);
    // Far longer than the old contents, so a file that was even partly replaced could not compare
    // equal to the old text.
    store.set_string("lang", std::string(4000, 'x'));
    store.inject_fault_for_tests(fault);
    store.flush();
    // Reached only if the fault did not fire; status 0 then fails the parent's check for 3. _exit
    // also skips the store's destructor, so no second flush can follow.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A failed ASSERT returns from this helper only; the calling test carries on with its own
  // checks.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the child should have stopped at the fault";
}

TEST(Preferences, CrashMidWriteLeavesTheOldFileWhole) {
  for (auto fault : {PreferenceStore::FaultPoint::after_partial_temp,
                     PreferenceStore::FaultPoint::before_rename}) {
    // A new folder for each fault point, so whatever the first crash leaves behind cannot affect
    // the second.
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
  // Cut off after the second key's colon, so the text does not parse as a whole, although "music"
  // could still be made out.
  write_text(path, "{\"music\": 1, \"lang\": ");
  log::clear_capture();
  {
    PreferenceStore store(path);
    EXPECT_FALSE(store.has_key("music"));
    // 0 differs from both the damaged file's 1 and the fallback 1 used below, so reading 0 proves
    // that the new file was written and read.
    store.set_int("music", 0);
  }
  // Counted after the store has closed, so a message from its closing flush would show up too.
  // ASSERT, because the next lines index the first entry.
  ASSERT_EQ(log::captured().size(), 1u);
  EXPECT_EQ(log::captured()[0].level, LogLevel::warning);
  EXPECT_NE(log::captured()[0].text.find(path), std::string::npos);
  EXPECT_EQ(read_text(path + ".damaged-1"), "{\"music\": 1, \"lang\": ") << "nothing is lost";
  PreferenceStore again(path);
  EXPECT_EQ(again.get_int("music", 1), 0);
}

// Gives 0 when the file cannot be examined, so a missing file does not pass for an unchanged one.
ino_t inode_of(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Every write renames a new file into place, so an unchanged inode means nothing was written.
TEST(Preferences, AFlushThatChangesNothingLeavesTheFileAlone) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  {
    PreferenceStore store(path);
    store.set_string("lang", "en");
    ASSERT_TRUE(store.flush());
    const ino_t written = inode_of(path);
    store.set_string("lang", "en");
    EXPECT_TRUE(store.flush());
    // Skipping the write still has to clear the dirty mark.
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(inode_of(path), written) << "the same text is not written again";
    store.set_string("lang", "zh");
    ASSERT_TRUE(store.flush());
    EXPECT_NE(inode_of(path), written);
  }
  {
    PreferenceStore next_run(path);
    const ino_t before = inode_of(path);
    next_run.set_string("lang", "zh");
    EXPECT_TRUE(next_run.flush());
    EXPECT_EQ(inode_of(path), before) << "a file read at start counts as written";
    // Someone else's file in its place, or none: the store's values are written again.
    std::filesystem::remove(path);
    // The value is the one the store already holds, so the flush has to notice the missing file
    // itself, not a changed value.
    next_run.set_string("lang", "zh");
    ASSERT_TRUE(next_run.flush());
    EXPECT_EQ(PreferenceStore(path).get_string("lang"), "zh");
    write_text(path, "{\"lang\": \"fr\"}");
    next_run.set_string("lang", "zh");
    ASSERT_TRUE(next_run.flush());
    EXPECT_EQ(PreferenceStore(path).get_string("lang"), "zh");
  }
  // Laid out by hand: rewritten in the store's own layout at the first flush, as before.
  write_text(path, "{\"lang\":\"zh\"}");
  // Opened once the previous store is gone, so no closing flush can replace the handmade text.
  // Only the space after the colon differs from the earlier file, which shows that texts are
  // compared, not values.
  PreferenceStore by_hand(path);
  const ino_t hand = inode_of(path);
  by_hand.set_string("lang", "zh");
  ASSERT_TRUE(by_hand.flush());
  EXPECT_NE(inode_of(path), hand);
}

TEST(Preferences, ValuesTheFileCannotGiveBackAreRefusedAtSet) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  // Muted while refusals are expected. No ASSERT stands before echo is turned on again, so an
  // early return cannot leave it off for later tests.
  log::set_echo(false);
  {
    PreferenceStore store(path);
    store.set_float("volume", 0.5f);
    // JSON has no way to write infinity or NaN as a number.
    EXPECT_FALSE(store.set_float("volume", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(store.set_float("volume", std::nanf("")));
    EXPECT_FALSE(store.set_string("name", "\xff\xfe"));
    // The bytes C0 AF would decode to 2F, a plain slash, which UTF-8 allows only as one byte. Here
    // the key is at fault, not the value.
    EXPECT_FALSE(store.set_int("\xc0\xaf", 1)) << "an overlong form is not UTF-8";
    EXPECT_TRUE(store.set_string("name", "骑手"));
    EXPECT_FLOAT_EQ(store.get_float("volume"), 0.5f) << "a refused value leaves the old one";
  }
  log::set_echo(true);
  PreferenceStore again(path);
  EXPECT_FLOAT_EQ(again.get_float("volume"), 0.5f);
  EXPECT_EQ(again.get_string("name"), "骑手");
  // Just "volume" and "name": the refused key must not have left an entry.
  EXPECT_EQ(again.size(), 2u);
}

// One value the store cannot hold costs that key only, never the rest of the file.
TEST(Preferences, AnUnusableValueInTheFileLeavesTheOtherKeys) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  // 1e39 is above the largest float, about 3.4e38; 99999999999 is above the 32-bit limit of
  // 2147483647; an array is no kind of value the store holds. The other two keys are ordinary.
  write_text(path,
             R"({"far": 1e39, "huge": 99999999999, "list": [1], "unlock3": 1, "lang": "zh"})");
  log::clear_capture();
  log::set_echo(false);
  PreferenceStore store(path);
  log::set_echo(true);
  EXPECT_EQ(store.get_int("unlock3"), 1);
  EXPECT_EQ(store.get_string("lang"), "zh");
  EXPECT_FALSE(store.has_key("far"));
  EXPECT_FALSE(store.has_key("huge"));
  EXPECT_EQ(log::captured().size(), 3u) << "each left-out key is reported";
  EXPECT_FALSE(std::filesystem::exists(path + ".damaged-1"));
}

TEST(Preferences, AFolderGivenAsTheFileIsLeftAlone) {
  TempDir dir;
  const std::string folder = dir.file("saves");
  write_text(folder + "/keep.txt", "the player's own file");
  log::set_echo(false);
  {
    PreferenceStore store(folder);
    store.set_int("music", 0);
    EXPECT_EQ(store.get_int("music", 1), 0) << "the run keeps its values";
    // A failed write is reported through the result, while the value set above stays readable in
    // memory.
    EXPECT_FALSE(store.flush());
  }
  log::set_echo(true);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(read_text(folder + "/keep.txt"), "the player's own file");
  EXPECT_FALSE(std::filesystem::exists(folder + ".damaged-1"));
}

// Two games on one file: each write has a temporary of its own and is renamed into place
// whole, so a reader never finds the file empty or half written.
TEST(Preferences, TwoWritersOfOneFileNeverLeaveItUnreadable) {
  TempDir dir;
  // The file must exist before the first read, or the reader would count a missing file as
  // unreadable.
  const std::string path = dir.file("prefs.json");
  { PreferenceStore(path).set_int("start", 1); }
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PreferenceStore store(path);
      for (int i = 0; i < 300; ++i) {
        // The text grows from 100 to 399 characters, so every flush has something new to write; an
        // unchanged text would be skipped and give the reader nothing to race with.
        store.set_string("writer" + std::to_string(w), std::string(size_t(100 + i), 'x'));
        if (!store.flush()) _exit(1);
      }
      _exit(0);
    }
    writers.push_back(pid);
  }
  int unreadable = 0, reads = 0;
  for (bool running = true; running; ++reads) {
    nlohmann::json j;
    std::string error;
    if (!parse_json_text(read_text(path), path, j, error) || !j.is_object()) ++unreadable;
    running = false;
    // With WNOHANG, waitpid gives 0 while a child still runs. Its id, or -1 once it has been
    // collected, counts as finished, so reading goes on until both writers are done.
    for (pid_t pid : writers) running = running || waitpid(pid, nullptr, WNOHANG) == 0;
  }
  for (pid_t pid : writers) waitpid(pid, nullptr, 0);
  EXPECT_EQ(unreadable, 0) << "in " << reads << " reads";
  // Listed only after both writers have ended, since a live one may rightly have a temporary here.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), "prefs.json") << "no temporary is left behind";
}

TEST(Preferences, QuitSignalEndsTheRunWithTheLastValueOnDisk) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Comes before the loop: by default SIGTERM kills the process, and WIFEXITED in the parent
    // would then be false.
    Application::install_quit_signals();
    {
      RuntimeOptions o;
      o.prefs_path = path;
      Runtime runtime(o);
      PreferenceStore& store = PreferenceStore::get();
      for (int frame = 1; !runtime.quit_requested(); ++frame) {
        store.set_int("frame", frame);
        // Raised after 40 is set and before the frame is stepped. The loop condition then sees the
        // request, so 41 is never stored.
        if (frame == 40) raise(SIGTERM);
        runtime.step_frame();
      }
    }  // the normal end of a run
    // Must stay outside the inner scope, because _exit runs no destructors and the runtime has to
    // shut down first.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  PreferenceStore after(path);
  EXPECT_EQ(after.get_int("frame"), 40);
}

class Platform : public testing_support::RuntimeTest {};

TEST_F(Platform, ChangedKeysAreWrittenAtTheEndOfTheirFrameAFewTimesASecond) {
  PreferenceStore& store = PreferenceStore::get();
  store.set_int("unlock2", 1);
  step();
  EXPECT_FALSE(store.dirty());
  // A second store on the same path reads the file, so the first one's memory cannot answer for
  // it.
  EXPECT_EQ(PreferenceStore(store.path()).get_int("unlock2"), 1) << "on disk after one frame";
  // A change on every frame is written far less often than every frame.
  std::set<ino_t> files;
  // Thirty frames each change the value, yet fewer than ten different files may be seen in its
  // place.
  for (int frame = 0; frame < 30; ++frame) {
    store.set_int("slider", frame);
    step();
    struct stat st {};
    if (stat(store.path().c_str(), &st) == 0) files.insert(st.st_ino);
  }
  EXPECT_LT(files.size(), 10u);
}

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
  // 9 is above the top level and is brought down to 5.
  Application::set_quality_level(9);
  EXPECT_EQ(Application::quality_level(), 5);
}

}  // namespace
