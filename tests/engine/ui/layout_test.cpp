// Rectangles from anchors, pivot, offsets and scale, on a scaled canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/detail/draw.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using ui::ScreenRect;
using ui::UiRect;
using ui_test::UiTest;

void expect_rect(const ScreenRect& r, ScreenRect want, const char* what) {
  EXPECT_NEAR(r.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(r.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(r.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(r.height, want.height, 1e-3f) << what;
}

TEST_F(UiTest, AnchorsPivotAndOffsetsPlaceRectanglesOnAScaledCanvas) {
  // A 400 × 300 reference on the 800 × 600 surface: two pixels per unit.
  GameObject* c = canvas();
  c->get_component<ui::Canvas>()->reference_resolution = {400, 300};
  struct Case {
    const char* what;
    Vec2 anchor_min, anchor_max, pivot, position, size;
    ScreenRect want;  // pixels from the top-left
  };
  const Case cases[] = {
      {"pinned to the lower left",
       {0, 0},
       {0, 0},
       {0.5f, 0.5f},
       {50, 40},
       {100, 20},
       {0, 500, 200, 40}},
      {"stretched with a margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -20},
       {20, 20, 760, 560}},
      {"pinned to the upper right by its corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {50, 50},
       {680, 20, 100, 100}},
      {"a horizontal band across the middle",
       {0, 0.5f},
       {1, 0.5f},
       {0.5f, 0},
       {0, 0},
       {0, 30},
       {0, 240, 800, 60}},
  };
  std::vector<UiRect*> rects;
  for (const Case& k : cases) {
    auto* o = GameObject::create(k.what);
    o->transform().set_parent(&c->transform(), false);
    auto* r = o->add_component<UiRect>();
    r->anchor_min = k.anchor_min;
    r->anchor_max = k.anchor_max;
    r->pivot = k.pivot;
    r->anchored_position = k.position;
    r->size_delta = k.size;
    rects.push_back(r);
  }
  step();
  for (size_t i = 0; i < rects.size(); ++i)
    expect_rect(rects[i]->screen_rect(), cases[i].want, cases[i].what);

  // A child stretched over the corner box follows it; the box's scale of 0.5
  // shrinks both about the box's pivot (its upper-right corner), and its local
  // position moves it (as animations do).
  GameObject* box = &rects[2]->game_object();
  GameObject* inner = rect("Inner", box, {0, 0}, {0, 0});
  auto* ir = inner->get_component<UiRect>();
  ir->anchor_min = {0, 0};
  ir->anchor_max = {1, 1};
  box->transform().set_local_scale({0.5f, 0.5f, 1});
  box->transform().set_local_position({-5, 0, 0});
  step();
  expect_rect(rects[2]->screen_rect(), {680 - 10 + 50, 20, 50, 50}, "scaled and moved box");
  expect_rect(ir->screen_rect(), {680 - 10 + 50, 20, 50, 50}, "stretched child");
}

TEST(CanvasScale, MatchBlendsWidthAndHeightOnALogScale) {
  ui::Canvas c;
  c.reference_resolution = {400, 600};
  const Vec2 screen{800, 600};  // twice as wide, as tall
  c.match_width_or_height = 0.0f;
  EXPECT_FLOAT_EQ(c.scale_for(screen), 2.0f);
  c.match_width_or_height = 1.0f;
  EXPECT_FLOAT_EQ(c.scale_for(screen), 1.0f);
  c.match_width_or_height = 0.5f;
  EXPECT_NEAR(c.scale_for(screen), std::sqrt(2.0f), 1e-5f);
  c.scale_mode = ui::CanvasScaleMode::constant_pixel_size;
  c.scale_factor = 1.5f;
  EXPECT_FLOAT_EQ(c.scale_for(screen), 1.5f);
}

TEST(ImageFill, EveryFillCoversItsShareOfTheImage) {
  using ui::FillMethod;
  using ui::ImageShape;
  constexpr float kPi = 3.14159265f;
  // A ring of thickness 0.25 keeps radii 0.375 … 0.5 of the unit square.
  const float ring = kPi * (0.25f - 0.375f * 0.375f);
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    ImageShape shape;
    float area;            // of the unit square; a radial sweep of a rectangle follows its
                           // angle only at multiples of 45°
    Vec2 inside, outside;  // a point the fill covers and one it leaves out
  };
  const Case cases[] = {
      {FillMethod::horizontal,
       0,
       true,
       0.25f,
       ImageShape::rectangle,
       0.25f,
       {0.1f, 0.5f},
       {0.4f, 0.5f}},
      {FillMethod::horizontal,
       1,
       true,
       0.25f,
       ImageShape::rectangle,
       0.25f,
       {0.9f, 0.5f},
       {0.6f, 0.5f}},
      {FillMethod::vertical,
       0,
       true,
       0.6f,
       ImageShape::rectangle,
       0.6f,
       {0.5f, 0.5f},
       {0.5f, 0.7f}},
      {FillMethod::vertical,
       1,
       true,
       0.6f,
       ImageShape::rectangle,
       0.6f,
       {0.5f, 0.5f},
       {0.5f, 0.3f}},
      // From the bottom, clockwise on screen: bottom, then left, then top.
      {FillMethod::radial_360,
       0,
       true,
       0.5f,
       ImageShape::rectangle,
       0.5f,
       {0.2f, 0.5f},
       {0.8f, 0.5f}},
      {FillMethod::radial_360,
       0,
       false,
       0.5f,
       ImageShape::rectangle,
       0.5f,
       {0.8f, 0.5f},
       {0.2f, 0.5f}},
      {FillMethod::radial_360,
       2,
       true,
       0.25f,
       ImageShape::rectangle,
       0.25f,
       {0.8f, 0.8f},
       {0.2f, 0.8f}},
      {FillMethod::radial_360,
       1,
       true,
       0.125f,
       ImageShape::rectangle,
       0.125f,
       {0.9f, 0.4f},
       {0.9f, 0.6f}},
      // 288° from the left: over the top, the right and the bottom to 108° short of
      // the start; the left-hand wedge below the centre stays empty.
      {FillMethod::radial_360,
       3,
       true,
       0.8f,
       ImageShape::rectangle,
       0.7906f,
       {0.9f, 0.2f},
       {0.2f, 0.1f}},
      {FillMethod::radial_360,
       0,
       true,
       0.5f,
       ImageShape::ring,
       ring / 2.0f,
       {0.06f, 0.5f},
       {0.5f, 0.5f}},
      {FillMethod::radial_360,
       2,
       true,
       0.25f,
       ImageShape::ring,
       ring / 4.0f,
       {0.8f, 0.8f},
       {0.8f, 0.2f}},
      {FillMethod::horizontal,
       0,
       true,
       0.5f,
       ImageShape::ellipse,
       kPi / 8.0f,
       {0.3f, 0.5f},
       {0.02f, 0.02f}},
      {FillMethod::vertical, 0, true, 1.0f, ImageShape::ring, ring, {0.5f, 0.94f}, {0.5f, 0.6f}},
  };
  for (const Case& k : cases) {
    const auto s = ui::detail::fill_shape(ui::ImageType::filled, k.method, k.origin, k.clockwise,
                                          k.amount, k.shape, 0.25f);
    SCOPED_TRACE(testing::Message() << "method " << int(k.method) << " origin " << k.origin
                                    << " amount " << k.amount << " shape " << int(k.shape));
    // Round shapes are polygons of 96 sides: within a thousandth of their area.
    EXPECT_NEAR(s.area(), k.area, k.shape == ImageShape::rectangle ? 1e-4f : 1e-3f);
    auto covers = [&](Vec2 p) {
      for (size_t i = 0; i + 2 < s.triangles.size(); i += 3) {
        const Vec2 a = s.triangles[i], b = s.triangles[i + 1], c = s.triangles[i + 2];
        const float d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const float d2 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
        const float d3 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
      }
      return false;
    };
    EXPECT_TRUE(covers(k.inside));
    EXPECT_FALSE(covers(k.outside));
  }
  using ui::detail::fill_shape;
  EXPECT_TRUE(
      fill_shape(ui::ImageType::filled, FillMethod::radial_360, 0, true, 0.0f).triangles.empty());
  EXPECT_NEAR(fill_shape(ui::ImageType::filled, FillMethod::radial_360, 0, true, 1.0f).area(), 1.0f,
              1e-4f);
  EXPECT_NEAR(fill_shape(ui::ImageType::simple, FillMethod::horizontal, 0, true, 0.1f).area(), 1.0f,
              1e-4f)
      << "a simple image ignores its fill";
}

}  // namespace
