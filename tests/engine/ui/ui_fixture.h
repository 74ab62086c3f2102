#pragma once
// A headless runtime with the interface on an 800 × 600 surface and a canvas
// of the same reference size (one canvas unit is one pixel), and helpers to
// build interface objects and to press the surface as a finger would.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/support/runtime_fixture.h"

namespace ui_test {

inline constexpr float kScreenW = 800.0f;
inline constexpr float kScreenH = 600.0f;

class UiTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    engine::register_ui_components();
    ui().set_headless_screen_size(int(kScreenW), int(kScreenH));
    ui().set_draw_headless(true);  // these tests read what the interface draws
  }

  engine::ui::UiSystem& ui() { return runtime->system<engine::ui::UiSystem>(); }

  static engine::GameObject* canvas(const char* name = "Canvas", int sort_order = 0) {
    auto* o = engine::GameObject::create(name);
    auto* c = o->add_component<engine::ui::Canvas>();
    c->reference_resolution = {kScreenW, kScreenH};
    c->sort_order = sort_order;
    o->add_component<engine::ui::UiRect>();
    return o;
  }

  // A rectangle pinned at `center` (canvas units from the parent's lower-left
  // corner) with this size.
  static engine::GameObject* rect(const char* name, engine::GameObject* parent, engine::Vec2 center,
                                  engine::Vec2 size) {
    auto* o = engine::GameObject::create(name);
    o->transform().set_parent(&parent->transform(), false);
    auto* r = o->add_component<engine::ui::UiRect>();
    r->anchor_min = r->anchor_max = {0.0f, 0.0f};
    r->anchored_position = center;
    r->size_delta = size;
    return o;
  }

  // Surface points as Input takes them: pixels from the lower-left corner.
  void press(engine::Vec2 at, int finger = 1) {
    engine::Input::pointer_down(finger, at);
    step();
  }
  void release(engine::Vec2 at, int finger = 1) {
    engine::Input::pointer_up(finger, at);
    step();
  }
  void tap(engine::Vec2 at, int finger = 1) {
    press(at, finger);
    release(at, finger);
  }
};

}  // namespace ui_test
