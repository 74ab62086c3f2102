// Real frames on the software renderer, read back as pixels.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/mesh_group.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality.h"
#include "engine/render/texture.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using engine::Color;
using engine::Vec3;
using render_test::WindowedRenderTest;

const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

float brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }

void expect_color_near(Color actual, Color expected, float tolerance) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST_F(WindowedRenderTest, RedBoxAheadFillsTheCentreWithSkyInTheCorner) {
  engine::Camera* camera = add_camera({0.0f, 0.0f, 0.0f});
  add_sun({50.0f, 30.0f, 0.0f}, false);
  add_mesh("box", {0.0f, 0.0f, 5.0f}, kRed);
  // A green box to the right of the red one: +x must come out on the right.
  add_mesh("box", {2.0f, 0.0f, 5.0f}, kGreen);

  engine::Image image = frame();
  ASSERT_EQ(image.width, render_test::kWidth);
  ASSERT_EQ(image.height, render_test::kHeight);

  Color centre = image.pixel(image.width / 2, image.height / 2);
  EXPECT_GT(centre.r, 0.5f);
  EXPECT_LT(centre.g, 0.15f);
  EXPECT_LT(centre.b, 0.15f);

  Color right = pixel_at(image, *camera, {2.0f, 0.0f, 4.5f});
  EXPECT_GT(right.g, 0.5f);
  EXPECT_LT(right.r, 0.15f);
  EXPECT_GT(camera->world_to_screen_point({2.0f, 0.0f, 4.5f}).x, image.width * 0.5f);
  // Mirrored across the centre there is only sky.
  Vec3 mirror{-2.0f, 0.0f, 4.5f};
  Color left = pixel_at(image, *camera, mirror);
  expect_color_near(left, camera->sky_color(mirror - camera->transform().position()), 0.03f);

  // The top-left pixel shows the sky in that pixel's direction.
  engine::Ray corner = camera->viewport_point_to_ray(
      {0.5f / float(image.width), 1.0f - 0.5f / float(image.height), 1.0f});
  expect_color_near(image.pixel(0, 0), camera->sky_color(corner.direction), 0.03f);
}

TEST_F(WindowedRenderTest, ShadowsAppearFromQualityTwoAndEveryLevelRenders) {
  // A slab held over the ground under a sun straight overhead: its shadow is
  // the square of ground beneath it, which the camera sees under the slab.
  engine::Camera* camera = add_camera({0.0f, 3.0f, 0.0f}, {20.0f, 0.0f, 0.0f});
  add_sun({90.0f, 0.0f, 0.0f}, true);
  add_mesh("plane", {0.0f, 0.0f, 8.0f}, Color{0.8f, 0.8f, 0.8f, 1.0f}, Vec3{3.0f, 1.0f, 3.0f});
  add_mesh("box", {0.0f, 2.0f, 9.0f}, Color{0.2f, 0.4f, 0.9f, 1.0f}, Vec3{4.0f, 0.5f, 4.0f});
  const Vec3 shaded{0.0f, 0.0f, 8.5f};
  const Vec3 lit{4.0f, 0.0f, 8.5f};

  for (int level = 0; level < engine::kQualityLevelCount; ++level) {
    SCOPED_TRACE(testing::Message() << "quality " << level);
    render().set_quality_level(level);
    engine::Image image = frame();
    ASSERT_FALSE(image.empty());
    Color in_shadow = pixel_at(image, *camera, shaded);
    Color in_sun = pixel_at(image, *camera, lit);
    EXPECT_GT(brightness(in_sun), 0.5f);
    if (engine::quality_level_settings(level).shadow_map_size > 0) {
      EXPECT_LT(brightness(in_shadow), 0.6f * brightness(in_sun));
      EXPECT_GT(render().stats().shadow_draw_calls, 0);
    } else {
      EXPECT_NEAR(brightness(in_shadow), brightness(in_sun), 0.03f);
      EXPECT_EQ(render().stats().shadow_draw_calls, 0);
    }
  }
}

