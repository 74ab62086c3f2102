#include "engine/input/input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/detail/keys.h"
#include "engine/input/detail/queued.h"
#include "engine/input/input_script.h"

namespace engine {

// Keyboard axes move this many units per second towards their keys' target
// (sensitivity) and back to 0 once released (gravity): the classic 1/3 s ramp.
constexpr float kKeyAxisSensitivity = 3.0f;
constexpr float kKeyAxisGravity = 3.0f;
// Stick readings nearer 0 than this count as centred (worn sticks drift).
constexpr float kStickDeadZone = 0.19f;

struct Input::AxisBinding {
  std::string name;
  std::vector<int> negative, positive;  // key indices
  int stick_axis = 0;                   // 0: x, 1: y
};

struct Input::ButtonBinding {
  std::string name;
  std::vector<int> keys;
  std::vector<GamepadButton> pads;
  std::vector<MouseButton> mice;
};

namespace {

int key(std::string_view name) { return detail::key_index(name); }

const std::vector<std::string>& builtin_axis_names() {
  static const std::vector<std::string> names{"Horizontal", "Vertical"};
  return names;
}

Vec2 apply_dead_zone(Vec2 v) {
  return {std::fabs(v.x) < kStickDeadZone ? 0.0f : v.x,
          std::fabs(v.y) < kStickDeadZone ? 0.0f : v.y};
}

}  // namespace

Input::Input() {
  const int n = detail::key_count();
  key_held_.assign(size_t(n), 0);
  key_down_.assign(size_t(n), 0);
  key_up_.assign(size_t(n), 0);
  axes_.push_back({"Horizontal", {key("left"), key("a")}, {key("right"), key("d")}, 0});
  axes_.push_back({"Vertical", {key("down"), key("s")}, {key("up"), key("w")}, 1});
  axis_values_.assign(axes_.size(), 0.0f);
  buttons_.push_back({"Jump", {key("space")}, {GamepadButton::a}, {}});
  buttons_.push_back({"Submit", {key("return")}, {GamepadButton::a}, {}});
  buttons_.push_back({"Cancel", {key("escape")}, {GamepadButton::b}, {}});
  buttons_.push_back({"Fire1", {key("left ctrl")}, {}, {MouseButton::left}});
}

Input::~Input() {
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  if (controllers_initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Input* Input::find() {
  Runtime* rt = Runtime::current_or_null();
  return rt ? rt->find_system<Input>() : nullptr;
}

Input& Input::instance() { return Runtime::current().system<Input>(); }

bool Input::has_axis(std::string_view name) {
  const auto& names = builtin_axis_names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool Input::has_key(std::string_view name) { return detail::key_index(name) != detail::kNoKey; }

// --- reading ---

void Input::report_once(const std::string& what) const {
  if (reported_.insert(what).second) log::error(what);
}

int Input::key_or_report(std::string_view name) const {
  const int k = detail::key_index(name);
  if (k == detail::kNoKey) report_once("Input: no key is named '" + std::string(name) + "'");
  return k;
}

const Input::AxisBinding* Input::axis_or_report(std::string_view name) const {
  for (const AxisBinding& a : axes_)
    if (a.name == name) return &a;
  report_once("Input: no axis is named '" + std::string(name) + "'");
  return nullptr;
}

const Input::ButtonBinding* Input::button_or_report(std::string_view name) const {
  for (const ButtonBinding& b : buttons_)
    if (b.name == name) return &b;
  report_once("Input: no button is named '" + std::string(name) + "'");
  return nullptr;
}

bool Input::get_key(std::string_view name) {
  const Input* in = find();
  if (!in) return false;
  const int k = in->key_or_report(name);
  return k >= 0 && in->key_held_[size_t(k)];
}

bool Input::get_key_down(std::string_view name) {
  const Input* in = find();
  if (!in) return false;
  const int k = in->key_or_report(name);
  return k >= 0 && in->key_down_[size_t(k)];
}

bool Input::get_key_up(std::string_view name) {
  const Input* in = find();
  if (!in) return false;
  const int k = in->key_or_report(name);
  return k >= 0 && in->key_up_[size_t(k)];
}

bool Input::any_key() {
  const Input* in = find();
  if (!in) return false;
  auto any = [](const auto& range) {
    return std::any_of(std::begin(range), std::end(range), [](uint8_t v) { return v != 0; });
  };
  return any(in->key_held_) || any(in->pad_held_) || any(in->mouse_held_);
}

bool Input::any_key_down() {
  const Input* in = find();
  if (!in) return false;
  auto any = [](const auto& range) {
    return std::any_of(std::begin(range), std::end(range), [](uint8_t v) { return v != 0; });
  };
  return any(in->key_down_) || any(in->pad_down_) || any(in->mouse_down_);
}

Vec2 Input::pad_axes() const {
  Vec2 v = apply_dead_zone(stick_);
  const float dx = float(pad_held_[int(GamepadButton::dpad_right)]) -
                   float(pad_held_[int(GamepadButton::dpad_left)]);
  const float dy = float(pad_held_[int(GamepadButton::dpad_up)]) -
                   float(pad_held_[int(GamepadButton::dpad_down)]);
  if (dx != 0.0f) v.x = dx;
  if (dy != 0.0f) v.y = dy;
  return v;
}

float Input::axis_value(std::string_view name, bool raw) const {
  const AxisBinding* axis = axis_or_report(name);
  if (!axis) return 0.0f;
  if (auto it = overrides_.find(axis->name); it != overrides_.end()) return it->second;
  float keys;
  if (raw) {
    keys = 0.0f;
    for (int k : axis->positive) keys += (k >= 0 && key_held_[size_t(k)]) ? 1.0f : 0.0f;
    keys = std::min(keys, 1.0f);
    float neg = 0.0f;
    for (int k : axis->negative) neg += (k >= 0 && key_held_[size_t(k)]) ? 1.0f : 0.0f;
    keys -= std::min(neg, 1.0f);
  } else {
    keys = axis_values_[size_t(axis - axes_.data())];
  }
  const float stick = pad_axes()[axis->stick_axis];
  return std::fabs(stick) > std::fabs(keys) ? stick : keys;
}

float Input::get_axis(std::string_view name) {
  const Input* in = find();
  return in ? in->axis_value(name, false) : 0.0f;
}

float Input::get_axis_raw(std::string_view name) {
  const Input* in = find();
  return in ? in->axis_value(name, true) : 0.0f;
}

bool Input::get_button(std::string_view name) {
  const Input* in = find();
  if (!in) return false;
  const ButtonBinding* b = in->button_or_report(name);
  if (!b) return false;
  for (int k : b->keys)
    if (k >= 0 && in->key_held_[size_t(k)]) return true;
  for (GamepadButton p : b->pads)
    if (in->pad_held_[int(p)]) return true;
  for (MouseButton m : b->mice)
    if (in->mouse_held_[int(m)]) return true;
  return false;
}

bool Input::get_button_down(std::string_view name) {
  const Input* in = find();
  if (!in) return false;
  const ButtonBinding* b = in->button_or_report(name);
  if (!b) return false;
  for (int k : b->keys)
    if (k >= 0 && in->key_down_[size_t(k)]) return true;
  for (GamepadButton p : b->pads)
    if (in->pad_down_[int(p)]) return true;
  for (MouseButton m : b->mice)
    if (in->mouse_down_[int(m)]) return true;
  return false;
}

bool Input::get_button_up(std::string_view name) {
  const Input* in = find();
  if (!in) return false;
  const ButtonBinding* b = in->button_or_report(name);
  if (!b || get_button(name)) return false;
  for (int k : b->keys)
    if (k >= 0 && in->key_up_[size_t(k)]) return true;
  for (GamepadButton p : b->pads)
    if (in->pad_up_[int(p)]) return true;
  for (MouseButton m : b->mice)
    if (in->mouse_up_[int(m)]) return true;
  return false;
}

bool Input::get_mouse_button(int button) {
  const Input* in = find();
  return in && button >= 0 && button < 3 && in->mouse_held_[button];
}
bool Input::get_mouse_button_down(int button) {
  const Input* in = find();
  return in && button >= 0 && button < 3 && in->mouse_down_[button];
}
bool Input::get_mouse_button_up(int button) {
  const Input* in = find();
  return in && button >= 0 && button < 3 && in->mouse_up_[button];
}

Vec2 Input::mouse_position() {
  const Input* in = find();
  return in ? in->mouse_position_ : Vec2{0.0f};
}

Vec2 Input::mouse_scroll_delta() {
  const Input* in = find();
  return in ? in->scroll_delta_ : Vec2{0.0f};
}

const std::vector<Touch>& Input::touches() {
  static const std::vector<Touch> none;
  const Input* in = find();
  return in ? in->touches_ : none;
}

int Input::touch_count() { return int(touches().size()); }

Touch Input::get_touch(int index) {
  const auto& t = touches();
  if (index < 0 || index >= int(t.size())) return {};
  return t[size_t(index)];
}

bool Input::pointer_held(int id) const {
  for (const Touch& t : touches_)
    if (t.finger_id == id && t.phase != TouchPhase::ended && t.phase != TouchPhase::canceled)
      return true;
  return false;
}

// --- feeding ---

void Input::enqueue(Queued q) { queue_.push_back(std::move(q)); }

void Input::queue_key(std::string_view name, bool down) {
  const int k = key_or_report(name);
  if (k < 0) return;
  Queued q;
  q.kind = Queued::Kind::key;
  q.code = k;
  q.down = down;
  enqueue(std::move(q));
}

void Input::queue_axis(std::string_view axis, std::optional<float> value) {
  if (!axis_or_report(axis)) return;
  Queued q;
  q.kind = value ? Queued::Kind::axis_set : Queued::Kind::axis_clear;
  q.name = std::string(axis);
  q.v.x = value ? clamp(*value, -1.0f, 1.0f) : 0.0f;
  enqueue(std::move(q));
}

void Input::queue_pointer(int pointer, PointerPhase phase, Vec2 position) {
  Queued q;
  q.kind = Queued::Kind::pointer;
  q.code = pointer;
  q.phase = phase;
  q.v = position;
  enqueue(std::move(q));
}

void Input::press_key(std::string_view name) { instance().queue_key(name, true); }
void Input::release_key(std::string_view name) { instance().queue_key(name, false); }
void Input::set_axis_override(std::string_view axis, float value) {
  instance().queue_axis(axis, value);
}
void Input::clear_axis_override(std::string_view axis) {
  instance().queue_axis(axis, std::nullopt);
}
void Input::pointer_down(int pointer, Vec2 position) {
  instance().queue_pointer(pointer, PointerPhase::down, position);
}
void Input::pointer_move(int pointer, Vec2 position) {
  instance().queue_pointer(pointer, PointerPhase::move, position);
}
void Input::pointer_up(int pointer, Vec2 position) {
  instance().queue_pointer(pointer, PointerPhase::up, position);
}

void Input::press_mouse_button(MouseButton button) {
  Queued q;
  q.kind = Queued::Kind::mouse_button;
  q.code = int(button);
  q.down = true;
  instance().enqueue(std::move(q));
}
void Input::release_mouse_button(MouseButton button) {
  Queued q;
  q.kind = Queued::Kind::mouse_button;
  q.code = int(button);
  q.down = false;
  instance().enqueue(std::move(q));
}

void Input::scroll(Vec2 notches) {
  Queued q;
  q.kind = Queued::Kind::scroll;
  q.v = notches;
  instance().enqueue(std::move(q));
}

void Input::set_gamepad_stick(Vec2 value) {
  Queued q;
  q.kind = Queued::Kind::stick;
  q.v = glm::clamp(value, Vec2(-1.0f), Vec2(1.0f));
  instance().enqueue(std::move(q));
}

void Input::press_gamepad_button(GamepadButton button) {
  Queued q;
  q.kind = Queued::Kind::pad_button;
  q.code = int(button);
  q.down = true;
  instance().enqueue(std::move(q));
}
void Input::release_gamepad_button(GamepadButton button) {
  Queued q;
  q.kind = Queued::Kind::pad_button;
  q.code = int(button);
  q.down = false;
  instance().enqueue(std::move(q));
}

void Input::release_all() {
  Queued q;
  q.kind = Queued::Kind::release_all;
  instance().enqueue(std::move(q));
}

// --- sampling ---

void Input::apply_pointer(int pointer, PointerPhase phase, Vec2 position) {
  auto touch = std::find_if(touches_.begin(), touches_.end(),
                            [&](const Touch& t) { return t.finger_id == pointer; });
  const bool held = touch != touches_.end() && touch->phase != TouchPhase::ended &&
                    touch->phase != TouchPhase::canceled;
  if (pointer == kMousePointer) mouse_position_ = position;
  switch (phase) {
    case PointerPhase::down:
      if (held) return;
      if (pointer == kMousePointer) {
        mouse_held_[0] = 1;
        mouse_down_[0] = 1;
      }
      if (touch != touches_.end()) touches_.erase(touch);
      touches_.push_back({pointer, position, Vec2{0.0f}, TouchPhase::began});
      break;
    case PointerPhase::move:
      if (held) {
        touch->delta_position += position - touch->position;
        touch->position = position;
        if (touch->phase != TouchPhase::began) touch->phase = TouchPhase::moved;
      } else if (pointer != kMousePointer) {
        return;  // a finger that is not down has nowhere to move
      }
      break;
    case PointerPhase::up:
      if (!held) return;
      if (pointer == kMousePointer) {
        mouse_held_[0] = 0;
        mouse_up_[0] = 1;
      }
      touch->delta_position += position - touch->position;
      touch->position = position;
      touch->phase = TouchPhase::ended;
      break;
  }
  pointer_events_.push_back({pointer, phase, position});
}

void Input::apply(const Queued& q) {
  switch (q.kind) {
    case Queued::Kind::key: {
      const size_t k = size_t(q.code);
      if (q.down && !key_held_[k]) {
        key_held_[k] = 1;
        key_down_[k] = 1;
      } else if (!q.down && key_held_[k]) {
        key_held_[k] = 0;
        key_up_[k] = 1;
      }
      break;
    }
    case Queued::Kind::mouse_button:
      if (q.code == int(MouseButton::left)) {
        apply_pointer(kMousePointer, q.down ? PointerPhase::down : PointerPhase::up,
                      mouse_position_);
      } else if (q.down && !mouse_held_[q.code]) {
        mouse_held_[q.code] = 1;
        mouse_down_[q.code] = 1;
      } else if (!q.down && mouse_held_[q.code]) {
        mouse_held_[q.code] = 0;
        mouse_up_[q.code] = 1;
      }
      break;
    case Queued::Kind::pad_button:
      if (q.down && !pad_held_[q.code]) {
        pad_held_[q.code] = 1;
        pad_down_[q.code] = 1;
      } else if (!q.down && pad_held_[q.code]) {
        pad_held_[q.code] = 0;
        pad_up_[q.code] = 1;
      }
      break;
    case Queued::Kind::stick:
      if (q.down)
        stick_[q.code] = q.v[q.code];  // one axis from an SDL event
      else
        stick_ = q.v;
      break;
    case Queued::Kind::pointer: apply_pointer(q.code, q.phase, q.v); break;
    case Queued::Kind::scroll: scroll_delta_ += q.v; break;
    case Queued::Kind::axis_set: overrides_[q.name] = q.v.x; break;
    case Queued::Kind::axis_clear: overrides_.erase(q.name); break;
    case Queued::Kind::release_all:
      for (size_t k = 0; k < key_held_.size(); ++k)
        if (key_held_[k]) {
          key_held_[k] = 0;
          key_up_[k] = 1;
        }
      for (int b = 0; b < int(GamepadButton::count); ++b)
        if (pad_held_[b]) {
          pad_held_[b] = 0;
          pad_up_[b] = 1;
        }
      for (int b = 1; b < 3; ++b)
        if (mouse_held_[b]) {
          mouse_held_[b] = 0;
          mouse_up_[b] = 1;
        }
      stick_ = Vec2{0.0f};
      for (const Touch t : touches_)
        if (t.phase != TouchPhase::ended && t.phase != TouchPhase::canceled)
          apply_pointer(t.finger_id, PointerPhase::up, t.position);
      break;
  }
}

void Input::update_axes(float dt) {
  for (size_t i = 0; i < axes_.size(); ++i) {
    const AxisBinding& a = axes_[i];
    float target = 0.0f;
    for (int k : a.positive)
      if (k >= 0 && key_held_[size_t(k)]) target = 1.0f;
    for (int k : a.negative)
      if (k >= 0 && key_held_[size_t(k)]) target -= 1.0f;
    float& v = axis_values_[i];
    if (target == 0.0f) {
      v = move_towards(v, 0.0f, kKeyAxisGravity * dt);
    } else {
      if (v * target < 0.0f) v = 0.0f;  // reversing: start again from the centre
      v = move_towards(v, target, kKeyAxisSensitivity * dt);
    }
  }
}

void Input::begin_frame() {
  std::fill(key_down_.begin(), key_down_.end(), 0);
  std::fill(key_up_.begin(), key_up_.end(), 0);
  std::fill(std::begin(pad_down_), std::end(pad_down_), 0);
  std::fill(std::begin(pad_up_), std::end(pad_up_), 0);
  std::fill(std::begin(mouse_down_), std::end(mouse_down_), 0);
  std::fill(std::begin(mouse_up_), std::end(mouse_up_), 0);
  pointer_events_.clear();
  scroll_delta_ = Vec2{0.0f};
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::stationary;
    t.delta_position = Vec2{0.0f};
  }

  if (player_) {
    const double now = Time::unscaled_time();
    const int64_t frame = Time::frame_count();
    if (!player_->start_time) {
      player_->start_time = now;
      player_->start_frame = frame;
    }
    player_->step(*this, now - *player_->start_time, frame - player_->start_frame);
  }

  std::vector<Queued> batch;
  batch.swap(queue_);
  for (const Queued& q : batch) apply(q);
  update_axes(Time::unscaled_delta_time());
}

// --- scripts ---

void Input::play(InputScript script) {
  player_ = std::make_unique<InputScriptPlayer>(std::move(script));
}

bool Input::script_playing() const { return player_ && !player_->finished(); }

bool Input::play_script_file(const std::string& path) {
  InputScript script;
  std::vector<std::string> errors;
  const bool ok = InputScript::load_file(path, script, errors);
  for (const std::string& e : errors) log::error(e);
  instance().play(std::move(script));
  return ok;
}

}  // namespace engine
