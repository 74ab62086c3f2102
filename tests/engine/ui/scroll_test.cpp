// A scroll view with its bar: the bar's value scrolls the content, dragging
// the content moves the bar, and what the viewport clips cannot be clicked.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using ui_test::UiTest;

class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject* c = canvas();
    // A 200 × 200 view at (400, 300) showing a 200 × 600 list from its top.
    GameObject* view = rect("View", c, {400, 300}, {200, 200});
    view->add_component<ui::Image>();
    view->add_component<ui::RectMask>();
    scroll = view->add_component<ui::ScrollRect>();
    GameObject* list = rect("List", view, {0, 0}, {200, 600});
    content = list->get_component<ui::UiRect>();
    content->anchor_min = content->anchor_max = {0.5f, 1.0f};
    content->pivot = {0.5f, 1.0f};
    // A button at the bottom of the list, out of sight at first.
    GameObject* last = rect("Last", list, {100, 50}, {200, 100});
    last->add_component<ui::Image>();
    button = last->add_component<ui::Button>();
    button->on_click.add([this] { ++clicks; });
    bar = rect("Bar", c, {520, 300}, {20, 200})->add_component<ui::Scrollbar>();
    bar->direction = ui::SlideDirection::bottom_to_top;
    scroll->content = content;
    scroll->horizontal = false;
    scroll->vertical_scrollbar = bar;
    step();
  }
  ui::ScrollRect* scroll = nullptr;
  ui::UiRect* content = nullptr;
  ui::Scrollbar* bar = nullptr;
  ui::Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ScrollTest, BarValueScrollsTheContentAndDraggingMovesTheBar) {
  EXPECT_NEAR(scroll->vertical_normalized_position(), 1.0f, 1e-4f) << "the list starts at its top";
  EXPECT_NEAR(bar->value(), 1.0f, 1e-4f);
  EXPECT_NEAR(bar->size(), 1.0f / 3.0f, 1e-4f);

  // 400 units are hidden; at 0.125 the list's bottom is 50 below the view's
  // (y 200), so the last button spans y 150 … 250, half of it clipped.
  bar->set_value(0.125f);
  EXPECT_NEAR(scroll->vertical_normalized_position(), 0.125f, 1e-4f);
  EXPECT_NEAR(content->anchored_position.y, 350.0f, 1e-3f);
  tap({400, 175});
  EXPECT_EQ(clicks, 0) << "the view clips the button's lower half";
  tap({400, 225});
  EXPECT_EQ(clicks, 1);

  // A drag that starts on the button scrolls instead, up to the list's end.
  press({400, 225});
  for (int y = 245; y <= 345; y += 20) {
    Input::pointer_move(1, {400, float(y)});
    step();
  }
  release({400, 345});
  EXPECT_EQ(clicks, 1) << "a drag is no click";
  EXPECT_FALSE(button->is_pressed());
  EXPECT_NEAR(scroll->vertical_normalized_position(), 0.0f, 1e-4f);
  EXPECT_NEAR(bar->value(), 0.0f, 1e-4f) << "the bar follows the content";

  // What the level list does after a completion, then two wheel notches
  // towards the top (30 units each).
  bar->set_value(0.51f);
  EXPECT_NEAR(content->anchored_position.y, 196.0f, 1e-3f);
  Input::pointer_move(kMousePointer, {400, 300});
  Input::scroll({0, 2});
  step();
  EXPECT_NEAR(content->anchored_position.y, 136.0f, 1e-3f);
  EXPECT_NEAR(bar->value(), 0.66f, 1e-4f);
}

}  // namespace
