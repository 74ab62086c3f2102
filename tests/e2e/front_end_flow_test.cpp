// The front end from launch, headless, with scripted clicks: the advice screen, the splash, the
// main menu, the level list, the garage (cash from a video, a bike bought with it) and Start,
// which opens Level1; Level1 ridden to the finish and left with Next, back on the level list
// with Level2 open; and a later launch with the same preference file that finds the cash, the
// bike and the unlock again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/options.h"
#include "tests/support/runtime_fixture.h"

namespace {

using nlohmann::json;
using testing_support::read_text;
using testing_support::TempDir;
using testing_support::write_text;

const std::string kAssets = std::string(STUNTBIKE_TEST_DATA) + "/../../assets";

// Clicks at seconds after `menu`, the time the main menu is up.
std::string trip(float menu, bool buy) {
  json events = json::array();
  auto click = [&](float t, const char* path) {
    events.push_back({{"time", menu + t}, {"click", path}});
  };
  click(1.5f, "Canvas/Menu/Column/Play");
  click(3.0f, "Canvas/Levels/View/Content/Level1");
  if (buy) {
    click(8.0f, "Canvas/TopBar/AddCash");  // a 1 s reward break pays 3000
    click(10.0f, "Canvas/Next");
    click(10.5f, "Canvas/Bottom/Buy");  // bike 1 costs 1500
    click(11.5f, "Canvas/Bottom/Start");
  }
  return events.dump();
}

json run(const std::vector<std::string>& args) {
  std::string error;
  auto options = app::parse_options(args, error);
  EXPECT_TRUE(options) << error;
  if (!options) return {};
  EXPECT_EQ(app::run_game(*options), 0);
  return json::parse(read_text(options->report_file));
}

std::vector<std::string> lines(const json& report) {
  std::vector<std::string> out;
  for (const auto& l : report["log"]) out.push_back(l["text"]);
  return out;
}

// Whether `wanted` appear in this order among the log lines.
bool in_order(const std::vector<std::string>& log, const std::vector<std::string>& wanted) {
  size_t i = 0;
  for (const std::string& line : log)
    if (i < wanted.size() && line == wanted[i]) ++i;
  return i == wanted.size();
}

TEST(FrontEndFlow, LaunchToLevelOneAndBackAndTheNextLaunchRemembers) {
  TempDir dir;
  // "xiaomi" shows the advice for 3 s; the splash's bar takes 101 frames and 1.5 s more.
  write_text(dir.file("first.json"), trip(6.5f, true));
  const json first =
      run({"--headless", "--frames", "1320", "--channel", "xiaomi", "--video-seconds", "1",
           "--prefs", dir.file("prefs.json"), "--input", dir.file("first.json"), "--report",
           dir.file("first-report.json"), "--dump", "Bikes/Bike0", "--dump", "Bikes/Bike1"});
  EXPECT_EQ(first["scene"], "Level1");
  EXPECT_EQ(first["scene_index"], 4);
  EXPECT_TRUE(
      in_order(lines(first), {"changeState1", "insert 选择关卡", "changeState2", "changeState3",
                              "openVideo", "RewardSuccess", "banner 开始游戏", "changeState4"}))
      << first["log"].dump(1);
  EXPECT_EQ(first["prefs"]["lang"], "zh") << "the advice screen chose the language";
  EXPECT_EQ(first["prefs"]["car1"], 1);
  EXPECT_FALSE(first["dumps"]["Bikes/Bike1"].is_null()) << "the level rides the bike bought";
  EXPECT_TRUE(first["dumps"]["Bikes/Bike0"].is_null());

  // Level1 ridden to the finish (the recorded ride on bike 0) and left with Next: the menu
  // opens on the level list, with Level2 open and marked new.
  const std::string list = "Canvas/Levels/View/Content/";
  const json ride =
      run({"--headless", "--test-mode", "--scene", "Level1", "--frames", "4500", "--prefs",
           dir.file("prefs.json"), "--input", kAssets + "/demo/Level1_ride.json", "--report",
           dir.file("ride-report.json"), "--dump", list + "Level2/Lock", "--dump",
           list + "Level2/New", "--dump", list + "Level3/Lock"});
  ASSERT_EQ(ride["scene"], "Menu");
  EXPECT_TRUE(in_order(lines(ride), {"insert 完成", "banner 返回菜单", "changeState2"}));
  EXPECT_EQ(ride["prefs"]["unlock0"], 1);
  EXPECT_TRUE(ride["dumps"][list + "Level2/Lock"].is_null()) << "Level2 shows open";
  EXPECT_FALSE(ride["dumps"][list + "Level2/New"].is_null());
  EXPECT_FALSE(ride["dumps"][list + "Level3/Lock"].is_null()) << "Level3 is still locked";

  // A later launch, on "overseas" (no advice): Level2 is still open and the garage holds the
  // bike and the cash, 3000 from the video less 1500 for the bike plus Level1's 5000.
  write_text(dir.file("second.json"), trip(3.3f, false));
  const json second = run({"--headless", "--frames", "660", "--channel", "overseas", "--prefs",
                           dir.file("prefs.json"), "--input", dir.file("second.json"), "--report",
                           dir.file("second-report.json"), "--dump", "Canvas/TopBar/CashBox/Cash",
                           "--dump", "Canvas/Bottom/Start", "--dump", "Canvas/Bottom/Buy"});
  ASSERT_EQ(second["scene"], "Store");
  EXPECT_EQ(second["prefs"]["lang"], "en");
  const json& cash = second["dumps"]["Canvas/TopBar/CashBox/Cash"];
  ASSERT_FALSE(cash.is_null());
  std::string shown;
  for (const auto& c : cash["components"])
    if (c["type"] == "Text") shown = c["fields"]["text"];
  EXPECT_EQ(shown, "6500");
  EXPECT_FALSE(second["dumps"]["Canvas/Bottom/Start"].is_null())
      << "the garage opens on bike 1, owned: Start shows";
  EXPECT_TRUE(second["dumps"]["Canvas/Bottom/Buy"].is_null()) << "and Buy does not";

  write_text(dir.file("third.json"), trip(3.3f, false));
  const json third = run({"--headless", "--frames", "360", "--channel", "overseas", "--prefs",
                          dir.file("prefs.json"), "--input", dir.file("third.json"), "--report",
                          dir.file("third-report.json"), "--dump", list + "Level2/Lock", "--dump",
                          list + "Level3/Lock"});
  ASSERT_EQ(third["scene"], "Menu");
  ASSERT_FALSE(third["dumps"][list + "Level3/Lock"].is_null()) << "the list is up, Level3 locked";
  EXPECT_TRUE(third["dumps"][list + "Level2/Lock"].is_null()) << "the unlock outlived the launch";
}

}  // namespace
