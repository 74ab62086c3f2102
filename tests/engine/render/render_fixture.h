#pragma once
// A runtime with a small hidden window on the offscreen video driver (a real
// GL context on the software renderer, no display needed) and helpers to
// build a scene in code and read a finished frame back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register.h"
#include "engine/render/render_system.h"
#include "tests/support/runtime_fixture.h"

namespace render_test {

inline constexpr int kWidth = 320;  // pixels of the test window
inline constexpr int kHeight = 240;

class WindowedRenderTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    // Never pop up a window on a developer's desktop.
    RuntimeTest::SetUp();
    engine::register_render_components();
    window =
        std::make_unique<engine::Window>(testing_support::hidden_window_options(kWidth, kHeight));
    ASSERT_TRUE(window->is_open()) << window->error();
    render().attach_window(*window);
    ASSERT_TRUE(render().drawing());
  }
  void TearDown() override {
    runtime.reset();
    window.reset();
  }

  engine::RenderSystem& render() { return runtime->system<engine::RenderSystem>(); }

  // Runs one frame and returns what it put on screen.
  engine::Image frame() {
    engine::Image image;
    render().request_capture([&](const engine::Image& f) { image = f; });
    step();
    return image;
  }

  static engine::Camera* add_camera(engine::Vec3 position, engine::Vec3 euler_degrees = {}) {
    auto* o = engine::GameObject::create("Main Camera");
    o->set_tag("MainCamera");
    o->transform().set_position(position);
    o->transform().set_euler_angles(euler_degrees);
    return o->add_component<engine::Camera>();
  }

  static engine::MeshRenderer* add_mesh(const char* mesh, engine::Vec3 position,
                                        engine::Color color,
                                        engine::Vec3 scale = engine::Vec3(1.0f)) {
    auto* o = engine::GameObject::create(mesh);
    o->transform().set_position(position);
    o->transform().set_local_scale(scale);
    auto* r = o->add_component<engine::MeshRenderer>();
    r->mesh = engine::Assets::load<engine::Mesh>(mesh);
    r->color = color;
    return r;
  }

  static engine::Light* add_sun(engine::Vec3 euler_degrees, bool shadows) {
    auto* o = engine::GameObject::create("Sun");
    o->transform().set_euler_angles(euler_degrees);
    auto* l = o->add_component<engine::Light>();
    l->type = engine::LightType::directional;
    l->shadows = shadows ? engine::LightShadows::soft : engine::LightShadows::none;
    return l;
  }

  // The pixel of the picture that shows a world point (rows from the top).
  static engine::Color pixel_at(const engine::Image& image, const engine::Camera& camera,
                                engine::Vec3 world) {
    engine::Vec3 s = camera.world_to_screen_point(world);
    return image.pixel(int(s.x), image.height - 1 - int(s.y));
  }

  // The shadow tests' ground seen from `camera`: shaded at (0, 0, 8.5) under
  // the caster, in the sun 4 m to its side.
  static void expect_shade_under_the_caster(const engine::Image& image,
                                            const engine::Camera& camera) {
    auto brightness = [](engine::Color c) { return (c.r + c.g + c.b) / 3.0f; };
    const engine::Color in_shadow = pixel_at(image, camera, {0.0f, 0.0f, 8.5f});
    const engine::Color in_sun = pixel_at(image, camera, {4.0f, 0.0f, 8.5f});
    EXPECT_GT(brightness(in_sun), 0.5f);
    EXPECT_LT(brightness(in_shadow), 0.6f * brightness(in_sun));
  }

  std::unique_ptr<engine::Window> window;
};

}  // namespace render_test
