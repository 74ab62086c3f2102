#include "engine/ui/focus_navigator.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

// A stick pushed this far counts as a press of its direction.
constexpr float kStickPress = 0.5f;
// Pixels a button must lie beyond the focused one to count as being that way.
constexpr float kAhead = 1.0f;
// Off-axis distance counts this many times over the distance ahead when choosing the next button.
constexpr float kSidewaysWeight = 2.0f;
// Canvas units left between a button scrolled into view and the edge of its view.
constexpr float kScrollMargin = 20.0f;

Vec2 centre(const Selectable& b) {
  const UiRect* r = b.get_component<UiRect>();
  return r ? r->screen_rect().center() : Vec2(0.0f);
}

Selectable* selectable_at_or_above(GameObject* o) {
  for (; o; o = o->parent_object())
    if (Selectable* s = o->get_component<Selectable>(); s && s->is_active_and_enabled()) return s;
  return nullptr;
}

bool is_within(const GameObject* o, const GameObject& root) {
  for (; o; o = o->parent_object())
    if (o == &root) return true;
  return false;
}

}  // namespace

Selectable* FocusNavigator::focused() const { return shown_ ? focus_.get() : nullptr; }

void FocusNavigator::focus(Selectable* target) {
  focus_ = target;
  shown_ = target != nullptr;
  if (target) scroll_into_view(*target);
}

void FocusNavigator::on_disable() {
  focus_.reset();
  shown_ = false;
  held_ = none;
}

bool FocusNavigator::reachable(const Selectable& b) const {
  UiSystem* ui = UiSystem::find();
  const UiRect* r = b.get_component<UiRect>();
  if (!ui || !r || r->screen_rect().empty()) return false;
  // Hit tests take points from the lower-left corner; layouts give them from the top.
  const float height = ui->screen_size().y;
  auto hit = [&](Vec2 top_left_point) {
    return ui->hit_test({top_left_point.x, height - top_left_point.y});
  };
  if (selectable_at_or_above(hit(r->screen_rect().center())) == &b) return true;
  // Scrolled out of its view: it counts while the view itself can be reached.
  const ScrollRect* view = b.game_object().get_component_in_parent<ScrollRect>();
  if (!view || !view->is_active_and_enabled()) return false;
  const UiRect* vr = view->get_component<UiRect>();
  return vr && !vr->screen_rect().empty() &&
         is_within(hit(vr->screen_rect().center()), view->game_object());
}

Selectable* FocusNavigator::first_of(const std::vector<Selectable*>& all) const {
  for (const Handle<Button>& h : first_buttons)
    if (Button* b = h.get();
        b && std::find(all.begin(), all.end(), static_cast<Selectable*>(b)) != all.end())
      return b;
  return all.front();
}

std::vector<Selectable*> FocusNavigator::candidates() const {
  std::vector<GameObject*> roots;
  for (const Handle<GameObject>& p : panels)
    if (GameObject* o = p.get(); o && o->active_in_hierarchy()) roots.push_back(o);
  if (panels.empty()) roots.push_back(&game_object());
  std::vector<Selectable*> out;
  for (GameObject* root : roots)
    for (Selectable* s : root->get_components_in_children<Selectable>())
      if ((component_cast<Button>(s) || component_cast<Dropdown>(s)) && s->is_interactable() &&
          reachable(*s))
        out.push_back(s);
  return out;
}

FocusNavigator::Direction FocusNavigator::direction_pressed() {
  const char* keys[4] = {"up", "down", "left", "right"};
  const GamepadButton pads[4] = {GamepadButton::dpad_up, GamepadButton::dpad_down,
                                 GamepadButton::dpad_left, GamepadButton::dpad_right};
  const float sx = Input::get_gamepad_axis(GamepadAxis::left_x);
  const float sy = Input::get_gamepad_axis(GamepadAxis::left_y);
  const bool stick[4] = {sy >= kStickPress, sy <= -kStickPress, sx <= -kStickPress,
                         sx >= kStickPress};
  Direction pressed = none;
  for (int d = 0; d < 4; ++d) {
    const bool went = Input::get_key_down(keys[d]) || Input::get_gamepad_button_down(pads[d]) ||
                      (stick[d] && !stick_out_[d]);
    stick_out_[d] = stick[d];
    if (went && pressed == none) pressed = Direction(d);
  }
  if (pressed != none) {
    held_ = pressed;
    held_for_ = 0.0f;
    next_repeat_ = kRepeatDelay;
    return pressed;
  }
  // Held: repeat, but only a hold that began here (a key held while riding is not a press).
  if (held_ == none) return none;
  if (!Input::get_key(keys[held_]) && !Input::get_gamepad_button(pads[held_]) && !stick[held_]) {
    held_ = none;
    return none;
  }
  held_for_ += Time::unscaled_delta_time();
  if (held_for_ < next_repeat_) return none;
  next_repeat_ += kRepeatInterval;
  return held_;
}

