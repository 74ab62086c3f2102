// The sample stretch of course loads cleanly, starts the chosen bike and holds every prop and
// trap.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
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

TEST_F(PropsTest, SampleCourseHoldsEveryPropAndRidesTheChosenBike) {
  game::register_data_components();
  game::register_host_components();
  game::register_sound_components();
  game::register_frontend_components();
  const engine::LoadResult r = engine::load_scene_file(engine::Runtime::current().assets_dir() +
                                                       "/scenes/props_sample.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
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

}  // namespace
}  // namespace props_test