TEST_F(WindowedRenderTest, ACornerCameraDrawnSecondKeepsTheFirstCamerasShadedPicture) {
  // The picture is cleared once a frame, by the first camera once its shadow
  // map is drawn; a later camera in a corner draws over its own rectangle only.
  engine::Camera* camera = add_camera({0.0f, 3.0f, 0.0f}, {20.0f, 0.0f, 0.0f});
  add_sun({90.0f, 0.0f, 0.0f}, true);
  add_mesh("plane", {0.0f, 0.0f, 8.0f}, Color{0.8f, 0.8f, 0.8f, 1.0f}, Vec3{3.0f, 1.0f, 3.0f});
  add_mesh("box", {0.0f, 2.0f, 9.0f}, Color{0.2f, 0.4f, 0.9f, 1.0f}, Vec3{4.0f, 0.5f, 4.0f});
  engine::Camera* corner = add_camera({0.0f, 100.0f, 0.0f});
  corner->rect = {0.75f, 0.75f, 0.25f, 0.25f};
  corner->depth = 1.0f;
  corner->clear_flags = engine::CameraClearFlags::solid_color;
  corner->background_color = kGreen;
  render().set_quality_level(2);

  engine::Image image = frame();
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(render().stats().cameras, 2);
  expect_color_near(image.pixel(image.width - 4, 3), kGreen, 0.05f);
  expect_shade_under_the_caster(image, *camera);
  engine::Ray top_left = camera->viewport_point_to_ray(
      {0.5f / float(image.width), 1.0f - 0.5f / float(image.height), 1.0f});
  expect_color_near(image.pixel(0, 0), camera->sky_color(top_left.direction), 0.03f);
}

TEST_F(WindowedRenderTest, GroundsTakeShadowsAndAHillStillCastsThem) {
  // The flat ground under everything casts nothing and the terrain casts by
  // one side of its faces: the ground must still be shaded by a terrain piece
  // held over it, from either side of the sun.
  engine::Camera* camera = add_camera({0.0f, 3.0f, 0.0f}, {20.0f, 0.0f, 0.0f});
  engine::Light* sun = add_sun({90.0f, 0.0f, 0.0f}, true);
  auto* ground =
      add_mesh("plane", {0.0f, 0.0f, 8.0f}, Color{0.8f, 0.8f, 0.8f, 1.0f}, Vec3{3.0f, 1.0f, 3.0f});
  ground->backdrop = 2;
  auto* hill =
      add_mesh("box", {0.0f, 2.0f, 9.0f}, Color{0.5f, 0.4f, 0.3f, 1.0f}, Vec3{4.0f, 0.5f, 4.0f});
  hill->backdrop = 1;
  ground->game_object().set_static(true);
  hill->game_object().set_static(true);
  render().set_quality_level(2);
  for (float tilt : {90.0f, 70.0f}) {
    SCOPED_TRACE(testing::Message() << "sun at " << tilt << " degrees");
    sun->transform().set_euler_angles({tilt, 0.0f, 0.0f});
    engine::Image image = frame();
    ASSERT_FALSE(image.empty());
    expect_shade_under_the_caster(image, *camera);
  }
}

TEST_F(WindowedRenderTest, AQuadCastsByEitherFaceAlone) {
  // Closed meshes cast by their faces turned to the sun only; a quad has one
  // face and must cast whichever way it is turned, batched or drawn alone.
  engine::Camera* camera = add_camera({0.0f, 3.0f, 0.0f}, {20.0f, 0.0f, 0.0f});
  add_sun({90.0f, 0.0f, 0.0f}, true);
  add_mesh("plane", {0.0f, 0.0f, 8.0f}, Color{0.8f, 0.8f, 0.8f, 1.0f}, Vec3{3.0f, 1.0f, 3.0f});
  auto* quad =
      add_mesh("quad", {0.0f, 2.0f, 9.0f}, Color{0.2f, 0.4f, 0.9f, 1.0f}, Vec3{4.0f, 4.0f, 1.0f});
  render().set_quality_level(2);
  for (bool batched : {false, true}) {
    for (float pitch : {90.0f, -90.0f}) {  // facing the sun, facing the ground
      SCOPED_TRACE(testing::Message() << (batched ? "batched" : "alone") << ", pitch " << pitch);
      quad->game_object().set_static(batched);
      quad->transform().set_euler_angles({pitch, 0.0f, 0.0f});
      engine::Image image = frame();
      ASSERT_FALSE(image.empty());
      expect_shade_under_the_caster(image, *camera);
    }
  }
}

