#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::QueryTriggers;
using engine::RaycastHit;
using engine::Vec3;

class QueryTest : public PhysicsTest {
 protected:
  // Along +z from the origin: a trigger zone at z = 2, a wall (on a cart's
  // body) at z = 5, a post on layer 3 at z = 8.
  void SetUp() override {
    PhysicsTest::SetUp();
    engine::GameObject* zone = object("Zone", {0.0f, 0.0f, 2.0f});
    zone->set_tag("Zone");
    auto* trigger = zone->add_component<engine::BoxCollider>();
    trigger->set_is_trigger(true);
    trigger->set_size({4.0f, 4.0f, 1.0f});
    cart = object("Cart", {0.0f, 0.0f, 5.0f});
    cart->add_component<engine::Rigidbody>()->set_is_kinematic(true);
    wall = object("Wall", {0.0f, 0.0f, 0.0f}, cart);
    wall->set_tag("Obstacle");
    wall->add_component<engine::BoxCollider>()->set_size({4.0f, 4.0f, 1.0f});
    engine::GameObject* post = object("Post", {0.0f, 0.0f, 8.0f});
    post->set_layer(3);
    post->add_component<engine::SphereCollider>();
  }
  engine::GameObject* cart = nullptr;
  engine::GameObject* wall = nullptr;
};

TEST_F(QueryTest, RayReportsTheObjectItHitsWithTagPointNormalAndDistance) {
  struct Case {
    QueryTriggers triggers;
    bool global_setting;
    const char* tag;
    float distance;
  };
  const Case cases[] = {
      {QueryTriggers::ignore, true, "Obstacle", 4.5f},
      {QueryTriggers::collide, false, "Zone", 1.5f},
      {QueryTriggers::use_global, true, "Zone", 1.5f},
      {QueryTriggers::use_global, false, "Obstacle", 4.5f},
  };
  for (const Case& c : cases) {
    physics().queries_hit_triggers = c.global_setting;
    RaycastHit hit;
    ASSERT_TRUE(engine::Physics::raycast(Vec3{0.0f}, {0.0f, 0.0f, 1.0f}, hit, 20.0f,
                                         engine::kAllLayers, c.triggers));
    ASSERT_NE(hit.game_object(), nullptr);
    EXPECT_EQ(hit.game_object()->tag(), c.tag);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  }
  physics().queries_hit_triggers = true;

  RaycastHit hit;
  ASSERT_TRUE(engine::Physics::raycast(Vec3{0.0f}, {0.0f, 0.0f, 1.0f}, hit, 20.0f,
                                       engine::kAllLayers, QueryTriggers::ignore));
  EXPECT_EQ(hit.game_object(), wall) << "the collider's object";
  EXPECT_EQ(hit.transform(), &cart->transform()) << "the body's object";
  EXPECT_EQ(hit.rigidbody.get(), cart->get_component<engine::Rigidbody>());
  EXPECT_EQ(hit.transform()->root(), &cart->transform());

  EXPECT_FALSE(engine::Physics::raycast(Vec3{0.0f}, {0.0f, 0.0f, 1.0f}, hit, 1.0f)) << "too short";
  EXPECT_FALSE(engine::Physics::raycast(Vec3{0.0f}, {0.0f, 1.0f, 0.0f}, hit));
}

TEST_F(QueryTest, AllHitsComeNearestFirstAndLayersFilterThem) {
  const auto all = engine::Physics::raycast_all(Vec3{0.0f}, {0.0f, 0.0f, 2.0f}, 20.0f);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].game_object()->name(), "Zone");
  EXPECT_EQ(all[1].game_object()->name(), "Wall");
  EXPECT_EQ(all[2].game_object()->name(), "Post");
  EXPECT_NEAR(all[2].distance, 7.5f, 1e-3f);

  const auto layer3 = engine::Physics::raycast_all(Vec3{0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, 1u << 3);
  ASSERT_EQ(layer3.size(), 1u);
  EXPECT_EQ(layer3[0].game_object()->name(), "Post");
}

