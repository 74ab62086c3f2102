// The countdown of a time-based level and the checkpoints that move the bike's reset points.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/level/checkpoint.h"
#include "game/level/timer.h"
#include "tests/game/level/level_fixture.h"

namespace level_test {
namespace {

using game::GameStatus;

class TimedLevel : public LevelTest {
 protected:
  // The small level with a one-minute countdown, its label shown, and a sound on the camera.
  void load_timed(float minutes, float seconds) {
    load_level();
    engine::GameObject* label = engine::GameObject::find("Game_Manager/Main Camera/HUD/Level");
    ASSERT_NE(label, nullptr);
    label->transform().find("timer_text")->game_object().set_active(true);
    engine::GameObject* camera = engine::GameObject::find("Game_Manager/Main Camera");
    sound = camera->add_component<engine::AudioSource>();
    engine::GameObject* holder = engine::GameObject::create("Timer");
    timer = holder->add_component<game::Timer>();
    timer->minutes = minutes;
    timer->seconds = seconds;
    step();
  }
  std::string label() const { return timer->timer_text ? timer->timer_text->text : "(none)"; }
  // Frames run until the label reads `text` (at most `limit`).
  int until_label(const std::string& text, int limit = 60 * 400) {
    int n = 0;
    while (label() != text && n < limit) {
      step();
      ++n;
    }
    return n;
  }

  game::Timer* timer = nullptr;
  engine::AudioSource* sound = nullptr;
};

TEST_F(TimedLevel, OneMinuteShowsZeroFiftyNineFirstAndFailsAfterSixtySeconds) {
  load_timed(1, 0);
  EXPECT_TRUE(gm().isTimeBased);
  EXPECT_EQ(label(), "");
  until_handed_over();
  EXPECT_TRUE(gm().isCount_Down);
  EXPECT_FLOAT_EQ(gm().start_min, 1.0f);
  EXPECT_EQ(label(), "0:59");
  const float started = engine::Time::time();
  until_label("0:41");
  EXPECT_FLOAT_EQ(sound->pitch, 1.0f);
  until_label("0:40");
  EXPECT_FLOAT_EQ(sound->pitch, 1.5f);
  until_label("0:0");
  while (!shown(dialog("Failed")) && engine::Time::time() - started < 70.0f) step();
  // A minute of game time, give or take the frames on which the failure is seen and handled.
  EXPECT_NEAR(engine::Time::time() - started, 60.0f, 0.05f);
  EXPECT_TRUE(shown(dialog("Failed")));
  EXPECT_FLOAT_EQ(sound->pitch, 1.0f);
  EXPECT_EQ(label(), "0:0");
}

TEST_F(TimedLevel, PauseStopsTheCountAndARespawnRestoresTheStartButNotThePitch) {
  load_timed(0, 45);
  until_handed_over();
  until_label("0:38");
  EXPECT_FLOAT_EQ(sound->pitch, 1.5f);
  gm().onPauseClick();
  step(600);
  EXPECT_EQ(label(), "0:38");
  gm().onResumeClick();
  EXPECT_LE(until_label("0:37"), 62);
  gm().respawn_vehicle();
  EXPECT_FALSE(gm().isCount_Down);
  gm().Revive_chance();
  step();
  // Back to the start value; the hundredths run on from where they were.
  EXPECT_EQ(label(), "0:45");
  EXPECT_FLOAT_EQ(sound->pitch, 1.5f);
}

TEST_F(TimedLevel, WatchedExtraTimeAddsAMinuteAndARestartGoesBackToTheStart) {
  load_timed(1, 0);
  until_handed_over();
  until_label("0:50");
  timer->AddTime();  // no host to wait for: the reward comes at once
  EXPECT_TRUE(engine::log::contains("加时间"));
  step();
  EXPECT_EQ(label(), "1:50");
  gm().onRestartClick();
  step();
  EXPECT_EQ(label(), "1:0");
  EXPECT_LE(until_label("0:59"), 61);
}

TEST_F(TimedLevel, MissingLabelStopsTheCountdownForGood) {
  load_timed(1, 0);
  timer->timer_text = nullptr;
  until_handed_over();
  EXPECT_FALSE(gm().isCount_Down);
  EXPECT_TRUE(engine::log::contains("timer_text not Found!"));
}

TEST_F(LevelTest, CheckpointsMoveTheirPointAndIgnoreOtherObjects) {
  load_level();
  until_handed_over();
  game::BikeControl* b = bike();
  engine::GameObject* start = engine::GameObject::find("StartCheckPoint");
  // A gate that only moves the reposition point, on the bike's way.
  engine::GameObject* gate = engine::GameObject::create("RepositionGate");
  gate->transform().set_position({0.0f, 1.5f, 10.0f});
  gate->add_component<engine::BoxCollider>()->set_size({14.0f, 3.0f, 1.0f});
  gate->get_component<engine::BoxCollider>()->set_is_trigger(true);
  engine::GameObject* marker = engine::GameObject::create("RepositionMarker");
  auto* cp = gate->add_component<game::checkpoint>();
  cp->isReposition = true;
  cp->near_Checkpoint = marker;
  // A box that falls through the gate first: not the bike, so nothing changes.
  engine::GameObject* box = engine::GameObject::create("Box");
  box->transform().set_position({3.0f, 6.0f, 10.0f});
  box->add_component<engine::BoxCollider>();
  box->add_component<engine::Rigidbody>();
  step(60);
  EXPECT_FALSE(b->reposition_point);

  engine::Input::set_axis_override("Vertical", 1.0f);
  for (int i = 0; i < 400 && b->transform().position().z < 45.0f; ++i) step();
  engine::Input::clear_axis_override("Vertical");
  EXPECT_EQ(b->reposition_point.get(), engine::GameObject::find("Checkpoint1/Marker"))
      << "the last checkpoint passed wins";
  EXPECT_EQ(b->spawn_point.get(), engine::GameObject::find("Checkpoint1/Marker"));
  EXPECT_NE(b->spawn_point.get(), start);
}

}  // namespace
}  // namespace level_test
