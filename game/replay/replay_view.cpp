/*
 * open() lays a canvas with a title and a control strip over the level and fills it in once. The
 * buttons and read_keys() change only the view's own state: pause, speed index, camera view and
 * quit flag. refresh() shows that state and the player's progress, and place_camera() moves the
 * main camera in the views other than chase. The RunPlayer is held by plain pointer, so it must
 * outlive the calls made here.
 */
#include "game/replay/replay_view.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/data/best_times.h"
#include "game/level/game_manager.h"
#include "game/replay/run_player.h"
#include "game/riding/bike_control.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;

constexpr int kSortOrder = 26000;  // above the level's canvases and the publisher's panels
// The game's dialogue colours: the panel, the green, blue and grey buttons.
constexpr engine::Color kPanel{0.1f, 0.13f, 0.2f, 0.92f};
constexpr engine::Color kGreen{0.18f, 0.68f, 0.3f, 1.0f};
constexpr engine::Color kBlue{0.16f, 0.5f, 0.92f, 1.0f};
constexpr engine::Color kGrey{0.38f, 0.4f, 0.46f, 1.0f};
constexpr engine::Color kGold{1.0f, 0.86f, 0.25f, 1.0f};

// Trackside spots: this far ahead of the bike and off to its side, given up once the bike is
// this far past them.
constexpr float kSpotAhead = 28.0f;             // m
constexpr float kSpotSide = 7.0f;               // m
constexpr float kSpotHeight = 2.5f;             // m
constexpr float kSpotGiveUp = 32.0f;            // m
constexpr Vec3 kOverhead{0.0f, 14.0f, -10.0f};  // m from the bike, in its heading

// Both anchors are the same point, so `position` is the offset of the rectangle's centre from that
// point of the parent and `size` is its full size. The title, anchored at the top middle with y =
// -96, has its centre 96 units below the top edge.
ui::UiRect* make_rect(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                      GameObject** out) {
  GameObject* o = GameObject::create(name);
  o->transform().set_parent(&parent.transform(), false);
  auto* r = o->add_component<ui::UiRect>();
  r->anchor_min = r->anchor_max = anchor;
  r->pivot = {0.5f, 0.5f};
  r->anchored_position = position;
  r->size_delta = size;
  *out = o;
  return r;
}

// Anchored to the parent's corners with no extra size, the label fills its parent. It takes no
// pointer hits, so a click on a button's text reaches the button.
ui::Text* add_label(GameObject& parent, const std::string& text, float font_size,
                    engine::Color color = {1.0f, 1.0f, 1.0f, 1.0f}) {
  GameObject* o = GameObject::create("Label");
  o->transform().set_parent(&parent.transform(), false);
  auto* r = o->add_component<ui::UiRect>();
  r->anchor_min = {0.0f, 0.0f};
  r->anchor_max = {1.0f, 1.0f};
  r->size_delta = {0.0f, 0.0f};
  auto* t = o->add_component<ui::Text>();
  t->text = text;
  t->font_size = font_size;
  t->alignment = ui::TextAlignment::middle_center;
  t->color = color;
  t->raycast_target = false;
  return t;
}

// `label` may be null; it is filled in for buttons whose text changes later.
ui::Image* add_button(GameObject& panel, const char* name, Vec2 at, Vec2 size, engine::Color color,
                      const std::string& text, std::function<void()> action, ui::Text** label) {
  GameObject* o = nullptr;
  make_rect(panel, name, {0.5f, 0.5f}, at, size, &o);
  auto* image = o->add_component<ui::Image>();
  image->color = color;
  image->corner_radius = 12.0f;
  image->outline_color = {1.0f, 1.0f, 1.0f, 0.16f};
  auto* button = o->add_component<ui::Button>();
  button->on_click.add(std::move(action));
  ui::Text* t = add_label(*o, text, 22.0f);
  if (label) *label = t;
  return image;
}

// Below 1 two significant digits are kept, so 0.25 reads "0.25×"; from 1 up the speed is rounded
// to a whole number, so 2 reads "2×" and a 1.5 could not be told from it.
std::string speed_text(float s) {
  char buf[16];
  std::snprintf(buf, sizeof buf, s < 1.0f ? "%.2g×" : "%.0f×", double(s));
  return buf;
}

