// Pointer dispatch: the topmost target gets the pointer, buttons press,
// release and click, and drop-downs change once per choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using engine::ui::Button;
using ui_test::UiTest;

// A button with an image, counting its events into `log` as "<name>.<event>".
Button* counting_button(GameObject* o, std::vector<std::string>& log) {
  o->add_component<ui::Image>();
  auto* b = o->add_component<Button>();
  const std::string name = o->name();
  b->on_click.add([&log, name] { log.push_back(name + ".click"); });
  b->on_press.add([&log, name] { log.push_back(name + ".press"); });
  b->on_release.add([&log, name] { log.push_back(name + ".release"); });
  return b;
}

TEST_F(UiTest, ClicksReachOnlyTheTopmostButton) {
  std::vector<std::string> log;
  GameObject* top = canvas("Top", 5);  // made first, but its sort order puts it on top
  GameObject* bottom = canvas("Bottom", 0);
  GameObject* back = rect("Back", bottom, {400, 300}, {200, 100});    // x 300 … 500
  GameObject* front = rect("Front", bottom, {450, 300}, {200, 100});  // x 350 … 550, later sibling
  GameObject* covered = rect("Covered", top, {400, 300}, {100, 100});  // x 350 … 450
  counting_button(back, log);
  counting_button(front, log);
  counting_button(covered, log);

  tap({320, 300});  // Back alone
  tap({400, 300});  // all three: the higher canvas wins
  tap({470, 300});  // Back and Front: the later sibling wins
  EXPECT_EQ(log, (std::vector<std::string>{"Back.press", "Back.release", "Back.click",
                                           "Covered.press", "Covered.release", "Covered.click",
                                           "Front.press", "Front.release", "Front.click"}));

  log.clear();
  covered->set_active(false);  // inactive objects take no part
  tap({400, 300});
  front->get_component<Button>()->interactable = false;
  tap({470, 300});  // Front still lies over Back there, but does nothing
  EXPECT_EQ(log, (std::vector<std::string>{"Front.press", "Front.release", "Front.click"}));

  log.clear();
  GameObject* panel = rect("Panel", bottom, {400, 300}, {800, 600});  // a plain image on top
  panel->add_component<ui::Image>();
  tap({320, 300});
  EXPECT_TRUE(log.empty()) << "a panel keeps clicks from the buttons behind it";
}

TEST_F(UiTest, HeldButtonsReportPressAndReleaseForEachFinger) {
  std::vector<std::string> log;
  GameObject* c = canvas();
  auto* gas = counting_button(rect("Gas", c, {700, 100}, {100, 100}), log);
  auto* brake = counting_button(rect("Brake", c, {100, 100}, {100, 100}), log);

  press({700, 100}, 1);
  press({100, 100}, 2);
  EXPECT_TRUE(gas->is_pressed());
  EXPECT_TRUE(brake->is_pressed());
  step(30);  // held: nothing more happens
  EXPECT_EQ(log, (std::vector<std::string>{"Gas.press", "Brake.press"}));

  // Sliding off the pedal before lifting releases it without a click.
  Input::pointer_move(1, {400, 300});
  step();
  release({400, 300}, 1);
  release({100, 100}, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"Gas.press", "Brake.press", "Gas.release",
                                           "Brake.release", "Brake.click"}));
  EXPECT_FALSE(gas->is_pressed());
  EXPECT_FALSE(brake->is_pressed());

  log.clear();
  // Down and up between two frames still make a whole click.
  Input::pointer_down(3, {700, 100});
  Input::pointer_up(3, {700, 100});
  step();
  EXPECT_EQ(log, (std::vector<std::string>{"Gas.press", "Gas.release", "Gas.click"}));
}

TEST_F(UiTest, DropdownFiresOnceWithTheNewIndex) {
  GameObject* c = canvas();
  GameObject* o = rect("Quality", c, {400, 500}, {200, 40});
  auto* d = o->add_component<ui::Dropdown>();
  d->options = {"0", "1", "2", "3", "4", "5"};
  d->set_value_without_notify(1);
  std::vector<int> changes;
  d->on_value_changed.add([&](int v) { changes.push_back(v); });
  Button* behind = nullptr;
  std::vector<std::string> log;
  behind = counting_button(rect("Behind", c, {400, 340}, {400, 40}), log);

  tap({400, 500});
  ASSERT_TRUE(d->is_open());
  // Entries hang below the box (y 480 … 520), 40 units each: entry 3 spans y 320 … 360.
  tap({400, 340});
  EXPECT_FALSE(d->is_open());
  EXPECT_EQ(changes, std::vector<int>{3});
  EXPECT_EQ(d->value(), 3);
  EXPECT_TRUE(log.empty()) << "the open list, not the button under it, took the click";

  tap({400, 500});
  tap({400, 340});  // the shown entry again: no change
  tap({400, 500});
  tap({100, 100});  // beside the list: closes it and does nothing else
  EXPECT_FALSE(d->is_open());
  EXPECT_EQ(changes, std::vector<int>{3});
  (void)behind;
}

}  // namespace