TEST_F(WindowedRenderTest, GlossySurfaceShowsTheSunsHighlightAtEveryLevel) {
  // Looking straight down on two slabs under a sun overhead: the glossy one
  // mirrors the sun and is brighter than the matte one beside it, whether its
  // highlight is worked out per pixel or (the lower levels) per vertex.
  engine::Camera* camera = add_camera({0.0f, 5.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
  add_sun({90.0f, 0.0f, 0.0f}, false);
  auto* glossy =
      add_mesh("box", {-0.8f, 0.0f, 0.0f}, Color{0.5f, 0.5f, 0.5f, 1.0f}, Vec3{1.5f, 0.1f, 1.5f});
  glossy->smoothness = 0.6f;
  auto* matte =
      add_mesh("box", {0.8f, 0.0f, 0.0f}, Color{0.5f, 0.5f, 0.5f, 1.0f}, Vec3{1.5f, 0.1f, 1.5f});
  matte->smoothness = 0.0f;
  for (int level : {0, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "quality " << level);
    render().set_quality_level(level);
    engine::Image image = frame();
    ASSERT_FALSE(image.empty());
    const float shiny = brightness(pixel_at(image, *camera, {-0.8f, 0.05f, 0.0f}));
    const float plain = brightness(pixel_at(image, *camera, {0.8f, 0.05f, 0.0f}));
    EXPECT_GT(shiny, plain + 0.05f);
  }
}

TEST_F(WindowedRenderTest, ASmallLampLightsItsPatchOfALongGlossySlabAndLeavesTheRestAsItWas) {
  // A brake light a few metres across over a long road: where it reaches the
  // road turns red; everywhere else the road keeps the very pixels it had
  // with the lamp off, its sheen included, at the levels that take the sun's
  // highlight per vertex as at those that bump their surfaces.
  engine::Camera* camera = add_camera({0.0f, 3.0f, -6.0f}, {20.0f, 0.0f, 0.0f});
  add_sun({20.0f, 180.0f, 0.0f}, false);  // low ahead: its sheen lies on the road
  auto* road =
      add_mesh("box", {0.0f, 0.0f, 20.0f}, Color{0.4f, 0.4f, 0.4f, 1.0f}, Vec3{6.0f, 0.1f, 60.0f});
  road->smoothness = 0.3f;
  auto* lamp_object = engine::GameObject::create("Lamp");
  lamp_object->transform().set_position({0.0f, 0.6f, 0.0f});
  auto* lamp = lamp_object->add_component<engine::Light>();
  lamp->color = kRed;
  lamp->intensity = 2.0f;
  lamp->range = 2.0f;
  const Vec3 under_lamp{0.0f, 0.05f, 0.0f}, far_along{1.0f, 0.05f, 5.0f};
  for (int level : {2, 3}) {
    SCOPED_TRACE(testing::Message() << "quality " << level);
    render().set_quality_level(level);
    lamp->set_enabled(true);
    const engine::Image lit = frame();
    lamp->set_enabled(false);
    const engine::Image unlit = frame();
    ASSERT_FALSE(lit.empty());
    ASSERT_FALSE(unlit.empty());
    const Color red = pixel_at(lit, *camera, under_lamp), plain = pixel_at(unlit, *camera, under_lamp);
    EXPECT_GT(red.r, plain.r + 0.1f);
    expect_color_near(pixel_at(lit, *camera, far_along), pixel_at(unlit, *camera, far_along),
                      0.5f / 255.0f);
  }
}

TEST_F(WindowedRenderTest, ProgramsMadeOnFirstUseDrawWhatArrivesAfterTheFirstFrames) {
  // The renderer builds a program only when a pass first needs it: frames
  // with a plain background and no particles build neither the sky's nor the
  // particles'. When both turn up later, they must draw at once.
  engine::Camera* camera = add_camera({0.0f, 0.0f, 0.0f});
  camera->clear_flags = engine::CameraClearFlags::solid_color;
  camera->background_color = Color{0.0f, 0.0f, 0.0f, 1.0f};
  add_sun({50.0f, 30.0f, 0.0f}, false);
  render().set_quality_level(0);
  step(3);
  EXPECT_EQ(render().stats().particles_drawn, 0);

  auto* glow = engine::GameObject::create("Glow");
  glow->transform().set_position({0.0f, 0.0f, 4.0f});
  auto* ps = glow->add_component<engine::ParticleSystem>();
  ps->additive = true;
  ps->fade_out = false;
  ps->start_speed = 0.0f;
  ps->start_size = 3.0f;
  ps->start_lifetime = 10.0f;
  ps->burst_count = 40;
  ps->start_color = kGreen;
  ps->play();  // again: the burst comes with play, which awake ran before these settings
  camera->clear_flags = engine::CameraClearFlags::skybox;
  for (int level : {0, 5}) {
    SCOPED_TRACE(testing::Message() << "quality " << level);
    render().set_quality_level(level);
    engine::Image image = frame();
    EXPECT_GT(render().stats().particles_drawn, 0);
    const Color glowing = image.pixel(image.width / 2, image.height / 2);
    EXPECT_GT(glowing.g, 0.95f);
    EXPECT_LT(glowing.r, 0.8f);
    // Above the glow the sky shows (its gradient, clouds at the higher level).
    engine::Ray up = camera->viewport_point_to_ray({0.5f, 1.0f - 0.5f / float(image.height), 1.0f});
    expect_color_near(image.pixel(image.width / 2, 0), camera->sky_color(up.direction), 0.05f);
  }
}

TEST_F(WindowedRenderTest, AFarBatchFirstSeenMidSceneDrawsWithAVariantAlreadyBuilt) {
  // Quality 2 casts shadows 30 m out. A static box far beyond them, first in
  // view once the scene has run a while, must not stall a frame on a new
  // program: the shadowed variant already built draws the very pixels the
  // variant without the lookup would.
  render().set_quality_level(2);
  engine::Camera* camera = add_camera({0.0f, 2.0f, 0.0f});
  camera->far_clip_plane = 500.0f;
  add_sun({50.0f, 30.0f, 0.0f}, true);
  add_mesh("box", {0.0f, 0.0f, 6.0f}, kGreen)->game_object().set_static(true);
  const Vec3 far_point{0.0f, 2.0f, 117.0f};
  auto far_box = [&] {
    auto* r = add_mesh("box", {0.0f, 2.0f, 120.0f}, kRed, Vec3{6.0f});
    r->game_object().set_static(true);
    return r;
  };
  step(10);
  const int variants = render().stats().lit_variants;
  EXPECT_GT(variants, 0);
  far_box();
  const engine::Image late = frame();
  EXPECT_EQ(render().stats().lit_variants, variants);
  const Color drawn = pixel_at(late, *camera, far_point);
  EXPECT_GT(drawn.r, 0.3f);

  // The same scene with the box there from its first frame builds the
  // variant without the lookup, and the box comes out the same.
  start(base_options());
  render().attach_window(*window);
  render().set_quality_level(2);
  camera = add_camera({0.0f, 2.0f, 0.0f});
  camera->far_clip_plane = 500.0f;
  add_sun({50.0f, 30.0f, 0.0f}, true);
  add_mesh("box", {0.0f, 0.0f, 6.0f}, kGreen)->game_object().set_static(true);
  far_box();
  const engine::Image early = frame();
  EXPECT_GT(render().stats().lit_variants, variants);
  expect_color_near(pixel_at(early, *camera, far_point), drawn, 0.004f);
}

TEST_F(WindowedRenderTest, StaticBatchingDrawsTheSamePictureInFewerCalls) {
  engine::Camera* camera = add_camera({0.0f, 6.0f, -4.0f}, {35.0f, 0.0f, 0.0f});
  (void)camera;
  add_sun({45.0f, -30.0f, 0.0f}, true);
  const char* meshes[] = {"box", "sphere", "wedge", "cylinder", "torus", "capsule"};
  int n = 0;
  for (int x = -3; x <= 3; ++x) {
    for (int z = 0; z < 6; ++z, ++n) {
      Color c{0.3f + 0.1f * float(x + 3), 0.2f + 0.12f * float(z), 0.5f, 1.0f};
      // Every third object is mirrored, which turns its triangles inside out.
      Vec3 scale = n % 3 == 0 ? Vec3{-1.0f, 1.2f, 1.0f} : Vec3{1.0f, 0.8f, 1.3f};
      auto* r = add_mesh(meshes[n % 6], {float(x) * 1.6f, 0.5f, float(z) * 1.8f + 2.0f}, c, scale);
      r->transform().set_euler_angles({0.0f, float(n) * 23.0f, 0.0f});
      r->emission = n % 5 == 0 ? Color{0.2f, 0.1f, 0.0f, 1.0f} : Color{0.0f};
      r->game_object().set_static(true);
    }
  }
  add_mesh("plane", {0.0f, 0.0f, 6.0f}, Color{0.5f, 0.6f, 0.4f, 1.0f})
      ->game_object()
      .set_static(true);
  render().set_quality_level(3);

  render().set_static_batching(false);
  engine::Image plain = frame();
  const int plain_calls = render().stats().draw_calls;
  EXPECT_EQ(render().stats().static_batches, 0);

  render().set_static_batching(true);
  engine::Image batched = frame();
  EXPECT_GT(render().stats().static_batches, 0);
  EXPECT_EQ(render().stats().batched_renderers, n + 1);
  EXPECT_LT(render().stats().draw_calls * 4, plain_calls);

  ASSERT_EQ(plain.rgba.size(), batched.rgba.size());
  // Vertices moved into world space on the CPU round differently in the last
  // bit; allow a handful of edge pixels and no visible change anywhere.
  int differing = 0, worst = 0;
  for (size_t i = 0; i < plain.rgba.size(); ++i) {
    int d = std::abs(int(plain.rgba[i]) - int(batched.rgba[i]));
    worst = std::max(worst, d);
    if (d > 3) ++differing;
  }
  EXPECT_LE(differing, int(plain.rgba.size() / 1000)) << "worst difference " << worst;

  // Moving a static object rebuilds the batches: the picture follows it.
  auto statics = engine::GameObject::find("box");
  ASSERT_NE(statics, nullptr);
  statics->transform().set_position({100.0f, 0.0f, 0.0f});
  engine::Image moved = frame();
  EXPECT_NE(moved.rgba, batched.rgba);
}

// A mesh as large as a course's ground is culled by area: the part behind
// the camera costs nothing, and the picture is the one drawn whole.
TEST_F(WindowedRenderTest, LargeStaticMeshDrawsOnlyTheAreaInView) {
  auto ground = std::make_shared<engine::Mesh>();
  constexpr int kCells = 80;  // 12800 triangles over 400 m square
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i) {
      engine::Mesh::Vertex v;
      v.position = {-200.0f + 5.0f * float(i), 0.0f, -200.0f + 5.0f * float(j)};
      v.normal = {0.0f, 1.0f, 0.0f};
      ground->vertices.push_back(v);
    }
  for (uint32_t j = 0; j < kCells; ++j)
    for (uint32_t i = 0; i < kCells; ++i) {
      const uint32_t a = j * (kCells + 1) + i, b = a + 1, c = a + kCells + 1, d = c + 1;
      ground->indices.insert(ground->indices.end(), {a, c, b, b, c, d});
    }
  ground->mark_modified();
  auto* o = engine::GameObject::create("Ground");
  auto* r = o->add_component<engine::MeshRenderer>();
  r->mesh = ground;
  r->color = kGreen;
  o->set_static(true);
  add_camera({0.0f, 3.0f, 0.0f}, {10.0f, 0.0f, 0.0f});
  add_sun({50.0f, 30.0f, 0.0f}, true);
  render().set_quality_level(2);

  render().set_static_batching(false);
  const engine::Image whole = frame();
  EXPECT_EQ(render().stats().triangles, kCells * kCells * 2);
  render().set_static_batching(true);
  const engine::Image culled = frame();
  EXPECT_LT(render().stats().triangles, kCells * kCells) << "under half of them";
  EXPECT_EQ(render().stats().visible_renderers, 1) << "its pieces count as one renderer";
  ASSERT_EQ(whole.rgba.size(), culled.rgba.size());
  int differing = 0;
  for (size_t i = 0; i < whole.rgba.size(); ++i)
    if (std::abs(int(whole.rgba[i]) - int(culled.rgba[i])) > 3) ++differing;
  EXPECT_LE(differing, int(whole.rgba.size() / 1000));
}

// A moving thing of many parts (a bike) drawn as a few merged meshes: the
// picture is the one its parts drawn one by one give, as it turns, as a part
// steers against it and as a part changes colour.
TEST_F(WindowedRenderTest, MeshGroupDrawsItsPartsInFewerCallsAsTheyMove) {
  add_camera({0.0f, 1.5f, -6.0f}, {10.0f, 0.0f, 0.0f});
  add_sun({50.0f, 30.0f, 0.0f}, true);
  add_mesh("plane", {0.0f, -1.0f, 0.0f}, Color{0.5f, 0.6f, 0.4f, 1.0f}, Vec3(4.0f));
  auto* body = engine::GameObject::create("Body");
  auto* body_group = body->add_component<engine::MeshGroup>();
  auto part = [&](engine::GameObject* parent, const char* mesh, Vec3 at, Color c) {
    engine::MeshRenderer* r = add_mesh(mesh, at, c, Vec3(0.4f));
    r->transform().set_parent(&parent->transform(), false);
    r->transform().set_local_position(at);
    return r;
  };
  for (int i = 0; i < 6; ++i)
    part(body, i % 2 ? "box" : "cylinder", {float(i) * 0.5f - 1.25f, 0.5f, 0.0f},
         Color{0.2f + 0.13f * float(i), 0.3f, 0.8f - 0.1f * float(i), 1.0f});
  engine::MeshRenderer* recoloured = part(body, "sphere", {0.0f, 1.2f, 0.0f}, kRed);
  auto* steer = engine::GameObject::create("Steer");
  steer->transform().set_parent(&body->transform(), false);
  engine::MeshRenderer* bar = part(steer, "box", {0.0f, 0.0f, 0.6f}, kGreen);
  bar->transform().set_local_scale({1.6f, 0.15f, 0.15f});
  auto* wheel = engine::GameObject::create("Wheel");
  wheel->transform().set_parent(&body->transform(), false);
  wheel->transform().set_local_position({0.0f, -0.4f, 0.0f});
  auto* wheel_group = wheel->add_component<engine::MeshGroup>();
  for (int i = 0; i < 3; ++i)
    part(wheel, "box", {0.0f, 0.0f, 0.0f}, Color{0.9f, 0.9f, 0.2f * float(i), 1.0f})
        ->transform()
        .set_local_euler_angles({60.0f * float(i), 0.0f, 0.0f});
  render().set_quality_level(3);  // the full-size picture: edge pixels compare one to one

  // Each pose drawn with the groups, then with them off: the same picture.
  auto compare = [&](const char* pose) -> engine::Image {
    SCOPED_TRACE(pose);
    const engine::Image grouped = frame();
    const int grouped_calls = render().stats().draw_calls;
    body_group->set_enabled(false);
    wheel_group->set_enabled(false);
    const engine::Image alone = frame();
    const int alone_calls = render().stats().draw_calls;
    body_group->set_enabled(true);
    wheel_group->set_enabled(true);
    EXPECT_LT(grouped_calls, alone_calls);
    EXPECT_EQ(grouped.rgba.size(), alone.rgba.size());
    if (grouped.rgba.size() != alone.rgba.size()) return grouped;
    int differing = 0;
    for (size_t i = 0; i < grouped.rgba.size(); ++i)
      if (std::abs(int(grouped.rgba[i]) - int(alone.rgba[i])) > 3) ++differing;
    EXPECT_LE(differing, int(grouped.rgba.size() / 1000));
    return grouped;
  };
  const engine::Image at_rest = compare("at rest");
  body->transform().set_euler_angles({0.0f, 30.0f, 10.0f});
  wheel->transform().set_local_euler_angles({70.0f, 0.0f, 0.0f});
  const engine::Image turned = compare("turned, the wheel spun");
  EXPECT_NE(turned.rgba, at_rest.rgba);
  steer->transform().set_local_euler_angles({0.0f, 25.0f, 0.0f});
  compare("steered");
  steer->transform().set_local_euler_angles({0.0f, -20.0f, 0.0f});
  compare("steered back");
  recoloured->color = kGreen;
  compare("recoloured");
}

// A red box ahead of the camera, and what the interface does each frame: its
// own ImGui context (made current, with its font uploaded) and draw lists.
class InterfaceOverWorldTest : public WindowedRenderTest {
 protected:
  ImGuiContext* red_box_under_an_interface() {
    add_camera({0.0f, 0.0f, 0.0f});
    add_sun({50.0f, 30.0f, 0.0f}, false);
    add_mesh("box", {0.0f, 0.0f, 5.0f}, kRed);
    ImGuiContext* gui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // leaves no imgui.ini behind
    io.DisplaySize = ImVec2(float(render_test::kWidth), float(render_test::kHeight));
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    EXPECT_TRUE(render().upload_gui_fonts());
    return gui;
  }
};

TEST_F(InterfaceOverWorldTest, ScreenshotHoldsTheInterfaceDrawnOverTheWorld) {
  ImGuiContext* gui = red_box_under_an_interface();
  ImGui::NewFrame();
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(40, 30),
                                                IM_COL32(0, 0, 255, 255));
  ImGui::Render();

  const std::string path = temp.file("shots/frame.png");
  bool written = false;
  render().request_screenshot(path, [&](bool ok) { written = ok; });
  step();
  render().release_gui();
  ImGui::DestroyContext(gui);

  ASSERT_TRUE(written);
  engine::Image shot;
  std::string error;
  ASSERT_TRUE(engine::Image::read(path, shot, error)) << error;
  ASSERT_EQ(shot.width, render_test::kWidth);
  expect_color_near(shot.pixel(5, 5), Color{0.0f, 0.0f, 1.0f, 1.0f}, 0.02f);
  EXPECT_GT(shot.pixel(shot.width / 2, shot.height / 2).r, 0.5f);
  EXPECT_LT(shot.pixel(shot.width / 2, shot.height / 2).b, 0.15f);
}

