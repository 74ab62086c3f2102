// The player's bindings: actions behind the named axes and buttons, the pad's triggers, the
// bindings file beside the preference file, conflicts, and listening for a new binding.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "tests/support/runtime_fixture.h"

namespace {

using namespace engine;
using testing_support::read_text;
using testing_support::RuntimeTest;
using testing_support::write_text;

// Starts every test with a quiet, empty log, so that messages about the bindings file can be
// looked up, and turns the echo back on afterwards. The helpers restart the runtime and work out
// where the bindings file lies.
class BindingsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    log::set_echo(false);
    // Cleared after the base fixture has set up, so a line logged during the start cannot satisfy
    // a later log::contains.
    log::clear_capture();
  }
  void TearDown() override {
    log::set_echo(true);
    RuntimeTest::TearDown();
  }
  // Restarts on the same options, hence the same preference path, so the new run finds what the
  // last one saved or what a test wrote there by hand. One frame is run before the test goes on.
  void relaunch() {
    stop();
    start(base_options());
    step();
  }
  // The extension is replaced, not added to: a preference path ending in "save.json" gives
  // "save.controls.json" in the same folder.
  std::string controls_file() const {
    std::filesystem::path p(base_options().prefs_path);
    return p.replace_extension(".controls.json").string();
  }
};

TEST_F(BindingsTest, DefaultsAreTheKeysTheGameAlwaysRead) {
  struct Case {
    const char* key;
    GamepadButton pad;
    const char* action;
  };
  using G = GamepadButton;
  // One row per key, so an action with two keys has its pad button tried twice.
  const Case cases[] = {{"left shift", G::x, "boost"},
                        {"right shift", G::x, "boost"},
                        {"page up", G::right_shoulder, "gear_up"},
                        {"page down", G::left_shoulder, "gear_down"},
                        {"escape", G::start, "pause"},
                        {"space", G::a, "hand_brake"}};
  // Down and up last a single frame, so each press and each release gets its own step. The closing
  // step after the pad release leaves nothing held, which lets the next row see a fresh press even
  // for the same action.
  for (const Case& c : cases) {
    Input::press_key(c.key);
    step();
    EXPECT_TRUE(Input::get_button_down(c.action)) << c.key;
    Input::release_key(c.key);
    step();
    EXPECT_TRUE(Input::get_button_up(c.action)) << c.key;
    Input::press_gamepad_button(c.pad);
    step();
    EXPECT_TRUE(Input::get_button_down(c.action)) << c.action << " on the pad";
    Input::release_gamepad_button(c.pad);
    step();
  }
  EXPECT_TRUE(Input::binding_conflicts().empty());
  EXPECT_FALSE(std::filesystem::exists(controls_file())) << "defaults alone write no file";
}

TEST_F(BindingsTest, TriggersAreAnalogueAndCountAsPressedFromHalfWay) {
  // 0.3 is past the dead zone but short of half-way: the axis reads exactly 0.3 with no ramp,
  // while the button form of the same trigger stays up.
  Input::set_gamepad_axis(GamepadAxis::right_trigger, 0.3f);
  step();
  EXPECT_FLOAT_EQ(Input::get_axis("Vertical"), 0.3f);
  EXPECT_FALSE(Input::get_button("throttle"));
  Input::set_gamepad_axis(GamepadAxis::right_trigger, 0.8f);
  step();
  EXPECT_TRUE(Input::get_button_down("throttle"));
  Input::set_gamepad_axis(GamepadAxis::right_trigger, 0.0f);
  // Without the dead zone the left trigger would pull Vertical to -0.05 instead of 0.
  Input::set_gamepad_axis(GamepadAxis::left_trigger, 0.05f);  // resting, inside the dead zone
  step();
  EXPECT_TRUE(Input::get_button_up("throttle"));
  EXPECT_FLOAT_EQ(Input::get_axis("Vertical"), 0.0f);
  // The right trigger is already back at 0, so nothing opposes the brake. Both axes are expected
  // at a full -1 after one step, where a held key would have ramped only 0.05.
  Input::set_gamepad_axis(GamepadAxis::left_trigger, 1.0f);
  Input::press_gamepad_button(GamepadButton::dpad_left);
  step();
  EXPECT_FLOAT_EQ(Input::get_axis("Vertical"), -1.0f) << "the left trigger brakes";
  EXPECT_FLOAT_EQ(Input::get_axis("Horizontal"), -1.0f) << "the d-pad steers";
}

