// The clip player: clips read from a scene file, played by name in the frame's animation stage,
// with wrap modes, layers, speed and the time scale.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/register.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "tests/support/runtime_fixture.h"

namespace {

using engine::Animation;
using engine::GameObject;

constexpr float kTol = 0.02f;  // one frame of 1/60 s moves these keys by at most 1/60 per unit

// "slide" moves Door up 2 m over 2 s, "spin" turns Blade a whole turn in 1 s, "blink" switches
// Lamp off between 0.5 and 1 s; "spin" runs on a layer of its own.
const char* kScene = R"({"objects": [{
  "name": "Trap",
  "components": [{
    "type": "Animation", "clip": "slide", "play_automatically": false,
    "clips": [
      {"name": "slide", "curves": [
        {"path": "Door", "property": "position",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 2, 0]}]}]},
      {"name": "spin", "layer": 1, "wrap_mode": "loop", "curves": [
        {"path": "Blade", "property": "rotation",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 360]}]}]},
      {"name": "blink", "length": 1.5, "curves": [
        {"path": "Door/Lamp", "property": "active", "keys": [
          {"time": 0, "active": true}, {"time": 0.5, "active": false},
          {"time": 1, "active": true}]}]}
    ]}],
  "children": [
    {"name": "Door", "children": [{"name": "Lamp"}]},
    {"name": "Blade"}
  ]}]})";

class AnimationTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    engine::register_anim_components();
    const engine::LoadResult r = engine::load_scene_text(kScene, "anim scene");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    trap = r.roots.front();
    anim = trap->get_component<Animation>();
    door = trap->transform().find("Door");
    blade = trap->transform().find("Blade");
    lamp = trap->transform().find("Door/Lamp");
  }
  // Seconds of game time as whole frames of 1/60 s.
  void seconds(float s) { step(int(s * 60.0f + 0.5f)); }

  GameObject* trap = nullptr;
  Animation* anim = nullptr;
  engine::Transform* door = nullptr;
  engine::Transform* blade = nullptr;
  engine::Transform* lamp = nullptr;
};

TEST_F(AnimationTest, ClipsFromTheFileMoveTurnAndSwitchTheirObjects) {
  ASSERT_NE(anim, nullptr);
  ASSERT_EQ(anim->clips.size(), 3u);
  EXPECT_FLOAT_EQ(anim->state("slide")->length, 2.0f);  // from the last key
  EXPECT_FLOAT_EQ(anim->state("blink")->length, 1.5f);  // as the file says
  step();
  EXPECT_FALSE(anim->is_playing());  // play_automatically off

  ASSERT_TRUE(anim->play());  // the default clip
  ASSERT_TRUE(anim->play("spin"));
  ASSERT_TRUE(anim->play("blink"));  // same layer as slide: slide stops
  EXPECT_FALSE(anim->is_playing("slide"));
  EXPECT_TRUE(anim->is_playing("spin"));
  seconds(0.75f);
  EXPECT_FALSE(lamp->game_object().active_self());
  // A quarter turn past the half: Euler keys turn the long way, not the short one.
  EXPECT_NEAR(engine::to_euler(blade->local_rotation()).z, 270.0f, 1.5f);
  seconds(0.5f);
  EXPECT_TRUE(lamp->game_object().active_self());

  ASSERT_TRUE(anim->play("slide"));
  EXPECT_FALSE(anim->is_playing("blink"));
  seconds(1.0f);
  EXPECT_NEAR(door->local_position().y, 1.0f, kTol);
  seconds(1.5f);  // once: stops on its last pose
  EXPECT_FALSE(anim->is_playing("slide"));
  EXPECT_NEAR(door->local_position().y, 2.0f, 1e-5f);
  EXPECT_TRUE(anim->is_playing("spin"));  // its own layer, looping
}

