// The immediate-mode pass: every live behaviour's on_gui runs inside an ImGui
// frame, and a draggable window follows the pointer without the canvas below
// seeing it.
#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using ui_test::UiTest;

class FrameRateWindow : public Behaviour {
 public:
  ui::ScreenRect place{10, 10, 75, 50};
  int drawn = 0;
  void on_gui() override {
    ++drawn;
    ui::gui::LabelStyle style;
    style.alignment = ui::TextAlignment::middle_center;
    place = ui::gui::window(
        0, place, "",
        [&] {
          ui::gui::label({0, 0, place.width, place.height}, "60.0 FPS", style);
        },
        true, Color(0, 1, 0, 1));
  }
};

TEST_F(UiTest, OnGuiWindowsDragAndKeepThePointerFromTheCanvas) {
  GameObject* c = canvas();
  // A button under the window's starting place (pixels 10 … 85, 10 … 60 from the top).
  GameObject* under = rect("Under", c, {50, 565}, {100, 70});
  under->add_component<ui::Image>();
  int clicks = 0;
  under->add_component<ui::Button>()->on_click.add([&] { ++clicks; });
  auto* fps = GameObject::create("FPS")->add_component<FrameRateWindow>();
  step();
  EXPECT_EQ(fps->drawn, 1);
  EXPECT_EQ(fps->place.x, 10.0f);
  EXPECT_EQ(fps->place.width, 75.0f);

  // Drag from the window's middle (47, 35 from the top) by 100 right and 50 down.
  press({47, 600 - 35});
  for (int i = 1; i <= 5; ++i) {
    Input::pointer_move(1, {47.0f + 20.0f * float(i), 600.0f - 35.0f - 10.0f * float(i)});
    step();
  }
  release({147, 600 - 85});
  step();
  EXPECT_NEAR(fps->place.x, 110.0f, 0.5f);
  EXPECT_NEAR(fps->place.y, 60.0f, 0.5f);
  EXPECT_EQ(clicks, 0) << "the window took the pointer";

  fps->place = {300, 300, 75, 50};  // moved by the game: the window goes there
  step();
  EXPECT_EQ(fps->place.x, 300.0f);
  tap({50, 565});
  EXPECT_EQ(clicks, 1) << "with the window gone from above it, the button is clickable";
}

// Glyphs bake on another thread while the world is drawn, or at once when a text
// changes later in the frame; either way they are in the atlas when the text is drawn.
class AsksForGlyphsInGui : public Behaviour {
 public:
  std::string text;
  void on_gui() override {
    if (!text.empty()) ui::UiSystem::find()->add_glyphs(text);
  }
};

TEST_F(UiTest, EveryTextFindsItsGlyphsBakedWhenDrawn) {
  GameObject* c = canvas();
  auto* label = rect("Label", c, {100, 100}, {200, 50})->add_component<ui::Text>();
  label->text = "重";
  step();  // a new object: baked while the world was drawn
  EXPECT_TRUE(ui().has_glyph(0x91CD));  // 重
  label->text = "重生";
  step();  // a text changed on a shown object
  EXPECT_TRUE(ui().has_glyph(0x751F));  // 生
  label->text = "中";
  rect("Other", c, {100, 200}, {200, 50})->add_component<ui::Text>()->text = "暂";
  step();
  EXPECT_TRUE(ui().has_glyph(0x4E2D));  // 中
  EXPECT_TRUE(ui().has_glyph(0x6682));  // 暂
  auto* asker = GameObject::create("Asker")->add_component<AsksForGlyphsInGui>();
  step();
  asker->text = "文";
  step();  // asked for inside the drawn pass: baked for the next frame
  EXPECT_FALSE(ui().has_glyph(0x6587));
  step();
  EXPECT_TRUE(ui().has_glyph(0x6587));  // 文
  EXPECT_TRUE(ui().has_glyph(0x91CD)) << "every earlier glyph stays";
}

}  // namespace
