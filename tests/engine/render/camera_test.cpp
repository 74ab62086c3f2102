// Camera geometry, headless: no window or GL is needed to turn viewport and
// screen points into world points and back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "tests/support/runtime_fixture.h"

namespace {

using engine::Vec3;

class CameraTest : public testing_support::RuntimeTest {
 protected:
  engine::Camera* make_camera(Vec3 position, Vec3 euler_degrees) {
    auto* o = engine::GameObject::create("Camera");
    o->transform().set_position(position);
    o->transform().set_euler_angles(euler_degrees);
    auto* c = o->add_component<engine::Camera>();
    c->field_of_view = 60.0f;
    return c;
  }
};

void expect_near(Vec3 a, Vec3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, ViewportOriginAtHalfMetreIsTheLowerLeftCornerAtThatDepth) {
  runtime->system<engine::RenderSystem>().set_headless_screen_size(1280, 720);
  const Vec3 position{3.0f, 2.0f, -4.0f};
  const Vec3 angles{10.0f, 35.0f, 0.0f};
  engine::Camera* camera = make_camera(position, angles);

  // Half the view's height at depth d is d·tan(30°); its width follows the aspect.
  const float depth = 0.5f;
  const float half_h = depth * std::tan(30.0f * engine::kDeg2Rad);
  const float half_w = half_h * 1280.0f / 720.0f;
  const engine::Quat q = engine::euler(angles);
  const Vec3 expected = position + engine::rotate(q, Vec3{-half_w, -half_h, depth});

  expect_near(camera->viewport_to_world_point({0.0f, 0.0f, depth}), expected, 1e-5f);
  // The same corner lies on the camera's left, below and in front of it.
  const Vec3 local = engine::rotate(engine::inverse(q), expected - position);
  EXPECT_LT(local.x, 0.0f);
  EXPECT_LT(local.y, 0.0f);
  EXPECT_NEAR(local.z, depth, 1e-5f);
}

TEST_F(CameraTest, ViewportScreenAndWorldPointsRoundTrip) {
  runtime->system<engine::RenderSystem>().set_headless_screen_size(800, 600);
  engine::Camera* camera = make_camera({1.0f, 5.0f, 2.0f}, {20.0f, -70.0f, 5.0f});
  const Vec3 viewport_points[] = {
      {0.5f, 0.5f, 10.0f}, {0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 3.0f}, {0.25f, 0.9f, 42.0f}};
  for (Vec3 v : viewport_points) {
    SCOPED_TRACE(testing::Message() << v.x << "," << v.y << "," << v.z);
    Vec3 world = camera->viewport_to_world_point(v);
    expect_near(camera->world_to_viewport_point(world), v, 1e-4f);
    Vec3 screen = camera->world_to_screen_point(world);
    expect_near(screen, Vec3{v.x * 800.0f, v.y * 600.0f, v.z}, 2e-2f);
    expect_near(camera->screen_to_world_point(screen), world, 1e-3f);
    // The ray through the point passes through the world point.
    engine::Ray ray = camera->viewport_point_to_ray(v);
    float along = glm::dot(world - ray.origin, ray.direction);
    expect_near(ray.get_point(along), world, 1e-3f);
  }
  // The centre of the view lies straight ahead; +x of the picture is the camera's right.
  const auto& t = camera->transform();
  expect_near(camera->viewport_to_world_point({0.5f, 0.5f, 7.0f}),
              t.position() + t.forward() * 7.0f, 1e-4f);
  EXPECT_GT(camera->world_to_viewport_point(t.position() + t.forward() * 5.0f + t.right()).x, 0.5f);
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
  EXPECT_EQ(engine::Camera::main(), nullptr);
  engine::Camera* other = make_camera({}, {});
  engine::Camera* main = make_camera({}, {});
  main->game_object().set_tag("MainCamera");
  EXPECT_EQ(engine::Camera::main(), main);
  main->set_enabled(false);
  EXPECT_EQ(engine::Camera::main(), nullptr);
  main->set_enabled(true);
  main->game_object().set_active(false);
  EXPECT_EQ(engine::Camera::main(), nullptr);
  EXPECT_EQ(engine::Camera::all_cameras().size(), 1u);
  EXPECT_EQ(engine::Camera::all_cameras()[0], other);
}

}  // namespace
