// Respawn, reposition and revive: the dialogue and its ring, the respawn delay, the limited
// repositions, the waiting caption and the video rewards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/rigid_fall.h"
#include "tests/game/level/level_fixture.h"

namespace level_test {
namespace {

using game::GameStatus;

TEST_F(LevelTest, FallOpensTheRespawnDialogueAndItsButtonPutsTheBikeBack) {
  load_level();
  until_handed_over();
  bike()->transform().set_position({2.0f, 0.9f, 60.0f});
  gm().respawn_vehicle();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Revive);
  EXPECT_TRUE(shown(dialog("Respawn")));
  EXPECT_TRUE(shown(dialog("Respawn/Panel/RespawnButton")));
  EXPECT_FALSE(shown(dialog("Respawn/Panel/VideoButton")));
  EXPECT_FALSE(shown("Game_Manager/Main Camera/HUD"));
  EXPECT_EQ(gm().watch_video_text->text, "重生");
  // The handler is called directly, not through a click. It uses up the free respawn: reset_chance
  // is 0 afterwards, and onRestartClick sets it to 1 again.
  gm().Revive_chance();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  EXPECT_EQ(gm().reset_chance, 0);
  EXPECT_FALSE(shown(dialog("Respawn")));
  EXPECT_TRUE(shown("Game_Manager/Main Camera/HUD"));
  // The respawn takes the bike from z = 60 back to the start at z = 0. The jump to 60 was a
  // teleport, so no checkpoint was ridden through on the way.
  EXPECT_NEAR(bike()->transform().position().z, 0.0f, 0.01f);
}

TEST_F(LevelTest, RingFailsTheLevel334FramesAfterTheDialogueShows) {
  load_level();
  until_handed_over();
  gm().respawn_vehicle();
  auto* ring =
      engine::GameObject::find(dialog("Respawn/Panel/Ring"))->get_component<engine::ui::Image>();
  // Both sides of the limit are pinned: after 333 frames the ring is below 0.01 and the level
  // still waits, and the single step that follows fails it. From a full ring that is a drain of
  // about 0.003 a frame, so a small change of the rate moves this edge.
  step(333);
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Revive);
  EXPECT_LT(ring->fill_amount, 0.01f);
  step();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Failed);
  EXPECT_FALSE(shown(dialog("Respawn")));
  // The respawn dialogue is gone on the frame that sets Game_Failed, while the failed dialogue is
  // given one more frame to come up.
  step();
  EXPECT_TRUE(shown(dialog("Failed")));
}

TEST_F(LevelTest, SecondFallWithinFiftyFramesOfARespawnIsIgnored) {
  load_level();
  until_handed_over();
  gm().respawn_vehicle();
  gm().Revive_chance();
  // At 49 frames a new fall leaves the status at Game_Play; one more step makes 50 and the same
  // call opens the dialogue. The ignored call in between must not restart the wait, or the second
  // one would be refused too.
  step(49);
  gm().respawn_vehicle();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  step();
  gm().respawn_vehicle();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Revive);
}

TEST_F(LevelTest, ThreeRepositionsThenFailureAndOneMoreAfterAReward) {
  load_level();
  until_handed_over();
  for (int i = 0; i < 3; ++i) {
    // Set by hand so that the Game_Play expected below has to come from the reposition; left in
    // play, the check would pass even if the call did nothing.
    gm().current_Status = GameStatus::Game_Pause;
    gm().Reposition_Vehicle();
    EXPECT_EQ(gm().current_Status, GameStatus::Game_Play) << "reposition " << i + 1;
    step(10);
  }
  // A reward between: one more.
  gm().watch_video_reposition();  // no host to wait for: granted at once
  // The loop has spent the three chances, so the reward takes the count from 0 to 1. The next
  // reposition uses that one up and the one after it fails the level.
  EXPECT_EQ(gm().repositionChance, 1);
  gm().Reposition_Vehicle();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  gm().Reposition_Vehicle();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Failed);
  step();
  EXPECT_TRUE(shown(dialog("Failed")));

  // The restart re-arms the counters.
  gm().onRestartClick();
  EXPECT_EQ(gm().repositionChance, 3);
  EXPECT_EQ(gm().reset_chance, 1);
}

