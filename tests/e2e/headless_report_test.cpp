// The executable's headless run and its report, end to end.
#include <gtest/gtest.h>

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

TEST(HeadlessRun, BadOptionsAreRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(app::parse_options({"--frames", "many"}, error));
  EXPECT_EQ(error, "--frames needs a whole number");
  EXPECT_FALSE(app::parse_options({"--video-outcome", "maybe"}, error));
  EXPECT_FALSE(app::parse_options({"--warp"}, error));
  EXPECT_EQ(error, "unknown option --warp");
}

}  // namespace
