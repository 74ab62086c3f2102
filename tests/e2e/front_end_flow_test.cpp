// The front end from launch, headless, with scripted clicks: the advice screen, the splash, the
// main menu, the level list, the garage (cash from a video, a bike bought with it) and Start,
// which opens Level1; then a second launch with the same preference file finds the cash and
// the bike again.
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

TEST(FrontEndFlow, LaunchToLevelOneAndTheGarageRemembersTheNextLaunch) {
  TempDir dir;
  // "xiaomi" shows the advice for 3 s; the splash's bar takes 101 frames and 1.5 s more.
  write_text(dir.file("first.json"), trip(6.5f, true));
  const json first = run({"--headless", "--frames", "1320", "--channel", "xiaomi",
                          "--video-seconds", "1", "--prefs", dir.file("prefs.json"), "--input",
                          dir.file("first.json"), "--report", dir.file("first-report.json")});
  EXPECT_EQ(first["scene"], "Level1");
  EXPECT_EQ(first["scene_index"], 4);
  EXPECT_TRUE(
      in_order(lines(first), {"changeState1", "insert 选择关卡", "changeState2", "changeState3",
                              "openVideo", "RewardSuccess", "banner 开始游戏", "changeState4"}))
      << first["log"].dump(1);
  EXPECT_EQ(first["prefs"]["lang"], "zh") << "the advice screen chose the language";
  EXPECT_EQ(first["prefs"]["car1"], 1);

  // The second launch, on "overseas" (no advice), goes back to the garage.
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
  EXPECT_EQ(shown, "1500") << "3000 from the video less the bike's 1500";
  EXPECT_FALSE(second["dumps"]["Canvas/Bottom/Start"].is_null())
      << "the garage opens on bike 1, owned: Start shows";
  EXPECT_TRUE(second["dumps"]["Canvas/Bottom/Buy"].is_null()) << "and Buy does not";
}

}  // namespace