TEST_F(AnimationTest, WrapModesDecideWhatHappensPastTheEnd) {
  struct Case {
    engine::WrapMode mode;
    float after;   // seconds played
    float height;  // metres the door then shows
    bool still_playing;
  };
  const Case cases[] = {
      {engine::WrapMode::once, 3.0f, 2.0f, false},
      {engine::WrapMode::loop, 3.0f, 1.0f, true},
      {engine::WrapMode::ping_pong, 3.0f, 1.0f, true},
      {engine::WrapMode::ping_pong, 2.5f, 1.5f, true},
      {engine::WrapMode::clamp_forever, 3.0f, 2.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    anim->stop();
    anim->wrap_mode = c.mode;  // the clip itself says "default"
    ASSERT_TRUE(anim->play("slide"));
    seconds(c.after);
    EXPECT_NEAR(door->local_position().y, c.height, kTol);
    EXPECT_EQ(anim->is_playing("slide"), c.still_playing);
  }
}

TEST_F(AnimationTest, PlayingAgainGoesOnButAStoppedClipStartsOver) {
  ASSERT_TRUE(anim->play("slide"));
  seconds(1.0f);
  ASSERT_TRUE(anim->play("slide"));  // already playing: no jump back
  seconds(0.5f);
  EXPECT_NEAR(door->local_position().y, 1.5f, kTol);
  seconds(1.0f);  // finished
  ASSERT_TRUE(anim->play("slide"));
  step();
  EXPECT_LT(door->local_position().y, 0.05f);
}

TEST_F(AnimationTest, SpeedAndTimeScaleSetThePace) {
  ASSERT_TRUE(anim->play("slide"));
  anim->state("slide")->speed = 2.0f;
  seconds(0.5f);
  EXPECT_NEAR(door->local_position().y, 1.0f, kTol);
  engine::Time::set_time_scale(0.0f);  // paused: the clip holds
  seconds(1.0f);
  EXPECT_NEAR(door->local_position().y, 1.0f, kTol);
  EXPECT_NEAR(anim->state("slide")->normalized_time(), 0.5f, kTol);
  engine::Time::set_time_scale(1.0f);
  anim->state("slide")->time = 1.8f;  // jump
  step();
  EXPECT_NEAR(door->local_position().y, 1.8f + 2.0f / 60.0f, 1e-3f);
}

TEST_F(AnimationTest, UnknownClipsAndMissingPartsAreReportedAndChangeNothing) {
  engine::log::clear_capture();
  EXPECT_FALSE(anim->play("swing"));
  EXPECT_TRUE(engine::log::contains("Animation on Trap: no clip named \"swing\""));
  EXPECT_FALSE(anim->is_playing());

  engine::destroy_immediate(&door->game_object());
  ASSERT_TRUE(anim->play("slide"));
  seconds(0.5f);
  int reports = 0;
  for (const engine::LogLine& l : engine::log::captured())
    if (l.text == "Animation on Trap: clip \"slide\" animates \"Door\", which is not below it")
      ++reports;
  EXPECT_EQ(reports, 1);  // once, not every frame
}

TEST_F(AnimationTest, SceneCallsPlayAndStopByName) {
  anim->on_message("Play", "spin");
  EXPECT_TRUE(anim->is_playing("spin"));
  anim->on_message("Play", "");
  EXPECT_TRUE(anim->is_playing("slide"));
  anim->on_message("Stop", "");
  EXPECT_FALSE(anim->is_playing());
}

TEST_F(AnimationTest, PlayAutomaticallyStartsTheDefaultClipOnStart) {
  const engine::LoadResult r = engine::load_scene_text(
      R"({"objects": [{"name": "Auto", "components": [{"type": "Animation", "clip": "up",
          "clips": [{"name": "up", "curves": [{"property": "position", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]}]}]}]}]})",
      "auto scene");
  ASSERT_TRUE(r.ok);
  seconds(0.5f);
  EXPECT_NEAR(r.roots.front()->transform().local_position().y, 0.5f, kTol);
}

}  // namespace
