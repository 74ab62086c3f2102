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
