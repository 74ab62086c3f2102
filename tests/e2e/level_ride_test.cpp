// Every level ridden headless from start to finish with its recorded ride in assets/demo: the
// finish pays the level's reward with no failure on the way, Next stores the unlock and returns to
// the menu; Level1's second ride leaves the road, takes the respawn and still finishes; Level3's
// falls from a row of falling platforms and finds them hung back after the respawn. And every
// level scene holds what a level needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/options.h"
#include "tests/support/runtime_fixture.h"

namespace {

const std::string kAssets = std::string(STUNTBIKE_TEST_DATA) + "/../../assets";

using testing_support::read_text;
using testing_support::TempDir;

struct LevelRideCase {
  int level;
  int bike;  // the garage bike the ride is recorded on
  int reward;
};

// The reward table, and the bike each level's ride needs.
const LevelRideCase kRides[] = {
    {1, 0, 5000},  {2, 0, 8000},  {3, 0, 12000}, {4, 0, 15000}, {5, 0, 18000}, {6, 0, 20000},
    {7, 0, 25000}, {8, 0, 30000}, {9, 0, 35000}, {10, 0, 0},    {11, 0, 0},    {12, 9, 0},
};

std::string level_name(int n) { return "Level" + std::to_string(n); }

nlohmann::json ride(const TempDir& dir, const std::string& level, int bike,
                    const std::string& script) {
  std::string error;
  auto options = app::parse_options(
      {"--headless", "--test-mode", "--scene", level, "--bike", std::to_string(bike), "--frames",
       "16000", "--input", kAssets + "/demo/" + script, "--report", dir.file("r.json"), "--prefs",
       dir.file("prefs.json"), "--dump", "data_utility"},
      error);
  EXPECT_TRUE(options) << error;
  if (!options) return {};
  EXPECT_EQ(app::run_game(*options), 0);
  return nlohmann::json::parse(read_text(dir.file("r.json")));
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

void expect_finished_and_left_by_next(const TempDir& dir, const nlohmann::json& r, int level,
                                      int reward) {
  EXPECT_EQ(count_logged(r, "insert 失败"), 0) << "the level failed on the way";
  EXPECT_EQ(count_logged(r, "insert 完成"), 1) << "the complete dialogue was not shown";
  EXPECT_EQ(total_cash(r), reward);
  EXPECT_EQ(count_logged(r, "banner 返回菜单"), 1);
  EXPECT_EQ(r["scene"], "Menu");
  if (level <= 8) {
    const std::string key = "unlock" + std::to_string(level - 1);
    EXPECT_EQ(r["prefs"][key], 1);
    EXPECT_NE(read_text(dir.file("prefs.json")).find("\"" + key + "\""), std::string::npos);
  }
}

class LevelRide : public testing::TestWithParam<LevelRideCase> {};

TEST_P(LevelRide, RecordedRideFinishesTheLevelAndNextStoresTheUnlock) {
  const LevelRideCase& c = GetParam();
  const std::string level = level_name(c.level);
  ASSERT_TRUE(std::filesystem::exists(kAssets + "/scenes/" + level + ".json"))
      << level << " is in the scene list but not built";
  TempDir dir;
  const nlohmann::json r = ride(dir, level, c.bike, level + "_ride.json");
  expect_finished_and_left_by_next(dir, r, c.level, c.reward);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelRide, testing::ValuesIn(kRides),
                         [](const auto& info) { return level_name(info.param.level); });

TEST(LevelRideWithAFall, Level1RideThatLeavesTheRoadTakesTheRespawnAndFinishes) {
  TempDir dir;
  const nlohmann::json r = ride(dir, "Level1", 0, "Level1_fall_ride.json");
  EXPECT_EQ(count_logged(r, "changeState8"), 1) << "one respawn dialogue";
  expect_finished_and_left_by_next(dir, r, 1, 5000);
}

// Level3's second ride steers off its first row of falling platforms (z 200 to 212) into the
// harbour: the platforms it touched drop, and the respawn puts the bike back at the start. It can
// cross the row again only because the respawn hangs the platforms back; the ride stops 24 s in,
// past the row, with the bike on the pier beyond.
TEST(LevelRideWithAFall, Level3RespawnHangsTheFallenPlatformsBack) {
  TempDir dir;
  std::string error;
  auto options = app::parse_options(
      {"--headless", "--test-mode", "--scene", "Level3", "--frames", "1440", "--input",
       kAssets + "/demo/Level3_fall_ride.json", "--report", dir.file("r.json"), "--prefs",
       dir.file("prefs.json"), "--dump", "Bikes/Bike0"},
      error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(app::run_game(*options), 0);
  const nlohmann::json r = nlohmann::json::parse(read_text(dir.file("r.json")));
  EXPECT_EQ(count_logged(r, "changeState8"), 1) << "one respawn dialogue";
  EXPECT_EQ(count_logged(r, "insert 失败"), 0);
  const nlohmann::json& position = r["dumps"]["Bikes/Bike0"]["position"];
  EXPECT_GT(position[2].get<double>(), 260.0) << "the bike did not get past the row again";
  EXPECT_GT(position[1].get<double>(), 0.0) << "the bike is not on the pier";
}

}  // namespace