// The interface is kept between frames and drawn again only where its
// triangles changed; what it shows must be what drawing it all would show.
TEST_F(InterfaceOverWorldTest, InterfaceIsRedrawnOnlyWhereItChanges) {
  ImGuiContext* gui = red_box_under_an_interface();
  // A fixed panel, a label and a marker that comes and goes.
  auto draw = [&](const char* label, bool marker) {
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(40, 30), IM_COL32(0, 0, 255, 255), 6.0f);
    dl->AddText(nullptr, 26.0f, ImVec2(120, 100), IM_COL32(255, 255, 255, 255), label);
    if (marker) dl->AddRectFilled(ImVec2(250, 180), ImVec2(300, 220), IM_COL32(0, 255, 0, 255));
    ImGui::Render();
    return frame();
  };
  const int screen = render_test::kWidth * render_test::kHeight;

  const engine::Image first = draw("12", true);
  EXPECT_EQ(render().stats().gui_redrawn_pixels, screen) << "the first frame draws it all";
  EXPECT_GT(render().stats().gui_composited_pixels, 0);
  EXPECT_LT(render().stats().gui_composited_pixels, screen / 2) << "only tiles with interface";
  expect_color_near(first.pixel(5, 15), Color{0.0f, 0.0f, 1.0f, 1.0f}, 0.02f);
  expect_color_near(first.pixel(275, 200), kGreen, 0.02f);

  const engine::Image same = draw("12", true);
  EXPECT_EQ(render().stats().gui_redrawn_pixels, 0);
  EXPECT_EQ(same.rgba, first.rgba);

  // A new label: only its own neighbourhood is drawn again, and the frame is
  // the one a full redraw gives (a new font upload forces one).
  const engine::Image changed = draw("47", true);
  EXPECT_GT(render().stats().gui_redrawn_pixels, 0);
  EXPECT_LT(render().stats().gui_redrawn_pixels, screen / 10);
  EXPECT_NE(changed.rgba, first.rgba);
  ASSERT_TRUE(render().upload_gui_fonts());
  const engine::Image full = draw("47", true);
  EXPECT_EQ(render().stats().gui_redrawn_pixels, screen);
  EXPECT_EQ(full.rgba, changed.rgba);

  // The marker goes: its pixels show the world again, nothing stale is left.
  const engine::Image gone = draw("47", false);
  EXPECT_GT(gone.pixel(275, 200).b, 0.2f) << "the sky, not the marker's green";
  expect_color_near(gone.pixel(5, 15), Color{0.0f, 0.0f, 1.0f, 1.0f}, 0.02f);

  render().release_gui();
  ImGui::DestroyContext(gui);
}