const char* view_text(ReplayView::View v) {
  switch (v) {
    case ReplayView::View::chase: return "View: chase";
    case ReplayView::View::trackside: return "View: trackside";
    case ReplayView::View::overhead: return "View: overhead";
  }
  return "";
}

}  // namespace

ReplayView& ReplayView::open(RunPlayer& player) {
  GameObject* root = GameObject::create("ReplayControls");
  auto* canvas = root->add_component<ui::Canvas>();
  canvas->sort_order = kSortOrder;
  // The positions and sizes in build() are in units of this 1280 by 720 layout.
  canvas->reference_resolution = {1280.0f, 720.0f};
  canvas->match_width_or_height = 0.5f;
  auto* view = root->add_component<ReplayView>();
  view->player_ = &player;
  // Needs player_ and the labels set: refresh() reads the player at once and writes the texts that
  // build() leaves empty.
  view->build();
  view->refresh();
  return *view;
}

void ReplayView::build() {
  GameObject* title = nullptr;
  make_rect(game_object(), "Title", {0.5f, 1.0f}, {0.0f, -96.0f}, {760.0f, 44.0f}, &title);
  auto* back = title->add_component<ui::Image>();
  back->color = kPanel;
  back->corner_radius = 22.0f;
  back->raycast_target = false;
  title_label_ = add_label(*title, "", 22.0f, kGold);

  GameObject* bar = nullptr;
  make_rect(game_object(), "Bar", {0.5f, 0.0f}, {0.0f, 52.0f}, {900.0f, 72.0f}, &bar);
  auto* panel = bar->add_component<ui::Image>();
  panel->color = kPanel;
  panel->corner_radius = 22.0f;
  panel->shadow_color = {0.0f, 0.0f, 0.0f, 0.45f};
  panel->shadow_offset = {0.0f, 6.0f};
  panel->shadow_blur = 14.0f;

  // Used for both changing buttons: add_button() overwrites it, so each label is stored before the
  // next call.
  ui::Text* t = nullptr;
  add_button(
      *bar, "Pause", {-370.0f, 0.0f}, {130.0f, 52.0f}, kGreen, "Pause", [this] { toggle_pause(); },
      &t);
  pause_label_ = t;
  // The centres run from -235 to 53 in steps of 72, which leaves 8 units between buttons 64 wide.
  // The five is repeated in refresh(); kSpeeds and speed_buttons_ must hold at least that many.
  for (int i = 0; i < 5; ++i) {
    // The step is worked out at the click, not here: with speed 1 in use, button 4 asks for 3
    // steps and lands on 4.
    speed_buttons_[i] = add_button(
        *bar, "Speed", {-235.0f + 72.0f * float(i), 0.0f}, {64.0f, 52.0f}, kGrey,
        speed_text(kSpeeds[i]), [this, i] { change_speed(i - speed_index_); }, nullptr);
  }
  add_button(
      *bar, "View", {195.0f, 0.0f}, {190.0f, 52.0f}, kBlue, "", [this] { next_view(); }, &t);
  view_label_ = t;
  GameObject* clock = nullptr;
  make_rect(*bar, "Clock", {0.5f, 0.5f}, {370.0f, 0.0f}, {140.0f, 52.0f}, &clock);
  clock_label_ = add_label(*clock, "", 22.0f);
}

void ReplayView::toggle_pause() { paused_ = !paused_; }

void ReplayView::change_speed(int steps) {
  // Stops at the slowest and fastest entries instead of wrapping round.
  speed_index_ = std::clamp(speed_index_ + steps, 0, int(std::size(kSpeeds)) - 1);
}

void ReplayView::next_view() {
  // Goes through the values 0, 1, 2 and back to 0, so the 3 has to follow the number of views.
  view_ = View((int(view_) + 1) % 3);
  // Makes the trackside view pick a fresh spot near the bike instead of returning to one left far
  // behind.
  have_spot_ = false;
}

