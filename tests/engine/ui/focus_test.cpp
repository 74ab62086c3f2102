// Keyboard and gamepad focus: it moves among the buttons a click could reach, presses them, goes
// back through the panel's back button, and gives way to the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using engine::ui::Button;
using engine::ui::FocusNavigator;

// Drives a FocusNavigator with key and gamepad presses, frame by frame, and compares the focused
// object's name and the effects of the presses with what is expected. A test stores its navigator
// in nav before it calls focused(), which reads through it. Buttons made by the helper append
// their names to clicks, so the order of presses shows as well as their number.
class FocusTest : public ui_test::UiTest {
 protected:
  Button* button(const char* name, GameObject* parent, Vec2 at) {
    GameObject* o = rect(name, parent, at, {120, 60});
    o->add_component<ui::Image>();
    auto* b = o->add_component<Button>();
    // The handler outlives the caller's text, which may be the c_str() of a temporary as in the
    // repeat test, so it keeps its own copy.
    const std::string n = name;
    b->on_click.add([this, n] { clicks.push_back(n); });
    return b;
  }
  // The frame after the release lets a following tap of the same key count as a new press.
  void tap_key(const char* key) {
    Input::press_key(key);
    step();
    Input::release_key(key);
    step();
  }
  std::string focused() const {
    ui::Selectable* b = nav->focused();
    return b ? b->game_object().name() : "";
  }

  std::vector<std::string> clicks;
  FocusNavigator* nav = nullptr;
};

TEST_F(FocusTest, KeysMoveAmongReachableButtonsPressAndGoBack) {
  GameObject* c = canvas();
  nav = c->add_component<FocusNavigator>();
  button("A", c, {200, 400});
  button("B", c, {600, 400});
  button("C", c, {200, 200});
  step();
  EXPECT_EQ(focused(), "") << "no ring until a key is used";

  struct Move {
    const char* key;
    const char* focus;
  };
  // With y growing upwards, A is at the top left, B to its right and C below A. Down from B
  // therefore reaches C, the only button lower, and up from C prefers A, straight above, to B on
  // the slant.
  const Move moves[] = {{"down", "A"},  // the first press shows the focus on the first button
                        {"right", "B"},
                        {"right", "B"},  // nothing further that way
                        {"down", "C"},
                        {"up", "A"}};
  for (const Move& m : moves) {
    tap_key(m.key);
    EXPECT_EQ(focused(), m.focus) << m.key;
  }
  tap_key("return");
  EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));

  // A dialogue over everything: its dimmed backdrop hides the buttons beneath.
  GameObject* dialogue = rect("Dialogue", c, {400, 300}, {800, 600});
  dialogue->add_component<ui::Image>();
  button("Ok", dialogue, {300, 300});
  Button* close = button("Close", dialogue, {500, 300});
  nav->back_buttons = {Handle<Button>(close)};
  step();
  EXPECT_EQ(focused(), "Ok") << "the focus follows to the new panel";
  // A and B both lie higher than Ok, so the focus would have somewhere to go if covered buttons
  // counted.
  tap_key("up");
  EXPECT_EQ(focused(), "Ok") << "A lies beneath the backdrop";
  Input::press_gamepad_button(GamepadButton::dpad_right);
  step();
  Input::release_gamepad_button(GamepadButton::dpad_right);
  step();
  EXPECT_EQ(focused(), "Close");
  tap_key("escape");
  EXPECT_EQ(clicks, (std::vector<std::string>{"A", "Close"}));

  tap({100, 100});
  EXPECT_EQ(focused(), "") << "the pointer hides the ring";
}

TEST_F(FocusTest, HeldDirectionsRepeatOnlyWhenTheHoldBeganOnAPanel) {
  GameObject* c = canvas();
  nav = c->add_component<FocusNavigator>();
  GameObject* panel = rect("Panel", c, {400, 300}, {800, 600});
  panel->set_active(false);
  for (int i = 0; i < 6; ++i)
    button(("B" + std::to_string(i)).c_str(), panel, {60.0f + 130.0f * i, 300});
  Input::press_key("right");  // held while riding, before any panel shows
  step(60);
  panel->set_active(true);
  step(60);
  EXPECT_EQ(focused(), "") << "a hold from before is not a press";
  Input::release_key("right");
  step();
  tap_key("right");
  ASSERT_EQ(focused(), "B0");
  Input::press_key("right");
  step();
  EXPECT_EQ(focused(), "B1");
  // The delay in seconds becomes frames at 60 a second, cut to a whole number, and one more frame
  // passes it: 0.5 would give 31.
  step(int(FocusNavigator::kRepeatDelay * 60.0f) + 1);
  EXPECT_EQ(focused(), "B2") << "held past the delay, it repeats";
}

TEST_F(FocusTest, ADropDownTakesItsEntriesFromLeftRightAndSubmit) {
  GameObject* c = canvas();
  nav = c->add_component<FocusNavigator>();
  GameObject* o = rect("Quality", c, {400, 400}, {200, 50});
  auto* list = o->add_component<ui::Dropdown>();
  list->options = {"0", "1", "2"};
  std::vector<int> changes;
  list->on_value_changed.add([&changes](int v) { changes.push_back(v); });
  button("Close", c, {400, 200});
  step();
  // Down only shows the focus on the list. Two rights choose 1 and 2, the third changes nothing,
  // return wraps to 0, left stays at 0, and the last two keys give 1 and 0.
  const char* keys[] = {"down", "right", "right", "right", "return", "left", "right", "left"};
  for (const char* k : keys) tap_key(k);
  EXPECT_EQ(focused(), "Quality");
  EXPECT_FALSE(list->is_open()) << "the keys choose without opening the list";
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 0, 1, 0}))
      << "right stops at the last; return goes round";
  tap_key("down");
  EXPECT_EQ(focused(), "Close");
}

}  // namespace
