// The sample stretch of course loads cleanly, starts the chosen bike and holds every prop and
// trap.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/data/register.h"
#include "game/frontend/change_motorbike.h"
#include "game/frontend/register.h"
#include "game/host/register.h"
#include "game/level/boost_effect.h"
#include "game/level/car_ray_control.h"
#include "game/level/environment_activator.h"
#include "game/level/mesh_combiner.h"
#include "game/level/reset_rigid_positions.h"
#include "game/level/rigid_fall.h"
#include "game/level/rotate_.h"
#include "game/level/traps.h"
#include "game/sound/register.h"
#include "tests/game/level/props_fixture.h"

namespace props_test {
namespace {

template <class T>
int count_components() {
  int n = 0;
  for (const auto& o : engine::Runtime::current().world().objects())
    if (o) n += int(o->get_components<T>().size());
  return n;
}

class SampleTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    game::register_data_components();
    game::register_host_components();
    game::register_sound_components();
    game::register_frontend_components();
  }
  void TearDown() override {
    engine::Input::clear_axis_override("Vertical");
    PropsTest::TearDown();
  }
  void load_sample() {
    const engine::LoadResult r = engine::load_scene_file(engine::Runtime::current().assets_dir() +
                                                         "/scenes/props_sample.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
  }
};

TEST_F(SampleTest, SampleCourseHoldsEveryPropAndRidesTheChosenBike) {
  load_sample();
  seconds(1.0f);
  EXPECT_TRUE(find("Bikes/Bike0").active_in_hierarchy());  // the garage's bike 0
  EXPECT_EQ(count_components<game::rigid_fall>(), 6);
  EXPECT_EQ(count_components<game::reset_rigid_positions>(), 1);
  EXPECT_EQ(count_components<game::rotate_>(), 2);
  EXPECT_EQ(count_components<game::environment_activator>(), 1);
  EXPECT_EQ(count_components<game::boost_effect>(), 10);   // one on each garage bike
  EXPECT_EQ(count_components<game::CarRayControl>(), 13);  // the bikes and three crates
  EXPECT_EQ(count_components<game::MeshCombiner>(), 1);
  EXPECT_EQ(count_components<game::DT_01>() + count_components<game::DT_02>() +
                count_components<game::DT_03>() + count_components<game::DT_04>() +
                count_components<game::DT_05>() + count_components<game::DT_06>(),
            6);
  EXPECT_EQ(count_components<game::ChangeMotorbike>(), 2);  // pause and failed dialogues
  EXPECT_GT(find("Course").get_component<game::MeshCombiner>()->combined(), 20);
}

TEST_F(SampleTest, ABikeAtFullThrottleCrossesTheFallingPlatformsAsTheyDrop) {
  load_sample();
  // Started 60 m before the pit, past the other traps, straight down the road.
  engine::GameObject& bike = find("Bikes").transform().find("Bike0")->game_object();
  bike.transform().set_position({0.0f, 0.9f, 300.0f});
  engine::Input::set_axis_override("Vertical", 1.0f);
  seconds(6.0f);
  const engine::Vec3 at = bike.transform().position();
  EXPECT_GT(at.z, 405.0f);        // over the pit and on the far road
  EXPECT_NEAR(at.y, 0.9f, 0.3f);  // on the road, not in the pit
  EXPECT_LT(std::abs(at.x), 4.0f);
  for (int i = 1; i <= 6; ++i)  // each felt the bike and dropped behind it
    EXPECT_LT(find("Props/Platform" + std::to_string(i) + "/Platform").transform().position().y,
              -0.5f)
        << i;
  // The spike plate at 340 raised its spikes for the bike (after it had passed them): the clip
  // has played to its end.
  const engine::AnimationState* spikes =
      find("Props/DT_06_SpikeTrap/Spikes").get_component<engine::Animation>()->state("spikes");
  EXPECT_FALSE(spikes->playing);
  EXPECT_FLOAT_EQ(spikes->time, spikes->length);
}

}  // namespace
}  // namespace props_test
