// The desktop host's overlays, built from interface objects that survive scene loads: the reward
// break covers the whole screen (and takes every click) with a title, a countdown, a progress
// bar and a skip button; a tip is a dark strip of text near the bottom edge.
#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/data/pref_keys.h"
#include "game/host/desktop_host_screen.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

// Above every canvas of the game's scenes.
constexpr int kBreakSortOrder = 30000;
constexpr int kTipSortOrder = 30001;

struct Words {
  const char* title;
  const char* skip;
};
// The overlay speaks the interface language; Chinese unless English was chosen.
Words words() {
  if (engine::PreferenceStore::get().get_string(prefs::kLang) == prefs::kLangEnglish)
    return {"Reward video", "Skip (no reward)"};
  return {"奖励视频", "跳过（无奖励）"};
}

GameObject* make_canvas(const char* name, int sort_order) {
  GameObject* root = GameObject::create(name);
  auto* canvas = root->add_component<ui::Canvas>();
  canvas->sort_order = sort_order;
  canvas->reference_resolution = {1280.0f, 720.0f};
  canvas->match_width_or_height = 0.5f;
  engine::dont_destroy_on_load(root);
  return root;
}

// A child with its rectangle: anchors meet at `anchor`, `pivot` sits `position` from there.
ui::UiRect* make_rect(GameObject& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 position,
                      Vec2 size, GameObject** out = nullptr) {
  GameObject* o = GameObject::create(name);
  o->transform().set_parent(&parent.transform(), false);
  auto* r = o->add_component<ui::UiRect>();
  r->anchor_min = r->anchor_max = anchor;
  r->pivot = pivot;
  r->anchored_position = position;
  r->size_delta = size;
  if (out) *out = o;
  return r;
}

// A child that covers its parent.
GameObject* make_fill(GameObject& parent, const char* name) {
  GameObject* o = nullptr;
  ui::UiRect* r =
      make_rect(parent, name, {0.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}, &o);
  r->anchor_max = {1.0f, 1.0f};
  return o;
}

ui::Text* add_text(GameObject& o, const std::string& text, float font_size) {
  auto* t = o.add_component<ui::Text>();
  t->text = text;
  t->font_size = font_size;
  t->alignment = ui::TextAlignment::middle_center;
  t->color = {1.0f, 1.0f, 1.0f, 1.0f};
  t->raycast_target = false;
  return t;
}

void destroy_root(engine::Handle<GameObject>& root) {
  if (GameObject* o = root.get()) {
    o->set_active(false);  // gone from the screen this frame, destroyed at its end
    engine::destroy(o);
  }
  root.reset();
}

}  // namespace

void DesktopHostScreen::open_break_overlay() {
  close_break_overlay();
  const Words w = words();
  GameObject* root = make_canvas("DesktopHostRewardBreak", kBreakSortOrder);
  break_overlay_ = root;

  GameObject* shade = make_fill(*root, "Shade");
  shade->add_component<ui::Image>()->color = {0.03f, 0.03f, 0.06f, 0.94f};  // takes the clicks

  GameObject* title = nullptr;
  make_rect(*root, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 120.0f}, {900.0f, 80.0f}, &title);
  add_text(*title, w.title, 44.0f);

  GameObject* count = nullptr;
  make_rect(*root, "Countdown", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 10.0f}, {300.0f, 120.0f},
            &count);
  add_text(*count, "", 96.0f);
  countdown_label_ = count;

  GameObject* track = nullptr;
  make_rect(*root, "Progress", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -90.0f}, {600.0f, 14.0f}, &track);
  auto* track_image = track->add_component<ui::Image>();
  track_image->color = {1.0f, 1.0f, 1.0f, 0.15f};
  track_image->raycast_target = false;
  GameObject* fill = make_fill(*track, "Fill");
  auto* bar = fill->add_component<ui::Image>();
  bar->color = {1.0f, 0.78f, 0.2f, 1.0f};
  bar->image_type = ui::ImageType::filled;
  bar->fill_method = ui::FillMethod::horizontal;
  bar->fill_amount = 0.0f;
  bar->raycast_target = false;
  progress_bar_ = bar;

  GameObject* skip = nullptr;
  make_rect(*root, "Skip", {1.0f, 1.0f}, {1.0f, 1.0f}, {-28.0f, -28.0f}, {260.0f, 64.0f}, &skip);
  skip->add_component<ui::Image>()->color = {0.22f, 0.22f, 0.28f, 1.0f};
  skip->add_component<ui::Button>()->on_click.add(
      [] { DesktopHostScreen::get().skip_reward_break(); });
  add_text(*make_fill(*skip, "Label"), w.skip, 26.0f);
}

void DesktopHostScreen::refresh_break_overlay() {
  if (ui::Image* bar = progress_bar_.get()) {
    const float length = break_.length();
    bar->fill_amount = length > 0.0f ? std::clamp(break_.elapsed() / length, 0.0f, 1.0f) : 1.0f;
  }
  const int left = break_.seconds_left();
  if (left == shown_seconds_) return;
  shown_seconds_ = left;
  if (GameObject* o = countdown_label_.get())
    if (auto* t = o->get_component<ui::Text>()) t->text = std::to_string(left);
}

void DesktopHostScreen::close_break_overlay() {
  destroy_root(break_overlay_);
  countdown_label_.reset();
  progress_bar_.reset();
}

void DesktopHostScreen::open_tip_overlay() {
  GameObject* root = make_canvas("DesktopHostTip", kTipSortOrder);
  tip_overlay_ = root;
  GameObject* box = nullptr;
  make_rect(*root, "Box", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 72.0f}, {760.0f, 64.0f}, &box);
  auto* back = box->add_component<ui::Image>();
  back->color = {0.0f, 0.0f, 0.0f, 0.75f};
  back->raycast_target = false;  // a tip never takes a click meant for the game
  add_text(*make_fill(*box, "Text"), tip_, 24.0f);
}

void DesktopHostScreen::close_tip_overlay() { destroy_root(tip_overlay_); }

}  // namespace game
