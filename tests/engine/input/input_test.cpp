// Keys, axes, buttons and pointers as the game reads them, fed through the
// same queue that SDL events and scripts use.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "tests/support/runtime_fixture.h"

namespace {

using namespace engine;
using testing_support::RuntimeTest;

// Asks the runtime for the Input system before each test, so that events can be queued before the
// first step.
class InputTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    runtime->system<Input>();
  }
};

TEST_F(InputTest, KeyDownAndUpLastOneFrame) {
  Input::press_key("space");
  EXPECT_FALSE(Input::get_key("space")) << "queued input waits for the next frame";
  step();
  EXPECT_TRUE(Input::get_key("space"));
  EXPECT_TRUE(Input::get_key_down("space"));
  EXPECT_TRUE(Input::get_button_down("Jump"));
  // A second frame without new input separates held from newly pressed: the key and its button
  // stay on, but the down flag is gone.
  step();
  EXPECT_TRUE(Input::get_key("space"));
  EXPECT_FALSE(Input::get_key_down("space"));
  EXPECT_TRUE(Input::get_button("Jump"));
  Input::release_key("space");
  step();
  EXPECT_FALSE(Input::get_key("space"));
  EXPECT_TRUE(Input::get_key_up("space"));
  EXPECT_TRUE(Input::get_button_up("Jump"));
  step();
  EXPECT_FALSE(Input::get_key_up("space"));
  EXPECT_FALSE(Input::get_button_up("Jump"));
}

TEST_F(InputTest, SdlKeyEventsUseTheSameNames) {
  // One event struct is reused and only its key symbol changes between calls. All three presses
  // are queued before the step, so they take effect in the same frame.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_RSHIFT;
  Input::handle_sdl_event(e);
  e.key.keysym.sym = SDLK_PAGEDOWN;
  Input::handle_sdl_event(e);
  e.key.keysym.sym = SDLK_AC_BACK;  // the phone's back button
  Input::handle_sdl_event(e);
  step();
  EXPECT_TRUE(Input::get_key("right shift"));
  EXPECT_TRUE(Input::get_key_down("page down"));
  EXPECT_TRUE(Input::get_key_down("escape"));
  // The two shift keys keep separate names; pressing one must not read as the other.
  EXPECT_FALSE(Input::get_key("left shift"));
  e.type = SDL_KEYUP;
  e.key.keysym.sym = SDLK_RSHIFT;
  Input::handle_sdl_event(e);
  step();
  EXPECT_TRUE(Input::get_key_up("right shift"));
}

TEST_F(InputTest, KeyboardAxisRampsAndFallsAtThreePerSecond) {
  // 1/60 s frames: 3 per second is 0.05 a frame, so full travel takes 20 frames.
  Input::press_key("right");
  // Ten frames of 0.05 give 0.5. The raw reading skips the ramp and is at 1 as soon as the key is
  // held.
  step(10);
  EXPECT_NEAR(Input::get_axis("Horizontal"), 0.5f, 1e-4f);
  EXPECT_EQ(Input::get_axis_raw("Horizontal"), 1.0f);
  // This makes 25 frames in all, five more than full travel needs, so the value would reach 1.25
  // if it were not held at 1.
  step(15);
  EXPECT_FLOAT_EQ(Input::get_axis("Horizontal"), 1.0f) << "held keys stop at 1";
  Input::release_key("right");
  // Four frames take off 0.2, and the sixteen that follow take off the remaining 0.8 and end at
  // the centre.
  step(4);
  EXPECT_NEAR(Input::get_axis("Horizontal"), 0.8f, 1e-4f);
  EXPECT_EQ(Input::get_axis_raw("Horizontal"), 0.0f);
  step(16);
  EXPECT_NEAR(Input::get_axis("Horizontal"), 0.0f, 1e-5f);
}

TEST_F(InputTest, ReversingSnapsThroughZero) {
  Input::press_key("w");
  // Twelve frames of 0.05 bring the axis to 0.6.
  step(12);
  ASSERT_NEAR(Input::get_axis("Vertical"), 0.6f, 1e-4f);
  // Release and opposite press are queued for the same frame, so there is no frame in between in
  // which the axis would only fall.
  Input::release_key("w");
  Input::press_key("down");
  step();
  // Not 0.6 - 0.05: the opposite key restarts the ramp from the centre.
  EXPECT_NEAR(Input::get_axis("Vertical"), -0.05f, 1e-4f);
  // "down" is still held. The pull to the centre covers the 0.05 in one frame, and the second
  // frame shows that the axis rests there.
  Input::press_key("up");  // both ways at once pull back to the centre
  step(2);
  EXPECT_NEAR(Input::get_axis("Vertical"), 0.0f, 1e-5f);
}