void FocusNavigator::move(Direction d, const std::vector<Selectable*>& all) {
  Selectable* from = focus_.get();
  if (!from) return;
  if (auto* list = component_cast<Dropdown>(from); list && (d == left || d == right)) {
    list->set_value(list->value() + (d == left ? -1 : 1));
    return;
  }
  const Vec2 c = centre(*from);
  Selectable* best = nullptr;
  float best_score = 0.0f;
  for (Selectable* b : all) {
    if (b == from) continue;
    const Vec2 v = centre(*b) - c;  // y grows downwards
    const float ahead = d == up ? -v.y : d == down ? v.y : d == left ? -v.x : v.x;
    const float side = (d == up || d == down) ? std::fabs(v.x) : std::fabs(v.y);
    if (ahead < kAhead) continue;
    const float score = ahead + kSidewaysWeight * side;
    if (!best || score < best_score) {
      best = b;
      best_score = score;
    }
  }
  if (best) focus(best);
}

void FocusNavigator::scroll_into_view(Selectable& b) const {
  ScrollRect* view = b.game_object().get_component_in_parent<ScrollRect>();
  const UiRect* r = b.get_component<UiRect>();
  if (!view || !r || r->size().x <= 0.0f) return;
  const UiRect* vr = view->viewport ? view->viewport.get() : view->get_component<UiRect>();
  if (!vr) return;
  const ScreenRect in = r->screen_rect(), box = vr->screen_rect();
  const float ppu = in.width / r->size().x;  // pixels per canvas unit here
  if (ppu <= 0.0f) return;
  Vec2 by(0.0f);  // canvas units, y up
  const float margin = kScrollMargin * ppu;
  if (in.x < box.x) by.x = (box.x - in.x + margin) / ppu;
  if (in.x + in.width > box.x + box.width)
    by.x = -(in.x + in.width - box.x - box.width + margin) / ppu;
  if (in.y < box.y) by.y = -(box.y - in.y + margin) / ppu;
  if (in.y + in.height > box.y + box.height)
    by.y = (in.y + in.height - box.y - box.height + margin) / ppu;
  if (by != Vec2(0.0f)) view->scroll_by(by);
}

void FocusNavigator::update() {
  if (Input::capturing()) return;  // the controls panel takes the next press for a binding
  if (Input* in = Input::find(); in && !in->pointer_events().empty()) shown_ = false;

  const Direction d = direction_pressed();
  const bool submit = Input::get_button_down("Submit");
  const bool cancel = Input::get_button_down("Cancel");
  Selectable* current = focus_.get();
  if (d == none && !submit && !cancel && !current && !shown_) return;  // nothing to look at
  // Rectangles as they are now: without a pointer or a window the interface lays out only on
  // request.
  if (UiSystem* ui = UiSystem::find()) ui->update_layout();
  const bool current_ok = current && current->is_interactable() && reachable(*current);
  if (d == none && !submit && !cancel) {
    if (!current_ok && shown_) {
      // The panel changed under the focus: follow to the new one's first button.
      // The player is still on the keys: the ring waits for the next panel if none is up.
      const std::vector<Selectable*> all = candidates();
      focus_.reset();
      if (!all.empty()) focus(first_of(all));
      placed_ = true;
    } else if (current_ok && shown_ && placed_) {
      // A panel sliding in shows its edge first: move on to its chosen first button once that
      // comes into view, unless the player has moved since.
      for (const Handle<Button>& h : first_buttons)
        if (Button* b = h.get(); b && b != current && b->is_interactable() && reachable(*b)) {
          focus(b);
          break;
        } else if (b == current) {
          break;
        }
    }
    return;
  }

  const std::vector<Selectable*> all = candidates();
  if (all.empty()) {  // nothing on show: the keys belong to the game
    held_ = none;
    return;
  }
  if (cancel) {
    for (const Handle<Button>& h : back_buttons)
      if (Button* b = h.get();
          b && std::find(all.begin(), all.end(), static_cast<Selectable*>(b)) != all.end()) {
        b->click({});
        return;
      }
  }
  placed_ = false;
  if (!current_ok || !shown_) {
    if (d != none || submit) focus(current_ok ? current : first_of(all));
    return;
  }
  if (submit) {
    if (auto* list = component_cast<Dropdown>(current)) {
      const int n = int(list->options.size());
      if (n > 0) list->set_value((list->value() + 1) % n);
    } else {
      current->click({});
    }
    return;
  }
  move(d, all);
}

void FocusNavigator::on_gui() {
  Selectable* b = focused();
  UiSystem* ui = UiSystem::find();
  if (!b || !ui || !b->is_active_and_enabled()) return;
  const UiRect* r = b->get_component<UiRect>();
  if (!r || r->screen_rect().empty()) return;
  const ScreenRect s = r->screen_rect();
  const float k = std::max(1.0f, ui->screen_size().y / 720.0f);
  const float w = focus_width * k, pad = w * 0.5f + 2.0f * k;
  const Color c = focus_color;
  ImGui::GetBackgroundDrawList()->AddRect(
      ImVec2(s.x - pad, s.y - pad), ImVec2(s.x + s.width + pad, s.y + s.height + pad),
      ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)), 6.0f * k, 0, w);
}

}  // namespace engine::ui
