// Level1 ridden headless from start to finish with the recorded rides in assets/demo: the
// finish pays the level's reward, Next stores the unlock and returns to the menu; a ride that
// leaves the road takes the respawn and still finishes.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/options.h"
#include "tests/support/runtime_fixture.h"

namespace {

const std::string kAssets = std::string(STUNTBIKE_TEST_DATA) + "/../../assets";

using testing_support::read_text;
using testing_support::TempDir;

nlohmann::json ride(const TempDir& dir, const std::string& script) {
  std::string error;
  auto options =
      app::parse_options({"--headless", "--test-mode", "--scene", "Level1", "--frames", "9000",
                          "--input", kAssets + "/demo/" + script, "--report", dir.file("r.json"),
                          "--prefs", dir.file("prefs.json"), "--dump", "data_utility"},
                         error);
  EXPECT_TRUE(options) << error;
  if (!options) return {};
  EXPECT_EQ(app::run_game(*options), 0);
  return nlohmann::json::parse(read_text(dir.file("r.json")));
}

bool logged(const nlohmann::json& report, const std::string& text) {
  for (const auto& line : report["log"])
    if (line["text"] == text) return true;
  return false;
}

int count_logged(const nlohmann::json& report, const std::string& text) {
  int n = 0;
  for (const auto& line : report["log"]) n += line["text"] == text;
  return n;
}

int total_cash(const nlohmann::json& report) {
  for (const auto& c : report["dumps"]["data_utility"]["components"])
    if (c["type"] == "data_utility") return c["fields"]["total_cash"].get<int>();
  return -1;
}

void expect_finished_and_left_by_next(const TempDir& dir, const nlohmann::json& r) {
  EXPECT_TRUE(logged(r, "insert 完成")) << "the complete dialogue was never shown";
  EXPECT_EQ(total_cash(r), 5000);
  EXPECT_TRUE(logged(r, "banner 返回菜单"));
  EXPECT_EQ(r["prefs"]["unlock0"], 1);
  EXPECT_NE(read_text(dir.file("prefs.json")).find("\"unlock0\""), std::string::npos);
  EXPECT_EQ(r["scene"], "Menu");
}

TEST(LevelRide, Level1RiddenToTheFinishPaysItsRewardAndNextStoresTheUnlock) {
  TempDir dir;
  const nlohmann::json r = ride(dir, "Level1_ride.json");
  expect_finished_and_left_by_next(dir, r);
  EXPECT_EQ(count_logged(r, "changeState8"), 0) << "the clean ride needed a respawn";
}

TEST(LevelRide, Level1RideThatLeavesTheRoadTakesTheRespawnAndFinishes) {
  TempDir dir;
  const nlohmann::json r = ride(dir, "Level1_fall_ride.json");
  EXPECT_EQ(count_logged(r, "changeState8"), 1) << "one respawn dialogue";
  expect_finished_and_left_by_next(dir, r);
}

}  // namespace
