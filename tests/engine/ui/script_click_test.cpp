// Scripted input reaching the interface: clicks and held presses on objects
// named by their path land where a finger would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using ui_test::UiTest;

TEST_F(UiTest, ScriptClicksAndHoldsButtonsByPath) {
  GameObject* c = canvas();
  GameObject* pause = rect("Pause", c, {400, 300}, {200, 200});
  GameObject* resume = rect("Resume", pause, {100, 100}, {80, 40});
  GameObject* gas = rect("Gas", c, {700, 100}, {100, 100});
  std::vector<std::string> log;
  for (GameObject* o : {pause, resume, gas}) {
    o->add_component<ui::Image>();
    auto* b = o->add_component<ui::Button>();
    const std::string name = o->name();
    b->on_click.add(
        [&log, name] { log.push_back(name + ".click@" + std::to_string(Time::frame_count())); });
    b->on_press.add(
        [&log, name] { log.push_back(name + ".press@" + std::to_string(Time::frame_count())); });
    b->on_release.add(
        [&log, name] { log.push_back(name + ".release@" + std::to_string(Time::frame_count())); });
  }
  const std::string path = temp.file("ride.json");
  testing_support::write_text(path, R"([
    {"frame": 2, "click": "Canvas/Pause/Resume"},
    {"frame": 4, "press": "Canvas/Gas"},
    {"frame": 6, "axis": "Vertical", "value": 1},
    {"frame": 8, "release": "Canvas/Gas"},
    {"frame": 9, "click": "Canvas/Missing"}
  ])");
  ASSERT_TRUE(Input::play_script_file(path));
  log::set_echo(false);
  step(12);
  log::set_echo(true);
  // Handlers run at the start of their frame; frame_count counts the frames before it.
  EXPECT_EQ(log, (std::vector<std::string>{"Resume.press@2", "Resume.release@3", "Resume.click@3",
                                           "Gas.press@4", "Gas.release@8", "Gas.click@8"}));
  EXPECT_EQ(Input::get_axis("Vertical"), 1.0f);
  EXPECT_TRUE(log::contains(path + ":6: no active object at 'Canvas/Missing'"));
}

}  // namespace

namespace {

// Without a window nothing of the interface is drawn (no ImGui frame, no font baked), yet a
// click, scripted or by a finger, reaches the button the player would have pressed.
TEST_F(UiTest, HeadlessClicksRouteWithNothingDrawn) {
  ui().set_draw_headless(false);
  GameObject* c = canvas();
  GameObject* under = rect("Under", c, {400, 300}, {200, 200});
  GameObject* over = rect("Over", c, {400, 300}, {100, 100});
  int under_clicks = 0, over_clicks = 0;
  under->add_component<ui::Image>();
  under->add_component<ui::Button>()->on_click.add([&] { ++under_clicks; });
  over->add_component<ui::Image>();
  over->add_component<ui::Button>()->on_click.add([&] { ++over_clicks; });
  step(3);
  EXPECT_FALSE(ui().drawing());
  EXPECT_EQ(ui().canvas_draw_list(), nullptr) << "no frame of the interface was drawn";
  EXPECT_FALSE(ui().has_glyph('A')) << "no font was baked";

  tap({400, 300});
  EXPECT_EQ(over_clicks, 1) << "the topmost button takes the click";
  tap({320, 300});
  EXPECT_EQ(under_clicks, 1);
  std::string why;
  Vec2 at;
  ASSERT_TRUE(ui().locate("Canvas/Over", at, why)) << why;
  EXPECT_EQ(at, Vec2(400, 300));
}

}  // namespace
