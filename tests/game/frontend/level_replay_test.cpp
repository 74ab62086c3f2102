// A level button offers its best run's replay and export only once the level has a best run; a
// damaged run is reported and set aside when pressed, and no longer offered.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/data/best_times.h"
#include "game/frontend/level_replay.h"
#include "game/replay/replay_slot.h"
#include "game/replay/run_file.h"
#include "tests/support/runtime_fixture.h"

namespace {

class LevelReplayTest : public testing_support::RuntimeTest {
 protected:
  game::LevelReplay& card() {
    engine::GameObject* o = engine::GameObject::create("Level2");
    auto* r = o->add_component<game::LevelReplay>();
    r->level = "Level2";
    step();
    return *r;
  }
  static bool offered(const game::LevelReplay& r) {
    const engine::Transform* row = r.transform().find("Buttons");
    return row && row->game_object().active_self();
  }
};

TEST_F(LevelReplayTest, OffersTheBestRunOnlyOnceThereIsOneAndDropsADamagedOne) {
  game::LevelReplay& r = card();
  EXPECT_FALSE(offered(r)) << "no best run yet";

  game::RunFile run;
  run.level = "Level2";
  run.bike = 3;
  run.time = 20.0f;
  run.frame_dt = {1.0f / 60.0f};
  std::string error;
  ASSERT_TRUE(game::save_run(game::best_run_path("Level2", 3), run, error)) << error;
  game::BestTimes::get().record("Level2", 3, 20.0f);
  step();
  ASSERT_TRUE(offered(r));
  r.watch();
  EXPECT_EQ(game::take_replay_request(), game::best_run_path("Level2", 3));

  testing_support::write_text(game::best_run_path("Level2", 3), "not a run\n");
  r.watch();
  EXPECT_FALSE(game::take_replay_request()) << "a damaged run was offered for watching";
  EXPECT_FALSE(std::filesystem::exists(game::best_run_path("Level2", 3))) << "not set aside";
  step();
  EXPECT_FALSE(offered(r));
}

}  // namespace