TEST_F(BindingsTest, ARebindingSurvivesARelaunchAndConflictsAreReported) {
  // The arguments are action, slot and control. Slot 0 of boost held left shift, which "b"
  // replaces; right shift in slot 1 is untouched. Giving right shift to hand_brake as well
  // succeeds, because a shared control is reported as a conflict and not refused.
  ASSERT_TRUE(Input::rebind_key("boost", 0, "b"));
  ASSERT_TRUE(Input::rebind_pad("gear_up", 0, PadControl::y));
  ASSERT_TRUE(Input::rebind_key("hand_brake", 1, "right shift"));  // boost keeps it too
  relaunch();
  Input::press_key("b");
  Input::press_gamepad_button(GamepadButton::y);
  // Pressed together with "b" so that it is still held once "b" is released. Only then does the
  // check for boost being up prove that the old key lost its action.
  Input::press_key("left shift");
  step();
  EXPECT_TRUE(Input::get_button("boost"));
  EXPECT_TRUE(Input::get_button_down("gear_up"));
  EXPECT_FALSE(Input::get_button("hand_brake"));
  Input::release_key("b");
  step();
  EXPECT_FALSE(Input::get_button("boost")) << "left shift no longer boosts";

  // The vectors are compared in order, so hand_brake has to be listed before boost.
  const auto conflicts = Input::binding_conflicts();
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_EQ(conflicts[0].control, "right shift");
  EXPECT_EQ(conflicts[0].actions, (std::vector<std::string>{"hand_brake", "boost"}));

  // The relaunch shows that the defaults were restored for later runs too, not just in memory.
  Input::restore_default_bindings();
  relaunch();
  EXPECT_TRUE(Input::binding_conflicts().empty());
  EXPECT_EQ(Input::bindings().find("boost")->binding, Bindings::defaults().find("boost")->binding);
}

TEST_F(BindingsTest, ADamagedFileIsSetAsideLosingNothingElse) {
  // Written and flushed first, so there is a preference file whose whole text can be compared
  // after the bindings file has failed to load.
  PreferenceStore::get().set_int("music", 1);
  PreferenceStore::get().flush();
  const std::string prefs = read_text(base_options().prefs_path);
  // The JSON stops inside boost's list, so the file cannot be parsed at all and no single entry
  // can be kept from it.
  write_text(controls_file(), "{\"actions\": {\"boost\": [");
  relaunch();
  EXPECT_EQ(Input::bindings().find("boost")->binding, Bindings::defaults().find("boost")->binding);
  EXPECT_TRUE(log::contains("Controls file " + controls_file() + " is damaged; kept as " +
                            controls_file() + ".damaged-1, the default controls are used"));
  // The file is moved, not copied: the text survives under the new name and the old name is free
  // again.
  EXPECT_TRUE(std::filesystem::exists(controls_file() + ".damaged-1"));
  EXPECT_FALSE(std::filesystem::exists(controls_file()));
  EXPECT_EQ(read_text(base_options().prefs_path), prefs);
  EXPECT_EQ(PreferenceStore::get().get_int("music"), 1);
}

TEST_F(BindingsTest, UnknownNamesAreReportedAndSkippedKeepingTheRest) {
  // Three cases in one file: an action that does not exist, a known action with a bad name in one
  // key slot and one pad slot, and an explicitly empty list. Each is judged by itself, so "b" and
  // "p" still take effect. A bad name keeps the default (X for boost's pad), whereas an empty list
  // clears it.
  write_text(controls_file(), R"({"actions": {
      "wheelie": {"keys": ["q"]},
      "boost": {"keys": ["b", "hyperspace"], "pad": ["rb2"]},
      "pause": {"keys": ["p"], "pad": []}}})");
  relaunch();
  const Binding& boost = Input::bindings().find("boost")->binding;
  EXPECT_EQ(boost.keys[0], "b");
  EXPECT_EQ(boost.keys[1], "right shift") << "an unknown key keeps that slot's default";
  EXPECT_EQ(boost.pads[0], PadControl::x);
  const Binding& pause = Input::bindings().find("pause")->binding;
  EXPECT_EQ(pause.keys[0], "p");
  EXPECT_EQ(pause.pads[0], PadControl::none) << "an empty list empties the pad slots";
  EXPECT_TRUE(log::contains("Controls file " + controls_file() +
                            ": action 'wheelie' is not an action of the game; skipped"));
  EXPECT_TRUE(log::contains("Controls file " + controls_file() +
                            ": action 'boost': no key is named 'hyperspace'; default kept"));
  EXPECT_TRUE(std::filesystem::exists(controls_file())) << "a readable file stays in place";
}

TEST_F(BindingsTest, ListeningTakesTheNextPressAwayFromTheGame) {
  // Listening lasts until a control is pressed, so a frame without input leaves it on.
  Input::capture_next();
  step();
  EXPECT_TRUE(Input::capturing());
  Input::press_key("escape");
  step();
  EXPECT_FALSE(Input::get_key_down("escape")) << "the press is the binding's, not the game's";
  EXPECT_FALSE(Input::get_button_down("pause"));
  // Taking the result also clears it, which is why the second call comes back empty.
  const auto key = Input::take_captured();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->key, "escape");
  EXPECT_FALSE(Input::take_captured()) << "taken once";

  Input::capture_next();
  // A stick has to pass half-way to count as a press. At -0.3 the listening simply goes on, and
  // the same request is answered at -0.9, where the sign picks the left direction.
  Input::set_gamepad_axis(GamepadAxis::left_x, -0.3f);  // not yet half-way
  step();
  EXPECT_FALSE(Input::take_captured());
  Input::set_gamepad_axis(GamepadAxis::left_x, -0.9f);
  step();
  const auto stick = Input::take_captured();
  ASSERT_TRUE(stick);
  EXPECT_EQ(stick->pad, PadControl::left_stick_left);
}

}  // namespace