void ReplayView::read_keys() {
  using engine::Input;
  if (Input::get_key_down("space")) toggle_pause();
  if (Input::get_key_down("up") || Input::get_key_down("page up")) change_speed(1);
  if (Input::get_key_down("down") || Input::get_key_down("page down")) change_speed(-1);
  if (Input::get_key_down("c")) next_view();
  // Only raises the flag; the view and the replay stay as they are here.
  if (Input::get_key_down("escape")) quit_ = true;
}

void ReplayView::refresh() {
  const RunFile& run = player_->run();
  // The level's riding controls do nothing in a replay: the replay's own strip stands for them.
  if (Game_Manager* gm = Game_Manager::instance.get())
    if (GameObject* hud = gm->gamePlayDialogue.get()) hud->set_active(false);
  if (ui::Text* t = title_label_.get()) {
    std::string line = "Replay  " + run.level + "  bike " + std::to_string(run.bike) + "  " +
                       format_run_time(run.time);
    // The verdict is shown only when no frame is left to play.
    if (!player_->has_next_frame()) {
      const ReplayVerdict& v = player_->verdict();
      line += v.genuine ? "  genuine: every checksum matches" : "  NOT genuine";
    }
    t->text = line;
  }
  if (ui::Text* t = pause_label_.get()) t->text = paused_ ? "Play" : "Pause";
  if (ui::Text* t = view_label_.get()) t->text = view_text(view_);
  for (int i = 0; i < 5; ++i)
    if (ui::Image* b = speed_buttons_[i].get()) b->color = i == speed_index_ ? kGold : kGrey;
  if (ui::Text* t = clock_label_.get()) {
    const uint32_t frame = player_->frames_played();
    float seconds = 0.0f;
    // Once the frames have run out, the clock shows the replay's own time if it finished,
    // otherwise the time stored in the run. Before that it counts game time from the run's start,
    // and stays at zero until the frames played exceed start_frame.
    if (!player_->has_next_frame())
      seconds = player_->verdict().finished ? player_->verdict().time : run.time;
    else if (frame > run.start_frame)
      seconds = engine::Time::time() - player_->run_start_time();
    t->text = format_run_time(std::max(0.0f, seconds));
  }
}

void ReplayView::place_camera() {
  // The chase view leaves the camera's transform untouched.
  if (view_ == View::chase) return;
  const BikeControl* bike = player_->bike();
  GameObject* camera = GameObject::find_with_tag("MainCamera");
  if (!bike || !camera) return;
  const engine::Transform& b = bike->transform();
  Vec3 forward = b.forward();
  // Only the level heading counts, so the camera does not swing when the bike pitches. A bike
  // pointing almost straight up or down has next to no level heading; world +z then stands in, as
  // normalizing a zero vector would give no usable direction.
  forward.y = 0.0f;
  forward = glm::length(forward) > 0.01f ? glm::normalize(forward) : Vec3{0.0f, 0.0f, 1.0f};
  const Vec3 target = b.position() + Vec3{0.0f, 0.8f, 0.0f};
  Vec3 eye;
  if (view_ == View::overhead) {
    // kOverhead.z is negative: the eye is 10 m behind the bike and 14 m above it.
    eye = b.position() + forward * kOverhead.z + Vec3{0.0f, kOverhead.y, 0.0f};
  } else {
    // At a right angle to the heading and level: heading +z gives +x.
    const Vec3 side = glm::normalize(glm::cross(Vec3{0.0f, 1.0f, 0.0f}, forward));
    // The spot stays put while the bike rides past, until it is over 32 m away or more than 16 m
    // behind along the heading, which a turn can also bring about. A new spot is about 29 m off
    // (28 ahead, 7 aside, 2.5 up). That has to stay under kSpotGiveUp, or the spot would be
    // replaced on every call and the camera would travel with the bike.
    if (!have_spot_ || glm::length(spot_ - b.position()) > kSpotGiveUp ||
        glm::dot(spot_ - b.position(), forward) < -kSpotGiveUp * 0.5f) {
      spot_ =
          b.position() + forward * kSpotAhead + side * kSpotSide + Vec3{0.0f, kSpotHeight, 0.0f};
      have_spot_ = true;
    }
    eye = spot_;
  }
  camera->transform().set_position_and_rotation(eye, engine::look_rotation(target - eye));
}

}  // namespace game
