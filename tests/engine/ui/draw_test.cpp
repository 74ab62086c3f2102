// What the interface puts on screen, read back from a real frame on the
// software renderer (offscreen video driver, no display needed).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/register.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dial.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/support/runtime_fixture.h"

namespace {

using namespace engine;

constexpr int kWidth = 320;  // pixels of the test window
constexpr int kHeight = 240;

// A white ring on a clear square picture: outer radius 30, inner 20, of 64 pixels.
std::shared_ptr<Texture> ring_picture() {
  engine::Image img;
  img.width = img.height = 64;
  img.rgba.assign(64 * 64 * 4, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float r = std::hypot(float(x) + 0.5f - 32.0f, float(y) + 0.5f - 32.0f);
      if (r < 20.0f || r > 30.0f) continue;
      uint8_t* p = &img.rgba[size_t(y * 64 + x) * 4];
      p[0] = p[1] = p[2] = p[3] = 255;
    }
  return Texture::from_image(std::move(img));
}

class WindowedUiTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    register_ui_components();
    window = std::make_unique<Window>(testing_support::hidden_window_options(kWidth, kHeight));
    ASSERT_TRUE(window->is_open()) << window->error();
    runtime->system<RenderSystem>().attach_window(*window);
    ASSERT_TRUE(runtime->system<RenderSystem>().drawing());
    runtime->system<ui::UiSystem>();
    auto* cam = GameObject::create("Main Camera")->add_component<Camera>();
    cam->clear_flags = CameraClearFlags::solid_color;
    cam->background_color = {0.0f, 0.0f, 0.3f, 1.0f};
  }
  void TearDown() override {
    runtime.reset();
    window.reset();
  }
  engine::Image frame() {
    engine::Image image;
    runtime->system<RenderSystem>().request_capture([&](const engine::Image& f) { image = f; });
    step();
    return image;
  }
  std::unique_ptr<Window> window;
};

bool red(Color c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f; }

TEST_F(WindowedUiTest, RadialFillOfHalfDrawsHalfTheRing) {
  auto* c = GameObject::create("Canvas");
  auto* canvas = c->add_component<ui::Canvas>();
  canvas->scale_mode = ui::CanvasScaleMode::constant_pixel_size;
  auto* o = GameObject::create("Ring");
  o->transform().set_parent(&c->transform(), false);
  auto* r = o->add_component<ui::UiRect>();
  r->size_delta = {200, 200};  // centred on the 320 × 240 screen
  auto* img = o->add_component<ui::Image>();
  img->texture = ring_picture();
  img->color = {1, 0, 0, 1};
  img->image_type = ui::ImageType::filled;
  img->fill_method = ui::FillMethod::radial_360;
  img->fill_origin = 0;  // from the bottom, clockwise: over the left to the top
  img->fill_amount = 0.5f;

  const engine::Image shot = frame();
  ASSERT_EQ(shot.width, kWidth);
  // The ring is 200/64 times the picture: radii 62.5 … 93.75 pixels about (160, 120).
  int left = 0, right = 0, hole = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      if (!red(shot.pixel(x, y))) continue;
      const float d = std::hypot(float(x) + 0.5f - 160.0f, float(y) + 0.5f - 120.0f);
      if (d < 60.0f) ++hole;
      if (x < 159) ++left;
      if (x > 161) ++right;
    }
  const float half_ring = 0.5f * 3.14159f * (93.75f * 93.75f - 62.5f * 62.5f);  // ≈ 7670 px
  EXPECT_GT(float(left), 0.9f * half_ring);
  EXPECT_LT(float(left), 1.1f * half_ring);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(hole, 0) << "the picture's clear centre stays clear";
  for (float deg : {100.0f, 180.0f, 260.0f}) {  // around the left side
    const float a = deg * 3.14159f / 180.0f;
    EXPECT_TRUE(red(shot.pixel(int(160 + 78 * std::cos(a)), int(120 - 78 * std::sin(a))))) << deg;
  }
  const Color bg = shot.pixel(int(160 + 78), 120);  // the empty right half shows the clear colour
  EXPECT_NEAR(bg.b, 0.3f, 0.05f);
  EXPECT_LT(bg.r, 0.1f);
}

// A styled panel: rounded corners leave the rectangle's corners to what is behind, the shadow
// darkens below it, and the icon is drawn in its own colour over the panel's middle.
TEST_F(WindowedUiTest, RoundedPanelWithShadowAndIconDrawsEachWhereItBelongs) {
  auto* c = GameObject::create("Canvas");
  c->add_component<ui::Canvas>()->scale_mode = ui::CanvasScaleMode::constant_pixel_size;
  auto* o = GameObject::create("Button");
  o->transform().set_parent(&c->transform(), false);
  o->add_component<ui::UiRect>()->size_delta = {160, 120};  // 80 … 240, 60 … 180 on screen
  auto* img = o->add_component<ui::Image>();
  img->color = {1, 0, 0, 1};
  img->corner_radius = 30.0f;
  img->shadow_color = {0, 0, 0, 1};
  img->shadow_offset = {0, 20};
  img->shadow_blur = 4.0f;
  img->icon = ui::ImageIcon::pause;
  img->icon_color = {0, 1, 0, 1};

  const engine::Image shot = frame();
  ASSERT_EQ(shot.width, kWidth);
  EXPECT_TRUE(red(shot.pixel(160, 70)));         // the panel, above the icon
  EXPECT_TRUE(red(shot.pixel(83, 120)));         // the middle of its left edge
  EXPECT_FALSE(red(shot.pixel(82, 62)));         // a corner cut round
  const Color icon = shot.pixel(160 - 12, 120);  // the left bar of the pause sign
  EXPECT_GT(icon.g, 0.8f);
  EXPECT_LT(icon.r, 0.2f);
  const Color gap = shot.pixel(160, 120);  // between the bars
  EXPECT_TRUE(red(gap));
  const Color shadow = shot.pixel(160, 190);  // under the panel: darker than the clear colour
  EXPECT_LT(shadow.b, 0.2f);
  const Color clear = shot.pixel(160, 230);
  EXPECT_NEAR(clear.b, 0.3f, 0.05f);
}

