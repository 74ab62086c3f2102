// Impact sparks: which contacts spark, how often, and how long the copies live.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "game/level/car_ray_control.h"
#include "tests/game/level/props_fixture.h"

namespace props_test {
namespace {

class SparksTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    load(R"({"objects": [
      {"prefab": "props/spark_emitter", "position": [0, 5, 0]},
      {"name": "Wall", "position": [50, 0, 0], "components": [{"type": "BoxCollider"}]},
      {"name": "LevelFinish", "position": [-50, 0, 0], "components": [{"type": "BoxCollider"}]}]})");
    crate = find("SparkCrate").get_component<game::CarRayControl>();
  }
  // An impact with `other` at two contact points, as the physics reports it.
  void hit(const std::string& other) {
    engine::Collision c;
    c.collider = find(other).get_component<engine::BoxCollider>();
    std::array<engine::ContactPoint, 2> points;
    points[0].point = {1, 0, 2};
    points[1].point = {-1, 0, 2};
    c.contacts = points;
    static_cast<engine::Behaviour&>(*crate).on_collision_enter(c);
  }
  static int live_copies() {
    int n = 0;
    for (const auto& o : engine::Runtime::current().world().objects())
      if (o && o->name() == "Sparks(Clone)") ++n;
    return n;
  }
  game::CarRayControl* crate = nullptr;
};

TEST_F(SparksTest, OnlyTheFirstOfTwoImpactsHalfASecondApartSparks) {
  seconds(1.0f);  // past the first half second of the level
  hit("Wall");
  EXPECT_EQ(live_copies(), 2);  // one per contact point
  engine::GameObject* first = engine::GameObject::find("Sparks(Clone)");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->active_in_hierarchy());  // the template itself is switched off
  EXPECT_EQ(first->transform().position(), (engine::Vec3{1, 0, 2}));
  EXPECT_EQ(first->transform().rotation(), engine::kIdentity);
  seconds(0.3f);
  hit("Wall");
  EXPECT_EQ(live_copies(), 2);
  seconds(0.3f);  // 0.6 s after the accepted one
  hit("Wall");
  EXPECT_EQ(live_copies(), 4);
  seconds(1.5f);  // the first pair is 2.1 s old
  EXPECT_EQ(live_copies(), 2);
  seconds(0.6f);
  EXPECT_EQ(live_copies(), 0);
}

TEST_F(SparksTest, AFinishLineNeverSparksButStillHoldsTheNextHalfSecond) {
  seconds(1.0f);
  hit("LevelFinish");
  EXPECT_EQ(live_copies(), 0);
  seconds(0.3f);
  hit("Wall");  // inside the half second the finish took
  EXPECT_EQ(live_copies(), 0);
  seconds(0.3f);
  hit("Wall");
  EXPECT_EQ(live_copies(), 2);
}

TEST_F(SparksTest, ImpactsInTheFirstHalfSecondOfTheLevelAreIgnored) {
  hit("Wall");
  EXPECT_EQ(live_copies(), 0);
  EXPECT_FLOAT_EQ(crate->lastHitSoundTime, 0.0f);
}

TEST_F(SparksTest, AFallingCrateSparksWhereItLands) {
  load(R"({"objects": [{"name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20],
      "components": [{"type": "BoxCollider"}]}]})");
  seconds(1.5f);  // 5 m down takes about 1 s
  EXPECT_GT(live_copies(), 0);
  engine::GameObject* copy = engine::GameObject::find("Sparks(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(copy->transform().position().y, 0.0f, 0.1f);
}

}  // namespace
}  // namespace props_test