TEST_F(LevelTest, WaitingCaptionCyclesThenGivesUpThenClears) {
  load_level();
  until_handed_over();
  // Keeps the video request open so that the caption has time to run; with no host to wait for,
  // the reward would come at once.
  videos_wait_for_host();
  gm().respawn_vehicle();
  gm().watch_video_revive();
  // Seeded with the caption as the request leaves it, because the loop records a text only when it
  // differs from the last one. The test therefore pins the order of the captions, not how many
  // frames each stays.
  std::vector<std::string> seen{gm().loading_text->text};
  for (int i = 0; i < 55; ++i) {
    step();
    if (seen.back() != gm().loading_text->text) seen.push_back(gm().loading_text->text);
  }
  const std::vector<std::string> cycle = {"Loading", "Loading.", "Loading..", "Loading..."};
  std::vector<std::string> expected;
  // Three rounds of four captions plus the two closing entries make 14 texts: the seed and 13
  // changes, all within 55 frames.
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), cycle.begin(), cycle.end());
  expected.push_back("Video Not Found!");
  expected.push_back("");
  EXPECT_EQ(seen, expected);
  // Still waiting: the dialogue stays up until the ring runs out or the reward arrives.
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Revive);
  // The caption giving up does not cancel the request: a reward that arrives after it has gone
  // blank still revives the bike.
  video_watched();
  EXPECT_EQ(gm().current_Status, GameStatus::Game_Play);
  EXPECT_FALSE(shown(dialog("Respawn")));
}

// Every way the controller puts the bike back also hangs the level's fallen platforms back, those
// of each resetter in the scene, with no button or scene wiring of its own.
TEST_F(LevelTest, EveryBikeResetOfTheControllerHangsTheFallenPlatformsBack) {
  struct Case {
    const char* name;
    void (*reset)(game::Game_Manager&);
  };
  const Case cases[] = {
      {"Revive_chance", [](game::Game_Manager& g) { g.Revive_chance(); }},
      {"Reposition_Vehicle", [](game::Game_Manager& g) { g.Reposition_Vehicle(); }},
      {"grant_revive_reward", [](game::Game_Manager& g) { g.grant_revive_reward(); }},
      {"granted_reposition", [](game::Game_Manager& g) { g.granted_reposition(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load_level();
    // Loaded on top of the level, with one resetter for each row, so a reset that reached just one
    // resetter would leave the other platform down.
    const engine::LoadResult r = engine::load_scene_text(R"({"objects": [
      {"prefab": "props/falling_platform", "name": "RowA", "position": [30, 3, 40]},
      {"prefab": "props/falling_platform", "name": "RowB", "position": [-30, 3, 40]},
      {"name": "ResetA", "components": [{"type": "reset_rigid_positions",
        "fall_objs": ["RowA/Platform"]}]},
      {"name": "ResetB", "components": [{"type": "reset_rigid_positions",
        "fall_objs": ["RowB/Platform"]}]}]})",
                                                         "platforms");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    until_handed_over();
    std::vector<engine::GameObject*> platforms = {engine::GameObject::find("RowA/Platform"),
                                                  engine::GameObject::find("RowB/Platform")};
    for (engine::GameObject* p : platforms) {
      ASSERT_NE(p, nullptr);
      // Dropped directly, so the test needs no bike on the deck; the rows stand 30 m to either
      // side of x = 0.
      p->get_component<game::rigid_fall>()->fall_obj();
    }
    step(60);
    // Proves the fall first; a platform that never dropped would pass the height check below
    // without any reset.
    for (engine::GameObject* p : platforms) ASSERT_LT(p->transform().position().y, 1.5f);
    gm().current_Status = GameStatus::Game_Revive;
    c.reset(gm());
    step();
    for (engine::GameObject* p : platforms) {
      // The prefab's root is at 3 m and the platform hangs 0.3 m below it, hence 2.7.
      EXPECT_NEAR(p->transform().position().y, 2.7f, 1e-3f) << p->path();
      EXPECT_FALSE(p->get_component<engine::Rigidbody>()->use_gravity());
    }
  }
}

}  // namespace
}  // namespace level_test
