// What every level scene of the game must hold: one controller, one start marker, a finish,
// ten garage bikes in order, and out-of-bounds ground under every part of the course.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_loader.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "tests/game/level/level_fixture.h"

namespace level_test {
namespace {

// Visits the parent before its children, depth first. It walks the children lists instead of using
// find, so switched-off objects are reached too.
void each_object(engine::GameObject& o, const std::function<void(engine::GameObject&)>& f) {
  f(o);
  for (engine::Transform* child : o.transform().children()) each_object(child->game_object(), f);
}

struct Box {
  engine::Vec3 min, max;
};

// The world box of a box collider on an unrotated (or only yawed, for the road) object: good
// enough for ground slabs, which lie flat.
Box box_of(const engine::GameObject& o, const engine::BoxCollider& c) {
  const engine::Vec3 p = o.transform().position();
  // Half the size on each axis: a box of size 1 scaled to (100, 1, 100) reaches 50 to each side
  // and 0.5 up and down, so at y = -10 its top is at -9.5.
  const engine::Vec3 s = o.transform().lossy_scale() * c.size() * 0.5f;
  return {p - s, p + s};
}

TEST_F(LevelTest, EveryLevelHoldsWhatALevelNeeds) {
  int built = 0;
  for (int n = 1; n <= 12; ++n) {
    const std::string name = "Level" + std::to_string(n);
    const std::string file = runtime->assets_dir() + "/scenes/" + name + ".json";
    // A missing level is reported and skipped, so the remaining ones are still checked, while a
    // failed ASSERT further down ends the whole test.
    if (!std::filesystem::exists(file)) {
      ADD_FAILURE() << name << " is in the scene list but not built";
      continue;
    }
    SCOPED_TRACE(name);
    ++built;
    // Without a fresh run, the objects of the level before could be counted again as a second
    // controller or start marker.
    stop();
    start();
    // Level1 sits at list position 4 and Level12 at 15, the same positions the completion tests
    // load them with.
    runtime->world().reset_active_scene(name, 3 + n);
    const engine::LoadResult r = engine::load_scene_file(file);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());

    int controllers = 0, starts = 0, finishes = 0;
    std::vector<Box> bounds;
    std::vector<engine::Vec3> road;
    for (engine::GameObject* root : runtime->world().roots())
      each_object(*root, [&](engine::GameObject& o) {
        // Each comparison adds 0 or 1, so one walk over the tree yields the three counts along
        // with the slabs and road points.
        controllers += o.get_component<game::Game_Manager>() != nullptr;
        starts += o.name() == "StartCheckPoint";
        finishes += o.compare_tag("LevelFinish");
        if (o.compare_tag("WorldBounds"))
          if (auto* c = o.get_component<engine::BoxCollider>()) bounds.push_back(box_of(o, *c));
        // Only pieces with a collider count as road, whatever its shape, whereas the bounds above
        // must be boxes for box_of to measure them.
        if ((o.compare_tag("street") || o.compare_tag("dirt")) &&
            o.get_component<engine::Collider>())
          road.push_back(o.transform().position());
      });
    EXPECT_EQ(controllers, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_GE(finishes, 1);
    game::Game_Manager* gm = nullptr;
    // Looks at root objects only, so the controller must sit on a root, although the count above
    // would also find it deeper down.
    for (engine::GameObject* root : runtime->world().roots())
      if (!gm) gm = root->get_component<game::Game_Manager>();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->all_vehicles.size(), 10u);
    for (size_t i = 0; i < gm->all_vehicles.size(); ++i) {
      ASSERT_TRUE(gm->all_vehicles[i]) << "bike " << i;
      EXPECT_EQ(gm->all_vehicles[i]->name(), "Bike" + std::to_string(i));
      // No frame has run since the load, so this sees the bikes as the scene file sets them.
      EXPECT_FALSE(gm->all_vehicles[i]->active_self()) << "the controller switches the bike on";
    }
    // With no road found, the loop below would pass without checking anything.
    ASSERT_FALSE(road.empty());
    for (const engine::Vec3& p : road) {
      // One slab alone must hold the piece's position strictly inside its x and z range and have
      // its top below it. A slab from -50 to 50 on both axes with its top at -9.5 covers a road
      // point at (0, 0, 20), but not one at (60, 0, 20).
      const bool covered = std::any_of(bounds.begin(), bounds.end(), [&](const Box& b) {
        return p.x > b.min.x && p.x < b.max.x && p.z > b.min.z && p.z < b.max.z && b.max.y < p.y;
      });
      EXPECT_TRUE(covered) << "no out-of-bounds ground under the road at (" << p.x << ", " << p.y
                           << ", " << p.z << ")";
    }
  }
  EXPECT_EQ(built, 12);
}

}  // namespace
}  // namespace level_test