TEST_F(WindowedRenderTest, PictureLoadedByPathColoursTheMesh) {
  // Pictures are named from the assets folder; this test's folder stands in for it.
  engine::RuntimeOptions options = base_options();
  options.assets_dir = temp.path().string();
  start(options);
  render().attach_window(*window);
  engine::Image blue;
  blue.width = blue.height = 2;
  blue.rgba = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  ASSERT_TRUE(blue.write_png(temp.file("pictures/sign.png")));

  std::string error;
  // The extension may be left off, as resource paths do.
  auto picture = engine::Assets::load<engine::Texture>("pictures/sign", &error);
  ASSERT_NE(picture, nullptr) << error;
  EXPECT_EQ(picture->width(), 2);
  EXPECT_EQ(engine::Assets::load<engine::Texture>("pictures/none", &error), nullptr);
  EXPECT_NE(error.find("pictures/none"), std::string::npos) << error;
  // A path from data never reaches outside the assets folder.
  for (const std::string& outside : {temp.file("pictures/sign"), std::string("../pictures/sign")}) {
    EXPECT_EQ(engine::Assets::load<engine::Texture>(outside, &error), nullptr) << outside;
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
  }

  add_camera({0.0f, 0.0f, 0.0f});
  add_sun({30.0f, 0.0f, 0.0f}, false);
  auto* sign = add_mesh("quad", {0.0f, 0.0f, 2.0f}, Color{1.0f});
  sign->texture = picture;
  engine::Image image = frame();
  Color centre = image.pixel(image.width / 2, image.height / 2);
  EXPECT_GT(centre.b, 0.5f);
  EXPECT_LT(centre.r, 0.15f);
  EXPECT_LT(centre.g, 0.15f);
}

