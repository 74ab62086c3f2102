#include "engine/core/log.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

class ColliderTest : public PhysicsTest {};

// Each kind of shape, dropped or lying on scenery, comes to rest where its
// surface says.
TEST_F(ColliderTest, ShapesRestWhereTheirSurfacesAre) {
  // Scenery: a static triangle mesh, a 10 m square at y = 0.
  engine::GameObject* floor = object("Floor", Vec3{0.0f});
  floor->add_component<engine::MeshCollider>()->set_mesh(
      {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 1, 2, 0, 2, 3});

  engine::GameObject* ball = object("Ball", {-3.0f, 2.0f, 0.0f});
  ball->add_component<engine::Rigidbody>();
  ball->add_component<engine::SphereCollider>()->set_radius(0.25f);

  // A unit cube as a convex mesh.
  engine::GameObject* cube = object("Cube", {0.0f, 2.0f, 0.0f});
  cube->add_component<engine::Rigidbody>();
  auto* hull = cube->add_component<engine::MeshCollider>();
  hull->set_convex(true);
  std::vector<Vec3> corners;
  for (int i = 0; i < 8; ++i)
    corners.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  hull->set_mesh(corners, {});

  // A capsule lying along z: it rests on its side, at its radius.
  engine::GameObject* pill = object("Pill", {3.0f, 2.0f, 0.0f});
  pill->add_component<engine::Rigidbody>();
  auto* capsule = pill->add_component<engine::CapsuleCollider>();
  capsule->set_direction(engine::CapsuleDirection::z_axis);
  capsule->set_radius(0.2f);
  capsule->set_height(1.0f);

  seconds(3.0f);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.01f);
  EXPECT_NEAR(cube->transform().position().y, 0.5f, 0.01f);
  EXPECT_NEAR(pill->transform().position().y, 0.2f, 0.01f);

  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::raycast({4.0f, 5.0f, 4.0f}, {0.0f, -1.0f, 0.0f}, hit));
  EXPECT_EQ(hit.game_object(), floor);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

TEST_F(ColliderTest, BrokenMeshIsReportedOnceAndCollidesWithNothing) {
  engine::log::set_echo(false);
  engine::GameObject* bad = object("Bad", Vec3{0.0f});
  bad->add_component<engine::MeshCollider>()->set_mesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
  steps(5);
  int reports = 0;
  for (const auto& line : engine::log::captured())
    reports += line.text == "Collider on 'Bad': triangle index 2 is past the 2 vertices";
  EXPECT_EQ(reports, 1);
  engine::RaycastHit hit;
  EXPECT_FALSE(engine::Physics::raycast({0.5f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit));
  engine::log::set_echo(true);
}

}  // namespace
}  // namespace physics_test