TEST_F(QueryTest, SphereCastStopsWhereTheBallFirstTouches) {
  RaycastHit hit;
  ASSERT_TRUE(engine::Physics::sphere_cast(Vec3{0.0f}, 0.5f, {0.0f, 0.0f, 1.0f}, hit, 20.0f,
                                           engine::kAllLayers, QueryTriggers::ignore));
  EXPECT_EQ(hit.game_object(), wall);
  EXPECT_NEAR(hit.distance, 4.0f, 0.01f);  // the ball's front reaches the face at 4.5
  EXPECT_NEAR(hit.point.z, 4.5f, 0.01f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  // Beside the wall, only the post (a ball of radius 0.5 at x = 0) is in reach.
  const auto side =
      engine::Physics::sphere_cast_all({2.6f, 0.0f, 0.0f}, 0.5f, {0.0f, 0.0f, 1.0f}, 20.0f,
                                       engine::kAllLayers, QueryTriggers::ignore);
  EXPECT_TRUE(side.empty());
  const auto all =
      engine::Physics::sphere_cast_all({0.8f, 0.0f, 0.0f}, 0.5f, {0.0f, 0.0f, 1.0f}, 20.0f);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].game_object()->name(), "Post");

  // A query sees a body that code just moved, before any step.
  cart->transform().set_position({0.0f, 0.0f, 10.0f});
  ASSERT_TRUE(engine::Physics::raycast(Vec3{0.0f}, {0.0f, 0.0f, 1.0f}, hit, 20.0f,
                                       engine::kAllLayers, QueryTriggers::ignore));
  EXPECT_EQ(hit.game_object()->name(), "Post");
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Scenery that stays put is not re-placed every step; scenery that moves (by itself or with its
// parent), is reparented, has its fields changed or gets a body above it is found as it is now.
TEST_F(PhysicsTest, SceneryFollowsItsTransformAndItsParents) {
  engine::GameObject* holder = object("Holder", {0.0f, 0.0f, 0.0f});
  engine::GameObject* post = object("Post", {0.0f, 0.0f, 5.0f}, holder);
  post->add_component<engine::BoxCollider>();
  auto hit_z = [&] {
    steps(1);
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(Vec3{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, hit, 100.0f))
      return -1.0f;
    return hit.point.z;
  };
  EXPECT_NEAR(hit_z(), 4.5f, 1e-3f);
  EXPECT_NEAR(hit_z(), 4.5f, 1e-3f) << "unchanged";
  post->transform().set_local_position({0.0f, 0.0f, 8.0f});
  EXPECT_NEAR(hit_z(), 7.5f, 1e-3f) << "moved itself";
  holder->transform().set_position({0.0f, 0.0f, 2.0f});
  EXPECT_NEAR(hit_z(), 9.5f, 1e-3f) << "moved with its parent";
  holder->transform().set_local_scale({1.0f, 1.0f, 3.0f});
  EXPECT_NEAR(hit_z(), 2.0f + 24.0f - 1.5f, 1e-3f) << "scaled with its parent";
  auto* box = post->get_component<engine::BoxCollider>();
  box->set_center({0.0f, 0.0f, -1.0f});
  EXPECT_NEAR(hit_z(), 2.0f + 24.0f - 3.0f - 1.5f, 1e-3f) << "its centre moved";
  box->set_size({1.0f, 1.0f, 3.0f});
  EXPECT_NEAR(hit_z(), 2.0f + 24.0f - 3.0f - 4.5f, 1e-3f) << "it grew";

  engine::GameObject* other = object("Other", {0.0f, 0.0f, -4.0f});
  EXPECT_NEAR(hit_z(), 18.5f, 1e-3f) << "a new object elsewhere";
  // Its old parent goes before the world has looked again.
  post->transform().set_parent(&other->transform(), false);
  engine::destroy_immediate(holder);
  EXPECT_NEAR(hit_z(), -4.0f + 8.0f - 1.0f - 1.5f, 1e-3f) << "reparented";
  auto* body = other->add_component<engine::Rigidbody>();
  body->set_is_kinematic(true);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::raycast(Vec3{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, hit, 100.0f));
  EXPECT_EQ(hit.rigidbody.get(), body) << "a body joined above it";
  other->transform().set_position({0.0f, 0.0f, -2.0f});
  EXPECT_NEAR(hit_z(), 3.5f, 1e-3f) << "moved with that body";
}

// Once every piece of scenery has been found standing, the world passes over it: a change to any
// one piece, or to what stands above it, is still found at the next look, and the other pieces
// stay where they are.
TEST_F(PhysicsTest, StandingSceneryIsFoundAgainAfterAnyChangeToOnePiece) {
  engine::GameObject* left = object("Left", {-3.0f, 0.0f, 0.0f});
  engine::GameObject* right = object("Right", {3.0f, 0.0f, 0.0f});
  auto* left_wall = object("Wall", {0.0f, 0.0f, 5.0f}, left)->add_component<engine::BoxCollider>();
  object("Wall", {0.0f, 0.0f, 5.0f}, right)->add_component<engine::BoxCollider>();
  // Where a ray along z at x hits, ignoring triggers; -1 for no hit.
  auto hit_z = [&](float x) {
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(Vec3{x, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, hit, 100.0f,
                                  engine::kAllLayers, engine::QueryTriggers::ignore))
      return -1.0f;
    return hit.point.z;
  };
  steps(2);
  ASSERT_NEAR(hit_z(-3.0f), 4.5f, 1e-3f);
  ASSERT_NEAR(hit_z(3.0f), 4.5f, 1e-3f);

  right->transform().set_position({3.0f, 0.0f, 2.0f});
  steps(1);
  EXPECT_NEAR(hit_z(3.0f), 6.5f, 1e-3f) << "one top moved";
  EXPECT_NEAR(hit_z(-3.0f), 4.5f, 1e-3f) << "the other stands";
  steps(1);
  left_wall->set_size({1.0f, 1.0f, 3.0f});
  EXPECT_NEAR(hit_z(-3.0f), 3.5f, 1e-3f) << "it grew";
  left_wall->set_size({1.0f, 1.0f, 1.0f});
  steps(1);
  left_wall->set_enabled(false);
  EXPECT_EQ(hit_z(-3.0f), -1.0f) << "switched off";
  left_wall->set_enabled(true);
  EXPECT_NEAR(hit_z(-3.0f), 4.5f, 1e-3f) << "switched on again";
  steps(1);
  object("Post", {0.0f, 0.0f, 1.0f}, left)->add_component<engine::BoxCollider>();
  EXPECT_NEAR(hit_z(-3.0f), 0.5f, 1e-3f) << "a new piece under a standing top";
  EXPECT_NEAR(hit_z(3.0f), 6.5f, 1e-3f);
}

// Scenery kept across a scene load stands in the new scene's world too, even when no body joins
// or leaves with the load (so nothing else says the world has changed).
TEST_F(PhysicsTest, SceneryKeptAcrossALoadStandsInTheNewWorld) {
  testing_support::write_text(temp.file("bare.json"), R"({"objects": []})");
  runtime->world().scenes_dir = temp.path().string();
  engine::GameObject* wall = object("Wall", {0.0f, 0.0f, 5.0f});
  wall->add_component<engine::BoxCollider>();
  engine::dont_destroy_on_load(wall);
  engine::RaycastHit hit;
  steps(2);
  ASSERT_TRUE(engine::Physics::raycast(Vec3{0.0f}, {0.0f, 0.0f, 1.0f}, hit, 20.0f));
  engine::SceneManager::load_scene("bare");
  steps(2);
  ASSERT_EQ(engine::SceneManager::active_scene().name(), "bare");
  ASSERT_TRUE(engine::Physics::raycast(Vec3{0.0f}, {0.0f, 0.0f, 1.0f}, hit, 20.0f));
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
}

// A kinematic body with no collider (a rider's limb while riding) touches nothing and rests in
// the simulation, yet never reads as asleep; once a collider joins it, queries meet it where its
// transform has put it, before any step and after.
TEST_F(PhysicsTest, AKinematicBodyWithoutAColliderIsMetWhereItIsOnceOneJoins) {
  engine::GameObject* limb = object("Limb", {0.0f, 0.0f, 5.0f});
  auto* body = limb->add_component<engine::Rigidbody>();
  body->set_is_kinematic(true);
  steps(3);
  EXPECT_FALSE(body->is_sleeping());
  engine::RaycastHit hit;
  EXPECT_FALSE(engine::Physics::raycast(Vec3{0.0f}, {0.0f, 0.0f, 1.0f}, hit, 20.0f));

  limb->transform().set_position({0.0f, 0.0f, 10.0f});
  ASSERT_FALSE(engine::Physics::raycast(Vec3{0.0f}, {0.0f, 0.0f, 1.0f}, hit, 20.0f));
  limb->add_component<engine::BoxCollider>();
  ASSERT_TRUE(engine::Physics::raycast(Vec3{0.0f}, {0.0f, 0.0f, 1.0f}, hit, 20.0f));
  EXPECT_EQ(hit.rigidbody.get(), body);
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);

  steps(2);
  limb->transform().set_position({0.0f, 0.0f, 7.0f});
  ASSERT_TRUE(engine::Physics::raycast(Vec3{0.0f}, {0.0f, 0.0f, 1.0f}, hit, 20.0f));
  EXPECT_NEAR(hit.point.z, 6.5f, 1e-3f);
  EXPECT_FALSE(body->is_sleeping());
}

}  // namespace
}  // namespace physics_test