class HeadlessRenderTest : public testing_support::RuntimeTest {};

TEST_F(WindowedRenderTest, AFarPictureIsDrawnFromItsMipmapsAsItsAverage) {
  // Stripes of one texel, black and white, seen from so far that a pixel
  // spans dozens of them: every mipmap level must be there and averaged, or
  // the pixel shows one stripe (or nothing, from an incomplete chain).
  engine::Image stripes;
  stripes.width = stripes.height = 64;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t v = (x % 2) ? 255 : 0;
      stripes.rgba.insert(stripes.rgba.end(), {v, v, v, 255});
    }
  auto picture = engine::Texture::from_image(std::move(stripes));
  add_camera({0.0f, 0.0f, 0.0f});
  auto* sun = add_sun({0.0f, 0.0f, 0.0f}, false);
  sun->intensity = 1.0f;
  auto* sign = add_mesh("quad", {0.0f, 0.0f, 60.0f}, Color{1.0f}, Vec3{2.0f});
  sign->texture = picture;
  for (int level : {2, 5}) {
    SCOPED_TRACE(testing::Message() << "quality " << level);
    render().set_quality_level(level);
    picture->filter =
        level == 2 ? engine::TextureFilter::nearest_mipmap : engine::TextureFilter::linear;
    const engine::Image image = frame();
    const Color a = image.pixel(image.width / 2, image.height / 2);
    const Color b = image.pixel(image.width / 2 + 1, image.height / 2);
    EXPECT_NEAR(brightness(a), brightness(b), 0.05f);
    EXPECT_GT(brightness(a), 0.15f);
    EXPECT_LT(brightness(a), 0.85f);
  }
}

TEST_F(HeadlessRenderTest, ScreenshotWithoutAWindowFailsWithALogLine) {
  bool called = false, ok = true;
  runtime->system<engine::RenderSystem>().request_screenshot("never.png", [&](bool r) {
    called = true;
    ok = r;
  });
  EXPECT_TRUE(called);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(engine::log::contains(
      "Screenshot never.png not written: nothing is drawn in a headless run"));
}

}  // namespace
