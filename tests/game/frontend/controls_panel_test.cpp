// The settings' controls panel: a clicked cell listens for the new key or pad control, Escape
// cancels, Backspace empties, and a key bound to two actions is shown as a conflict.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/controls_panel.h"
#include "game/language/localization_manager.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

using engine::Input;
using engine::PadControl;
using game::ControlsPanel;

// Cells are numbered action by action (the bindings table's order), four each.
constexpr int kHandBrakeKey2 = 4 * 4 + 1;
// Boost is row 5, so its cells start at 20: keys at 20 and 21, the first pad control at 22.
constexpr int kBoostKey1 = 5 * 4, kBoostKey2 = 5 * 4 + 1, kBoostPad1 = 5 * 4 + 2;

class ControlsPanelTest : public frontend_test::FrontendTest {
 protected:
  // Builds a panel of nine actions, each cell a button with its own image for the colour and a
  // child named Label for the text, which label() looks up by that name. The language is set first
  // because the tests compare English texts, and every reference is filled before step() runs the
  // panel's first frame.
  ControlsPanel& open() {
    game::LocalizationManager::GetInstance().language = "en";
    engine::GameObject* root = object("Controls");
    panel = root->add_component<ControlsPanel>();
    engine::GameObject* status = object("Status", root);
    panel->status_text = status->add_component<engine::ui::Text>();
    for (int i = 0; i < 9 * ControlsPanel::kCellsPerAction; ++i) {
      engine::GameObject* cell = object("Cell" + std::to_string(i), root);
      cell->add_component<engine::ui::Image>();
      object("Label", cell)->add_component<engine::ui::Text>();
      panel->cells.emplace_back(cell->add_component<engine::ui::Button>());
    }
    step();
    return *panel;
  }
  std::string label(int cell) const {
    engine::Transform* t = panel->cells[size_t(cell)]->transform().find("Label");
    return t->game_object().get_component<engine::ui::Text>()->text;
  }
  engine::Color colour(int cell) const {
    return panel->cells[size_t(cell)]->get_component<engine::ui::Image>()->color;
  }
  ControlsPanel* panel = nullptr;
};

TEST_F(ControlsPanelTest, ACellTakesTheNextPressOrIsCancelled) {
  open();
  struct Case {
    const char* what;
    int cell;
    const char* key;            // pressed first ("" for none)
    engine::GamepadButton pad;  // pressed next (count for none)
    bool listening_after_key;
    std::string boost_key1, boost_key2;
    PadControl boost_pad1;
  };
  using G = engine::GamepadButton;
  const Case cases[] = {
      {"a key binds", kBoostKey1, "b", G::count, false, "b", "right shift", PadControl::x},
      {"Escape cancels", kBoostKey1, "escape", G::count, false, "left shift", "right shift",
       PadControl::x},
      {"Backspace empties", kBoostKey2, "backspace", G::count, false, "left shift", "",
       PadControl::x},
      {"a pad cell waits out keys", kBoostPad1, "k", G::y, true, "left shift", "right shift",
       PadControl::y},
      {"a pad press leaves a key cell", kBoostKey1, "", G::a, false, "left shift", "right shift",
       PadControl::x},
  };
  // One panel serves all the cases, so each starts by putting the default bindings back. Otherwise
  // the "b" bound by the first case would still be in keys[0] when the Escape case expects "left
  // shift".
  for (const Case& c : cases) {
    Input::restore_default_bindings();
    panel->listen(c.cell);
    step();
    EXPECT_EQ(label(c.cell), c.cell == kBoostPad1 ? "Press a button…" : "Press a key…") << c.what;
    if (*c.key) {
      Input::press_key(c.key);
      step(2);
      Input::release_key(c.key);
      step();
      // Of the cases that press a key, only the pad cell is still listening here: "k" neither
      // binds nor cancels it, and it waits for the y button below.
      EXPECT_EQ(panel->listening() >= 0, c.listening_after_key) << c.what;
    }
    if (c.pad != G::count) {
      Input::press_gamepad_button(c.pad);
      step(2);
      Input::release_gamepad_button(c.pad);
      step();
    }
    // Each case ends with no cell listening, the last one too: button a ends the wait of a key
    // cell and leaves the three compared bindings as they were.
    EXPECT_EQ(panel->listening(), -1) << c.what;
    const engine::Binding& boost = Input::bindings().find("boost")->binding;
    EXPECT_EQ(boost.keys[0], c.boost_key1) << c.what;
    EXPECT_EQ(boost.keys[1], c.boost_key2) << c.what;
    EXPECT_EQ(boost.pads[0], c.boost_pad1) << c.what;
  }
}

TEST_F(ControlsPanelTest, AKeyOnTwoActionsIsShownAsAConflictUntilDefaultsReturn) {
  open();
  panel->listen(kHandBrakeKey2);
  step();
  // Left shift is boost's first default key, so giving it to the hand brake makes the clash
  // without touching boost's own cells.
  Input::press_key("left shift");
  step(2);
  EXPECT_EQ(label(kHandBrakeKey2), "L Shift");
  EXPECT_EQ(colour(kHandBrakeKey2), panel->conflict_color);
  EXPECT_EQ(colour(kBoostKey1), panel->conflict_color);
  // Right shift is bound once, so the mark is per cell and not per action.
  EXPECT_EQ(colour(kBoostKey2), panel->cell_color);
  EXPECT_EQ(panel->status_text->text, "Bound twice: L Shift (Hand Brake, Boost)");
  panel->restore_defaults();
  step();
  EXPECT_EQ(colour(kBoostKey1), panel->cell_color);
  EXPECT_EQ(label(kHandBrakeKey2), "-");
  // rfind from position 0 finds only a match at the very start, so this tests the prefix and
  // leaves the rest of the hint free.
  EXPECT_EQ(panel->status_text->text.rfind("Click a binding", 0), 0u);
}

}  // namespace