// A header strip rounded only at the top: its upper corners are cut, its lower ones square.
TEST_F(WindowedUiTest, TopRoundedStripCutsOnlyItsUpperCorners) {
  auto* c = GameObject::create("Canvas");
  c->add_component<ui::Canvas>()->scale_mode = ui::CanvasScaleMode::constant_pixel_size;
  auto* o = GameObject::create("Header");
  o->transform().set_parent(&c->transform(), false);
  o->add_component<ui::UiRect>()->size_delta = {160, 120};  // 80 … 240, 60 … 180 on screen
  auto* img = o->add_component<ui::Image>();
  img->color = {1, 0, 0, 1};
  img->corner_radius = 30.0f;
  img->rounded_corners = ui::RoundedCorners::top;

  const engine::Image shot = frame();
  ASSERT_EQ(shot.width, kWidth);
  EXPECT_FALSE(red(shot.pixel(82, 62)));   // upper left, cut round
  EXPECT_FALSE(red(shot.pixel(237, 62)));  // upper right
  EXPECT_TRUE(red(shot.pixel(82, 177)));   // lower left, square
  EXPECT_TRUE(red(shot.pixel(237, 177)));  // lower right
}

// The speedometer's needle points where its value puts it on the scale: up at the middle of
// the default 270° scale, to the lower left at its start and to the lower right at its end.
TEST_F(WindowedUiTest, DialNeedlePointsAtItsValueOnTheScale) {
  auto* c = GameObject::create("Canvas");
  c->add_component<ui::Canvas>()->scale_mode = ui::CanvasScaleMode::constant_pixel_size;
  auto* o = GameObject::create("Dial");
  o->transform().set_parent(&c->transform(), false);
  o->add_component<ui::UiRect>()->size_delta = {200, 200};  // centred on (160, 120)
  auto* dial = o->add_component<ui::Dial>();
  const Color none{0, 0, 0, 0};
  dial->track_color = dial->fill_color = dial->tick_color = dial->label_color = none;
  dial->hub_color = none;
  dial->hub_radius = 0.0f;
  dial->needle_color = {1, 0, 0, 1};
  struct Case {
    float value;
    float degrees;  // where the needle should point, clockwise from up
  };
  for (const Case& k :
       {Case{0.5f, 0.0f}, Case{0.0f, -135.0f}, Case{1.0f, 135.0f}, Case{2.0f, 135.0f}}) {
    dial->value = k.value;
    const engine::Image shot = frame();
    ASSERT_EQ(shot.width, kWidth);
    auto at = [&](float degrees, float radius) {
      const float a = degrees * 3.14159f / 180.0f;
      return shot.pixel(int(160 + radius * std::sin(a)), int(120 - radius * std::cos(a)));
    };
    EXPECT_TRUE(red(at(k.degrees, 40.0f))) << "value " << k.value;
    EXPECT_FALSE(red(at(k.degrees + 90.0f, 40.0f))) << "value " << k.value;
    EXPECT_FALSE(red(at(k.degrees - 90.0f, 40.0f))) << "value " << k.value;
  }
}

TEST_F(WindowedUiTest, ChineseAndLatinTextDrawInTheirColour) {
  auto* c = GameObject::create("Canvas");
  c->add_component<ui::Canvas>()->scale_mode = ui::CanvasScaleMode::constant_pixel_size;
  auto* o = GameObject::create("Label");
  o->transform().set_parent(&c->transform(), false);
  o->add_component<ui::UiRect>()->size_delta = {300, 100};
  auto* t = o->add_component<ui::Text>();
  t->text = "重生 Respawn";
  t->font_size = 40;
  t->color = {1, 1, 0, 1};
  t->alignment = ui::TextAlignment::middle_center;

  step();  // the first frame finds the new glyphs
  ASSERT_TRUE(runtime->system<ui::UiSystem>().has_glyph(0x91CD));  // 重
  // The baked glyphs live only in the renderer's texture: a window attached
  // again (a new render context) must bake them again, not draw blanks.
  for (const char* when : {"first attached", "attached again"}) {
    SCOPED_TRACE(when);
    if (std::string_view(when) == "attached again") {
      runtime->system<RenderSystem>().detach_window();
      runtime->system<RenderSystem>().attach_window(*window);
      step();
    }
    const engine::Image shot = frame();
    int yellow_left = 0, yellow_right = 0;
    for (int y = 100; y < 140; ++y)
      for (int x = 0; x < shot.width; ++x) {
        const Color p = shot.pixel(x, y);
        if (p.r > 0.7f && p.g > 0.7f && p.b < 0.3f) ++(x < 110 ? yellow_left : yellow_right);
      }
    // The two Chinese characters come first, on the left of the centred line.
    EXPECT_GT(yellow_left, 100);
    EXPECT_GT(yellow_right, 200);
  }
}

}  // namespace