TEST_F(InputTest, StickGivesItsValueDirectlyAndTheLargerSourceWins) {
  Input::set_gamepad_stick({0.4f, -0.1f});
  step();
  EXPECT_FLOAT_EQ(Input::get_axis("Horizontal"), 0.4f);
  EXPECT_FLOAT_EQ(Input::get_axis("Vertical"), 0.0f) << "inside the dead zone";
  // The keys ramp on their own while the stick stays at 0.4, and the source further from 0 wins
  // whatever its sign. After 4 frames 0.2 is less than 0.4; after 10 frames 0.5 is more.
  Input::press_key("a");
  step(4);  // keys at -0.2: the stick is further out
  EXPECT_FLOAT_EQ(Input::get_axis("Horizontal"), 0.4f);
  step(6);  // keys at -0.5
  EXPECT_NEAR(Input::get_axis("Horizontal"), -0.5f, 1e-4f);
  // 0.25 is smaller than both the stick's 0.4 and the keys' 0.5, so it can only be read if the
  // override is not part of that comparison.
  Input::set_axis_override("Horizontal", 0.25f);
  step();
  EXPECT_FLOAT_EQ(Input::get_axis("Horizontal"), 0.25f) << "an override beats keys and stick";
  Input::clear_axis_override("Horizontal");
  Input::press_gamepad_button(GamepadButton::a);
  step();
  // "a" is still down, so once the override is gone the keys count again and have moved on past
  // the -0.5 seen earlier.
  EXPECT_LT(Input::get_axis("Horizontal"), -0.5f);
  EXPECT_TRUE(Input::get_button_down("Jump"));
}

TEST_F(InputTest, MouseIsOneTouchAndFingersAreMore) {
  // Mouse and finger share one touch list. The mouse went down first and is touch 0, which makes
  // the finger touch 1.
  Input::pointer_down(kMousePointer, {100, 50});
  Input::pointer_down(1, {300, 200});
  step();
  ASSERT_EQ(Input::touch_count(), 2);
  EXPECT_TRUE(Input::get_mouse_button_down(0));
  EXPECT_EQ(Input::mouse_position(), Vec2(100, 50));
  EXPECT_EQ(Input::get_touch(1).phase, TouchPhase::began);
  Input::pointer_move(1, {310, 190});
  // The mouse sent nothing this frame, so its touch turns from began to stationary. The finger's
  // delta is the new position less the old: 310 - 300 and 190 - 200.
  step();
  EXPECT_EQ(Input::get_touch(0).phase, TouchPhase::stationary);
  EXPECT_EQ(Input::get_touch(1).phase, TouchPhase::moved);
  EXPECT_EQ(Input::get_touch(1).delta_position, Vec2(10, -10));
  Input::pointer_up(kMousePointer, {100, 50});
  // A lifted touch stays in the list for this one frame so that its end can be read; the next step
  // removes it and leaves only the finger.
  step();
  EXPECT_TRUE(Input::get_mouse_button_up(0));
  EXPECT_EQ(Input::get_touch(0).phase, TouchPhase::ended);
  step();
  EXPECT_EQ(Input::touch_count(), 1) << "ended touches are gone a frame later";
}

TEST_F(InputTest, UnknownNamesReadAsReleasedAndAreReportedOnce) {
  engine::log::set_echo(false);
  // Emptied first so that the count below covers only this test's own lines.
  engine::log::clear_capture();
  EXPECT_FALSE(Input::get_key("hyper"));
  EXPECT_FALSE(Input::get_key_down("hyper"));
  EXPECT_EQ(Input::get_axis("Sideways"), 0.0f);
  // Two different calls asked for the same unknown key. Only lines with exactly this text are
  // counted, so a total of 1 shows that the second call stayed silent.
  int reports = 0;
  for (const auto& l : engine::log::captured())
    reports += l.text == "Input: no key is named 'hyper'";
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(engine::log::contains("Input: no axis is named 'Sideways'"));
  engine::log::set_echo(true);
}

}  // namespace
