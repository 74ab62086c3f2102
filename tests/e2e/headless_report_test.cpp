// The executable's headless run and its report, end to end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/options.h"
#include "tests/support/runtime_fixture.h"

namespace {

using testing_support::read_text;
using testing_support::TempDir;

TEST(HeadlessRun, ReportHoldsSceneFramesLogAndDumps) {
  TempDir dir;
  std::string error;
  auto options = app::parse_options(
      {"--headless", "--scene", "sample", "--frames", "120", "--report", dir.file("r.json"),
       "--dump", "Spinner/Bobber", "--dump", "Nobody", "--prefs", dir.file("prefs.json")},
      error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(app::run_game(*options), 0);
  const auto r = nlohmann::json::parse(read_text(dir.file("r.json")));
  EXPECT_EQ(r["scene"], "sample");
  EXPECT_EQ(r["frames"], 120);
  EXPECT_NEAR(r["time"].get<double>(), 2.0, 1e-4);
  bool ticked = false;
  for (const auto& line : r["log"]) ticked |= line["text"] == "tick 1";
  EXPECT_TRUE(ticked);
  const auto& bob = r["dumps"]["Spinner/Bobber"];
  EXPECT_EQ(bob["active"], true);
  EXPECT_EQ(bob["components"][0]["type"], "SampleBob");
  EXPECT_EQ(bob["components"][0]["fields"]["height"], 1.5);
  // Spun 180° about the parent's up axis in 2 s at 90°/s: the child at +x is now at -x.
  EXPECT_NEAR(bob["position"][0].get<double>(), -2.0, 0.05);
  EXPECT_TRUE(r["dumps"]["Nobody"].is_null());
}

TEST(HeadlessRun, EachRunsReportHoldsOnlyItsOwnLog) {
  TempDir dir;
  std::string error;
  auto options =
      app::parse_options({"--headless", "--scene", "sample", "--frames", "120", "--report",
                          dir.file("r.json"), "--prefs", dir.file("prefs.json")},
                         error);
  ASSERT_TRUE(options) << error;
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(app::run_game(*options), 0);
    const auto r = nlohmann::json::parse(read_text(dir.file("r.json")));
    int ticks = 0;
    for (const auto& line : r["log"]) ticks += line["text"] == "tick 1";
    EXPECT_EQ(ticks, 1) << "run " << run;
  }
}

TEST(HeadlessRun, BadOptionsAreRefusedWithAReason) {
  std::string error;
  for (const char* bad : {"-1", "10", "two"})
    EXPECT_FALSE(app::parse_options({"--bike", bad}, error)) << bad;
  EXPECT_EQ(app::parse_options({"--bike", "9"}, error)->bike, 9);
  for (const char* bad : {"-1", "6", "high"})
    EXPECT_FALSE(app::parse_options({"--quality", bad}, error)) << bad;
  EXPECT_EQ(app::parse_options({"--quality", "5"}, error)->quality, 5);
  EXPECT_FALSE(app::parse_options({}, error)->quality);
  EXPECT_FALSE(app::parse_options({}, error)->fixed_dt);
  EXPECT_TRUE(app::parse_options({"--dt", "0.02"}, error)->fixed_dt);
  EXPECT_FALSE(app::parse_options({"--frames", "many"}, error));
  EXPECT_EQ(error, "--frames needs a whole number");
  EXPECT_FALSE(app::parse_options({"--video-outcome", "maybe"}, error));
  EXPECT_FALSE(app::parse_options({"--warp"}, error));
  EXPECT_EQ(error, "unknown option --warp");
  // "nan" compares false with every bound, so it must be refused before any range check.
  for (const char* bad : {"nan", "inf", "-inf", "0", "2"})
    EXPECT_FALSE(app::parse_options({"--dt", bad}, error)) << bad;
  for (const char* bad : {"nan", "inf", "-1"})
    EXPECT_FALSE(app::parse_options({"--video-seconds", bad}, error)) << bad;
}

// A run asked for a scene it cannot play stops with a non-zero status, not an empty scene.
TEST(HeadlessRun, AStartSceneThatCannotLoadFailsTheRun) {
  TempDir dir;
  testing_support::write_text(dir.file("assets/scenes/broken.json"), "{\"objects\": [");
  const std::vector<std::vector<std::string>> runs = {
      {"--scene", "no_such_scene"},
      {"--assets", dir.file("no_such_folder")},
      {"--assets", dir.file("assets"), "--scene", "broken"},
      {"--scene", "../scenes/sample"},
  };
  for (std::vector<std::string> args : runs) {
    for (const char* a : {"--headless", "--frames", "5", "--prefs"}) args.emplace_back(a);
    args.push_back(dir.file("prefs.json"));
    std::string error;
    auto options = app::parse_options(args, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(app::run_game(*options), 1) << args[1];
  }
}

// A start scene with damaged parts plays: each part is reported, the rest is there, status 0.
TEST(HeadlessRun, AStartSceneWithDamagedPartsPlaysTheRest) {
  TempDir dir;
  testing_support::write_text(dir.file("assets/scenes/mixed.json"), R"({"objects": [
    {"name": 1},
    {"name": "A", "components": [{"type": 5}, {"type": "Rigidbody", "mass": 1e300}]},
    {"prefab": "../outside"},
    {"name": "Kept", "position": [1, 2, 3]}]})");
  std::string error;
  auto options = app::parse_options(
      {"--headless", "--assets", dir.file("assets"), "--scene", "mixed", "--frames", "3",
       "--report", dir.file("r.json"), "--dump", "Kept", "--prefs", dir.file("prefs.json")},
      error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(app::run_game(*options), 0);
  const auto r = nlohmann::json::parse(read_text(dir.file("r.json")));
  int errors = 0;
  for (const auto& line : r["log"])
    errors += line["level"] == "error" &&
              line["text"].get<std::string>().find("mixed.json") != std::string::npos;
  EXPECT_EQ(errors, 4);
  EXPECT_NEAR(r["dumps"]["Kept"]["position"][1].get<double>(), 2.0, 1e-6);
}

// Preference bytes that are not UTF-8 reach the log in the damage report; the run's report
// must still be written (it used to throw while printing them).
TEST(HeadlessRun, ReportHoldsLogLinesQuotingBytesThatAreNotText) {
  TempDir dir;
  testing_support::write_text(dir.file("prefs.json"), "{\"lang\": \"\xff\xfe\", ");
  std::string error;
  auto options = app::parse_options({"--headless", "--scene", "sample", "--frames", "3", "--report",
                                     dir.file("r.json"), "--prefs", dir.file("prefs.json")},
                                    error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(app::run_game(*options), 0);
  const auto r = nlohmann::json::parse(read_text(dir.file("r.json")));
  bool reported = false;
  for (const auto& line : r["log"])
    reported |= line["text"].get<std::string>().find("is damaged") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_EQ(read_text(dir.file("prefs.json.damaged-1")), "{\"lang\": \"\xff\xfe\", ");
}

// A desktop logging out sends SIGTERM: the run ends through the normal quit, its report is
// written and the exit status is 0.
TEST(HeadlessRun, TerminationSignalEndsTheRunCleanly) {
  TempDir dir;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string error;
    auto options =
        app::parse_options({"--headless", "--scene", "sample", "--frames", "100000000", "--report",
                            dir.file("r.json"), "--prefs", dir.file("prefs.json")},
                           error);
    _exit(options ? app::run_game(*options) : 9);
  }
  // Wait until the run is under way (its first frames write the preference file).
  for (int i = 0; i < 500 && !std::filesystem::exists(dir.file("prefs.json")); ++i) usleep(10000);
  usleep(50000);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const auto r = nlohmann::json::parse(read_text(dir.file("r.json")));
  bool noted = false;
  for (const auto& line : r["log"]) noted |= line["text"] == "Quitting on signal Terminated";
  EXPECT_TRUE(noted);
}

}  // namespace
