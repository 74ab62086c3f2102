/*
 * Turns queued input changes into per-frame state and answers questions about keys, buttons, axes,
 * touches and the mouse from it. Feeders append to queue_; begin_frame clears the previous frame's
 * edges, steps a script if one is set, applies the queue in order and then ramps the keyboard
 * axes. Most named inputs go through actions, whose key names are resolved to table indices when
 * bindings are loaded or changed. Binding changes and the capture of a control for rebinding are
 * requested directly, without the queue, though a capture is completed by a queued change. Static
 * readers return a neutral value when no Input exists.
 */
#include "engine/input/input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/detail/keys.h"
#include "engine/input/detail/queued.h"
#include "engine/input/input_script.h"
#include "engine/platform/preferences.h"

namespace engine {

// Keyboard axes move this many units per second towards their keys' target
// (sensitivity) and back to 0 once released (gravity): the classic 1/3 s ramp.
constexpr float kKeyAxisSensitivity = 3.0f;
// At 60 frames a second a step is 0.05, so a full axis needs about 20 frames to return.
constexpr float kKeyAxisGravity = 3.0f;
// Stick readings nearer 0 than this count as centred (worn sticks drift).
constexpr float kStickDeadZone = 0.19f;

// Triggers rest near 0 but rarely at exactly 0.
constexpr float kTriggerDeadZone = 0.1f;
// A trigger or stick direction bound to an action holds it from half-way.
constexpr float kAnalogPress = 0.5f;

// A named axis: the actions at its two ends (indices into the bindings table).
struct Input::AxisBinding {
  std::string name;
  // The axis value is the positive action minus the negative one. resolved() does not check the
  // index, so an axis must name two existing actions.
  int negative = -1, positive = -1;
};

// A named button: fixed keys and pad and mouse buttons, or an action.
struct Input::ButtonBinding {
  std::string name;
  std::vector<int> keys;
  std::vector<GamepadButton> pads;
  std::vector<MouseButton> mice;
  // When this is 0 or more the three lists above are ignored and the action's bindings decide.
  int action = -1;
};

namespace {

int key(std::string_view name) { return detail::key_index(name); }

// has_axis answers from this list without needing an Input, so it has to match the axes that the
// constructor creates.
const std::vector<std::string>& builtin_axis_names() {
  static const std::vector<std::string> names{"Horizontal", "Vertical"};
  return names;
}

// Reads one direction of a stick axis as 0 to 1. The sign makes the wanted direction positive, and
// the opposite half drops below the dead zone: -0.6 gives 0.6 with sign -1 and 0 with sign 1. The
// result is not rescaled, so it jumps from 0 to 0.19 at the edge of the zone.
float stick_half(float v, float sign) {
  const float x = v * sign;
  return x < kStickDeadZone ? 0.0f : std::min(x, 1.0f);
}

// Pad controls a … right_stick_click are the gamepad's buttons, in GamepadButton's order.
static_assert(int(PadControl::right_stick_click) - int(PadControl::a) ==
              int(GamepadButton::right_stick));
// For these controls the index into the pad button arrays is the control minus PadControl::a: x is
// 3 and a is 1, so x uses entry 2.
bool is_pad_button(PadControl c) {
  return c >= PadControl::a && c <= PadControl::right_stick_click;
}

// The index in the default table also serves player_actions_ and default_actions_, because loading
// and rebinding change slots without adding, dropping or reordering actions.
int action_slot(std::string_view name) {
  const auto& actions = Bindings::defaults().actions();
  for (size_t i = 0; i < actions.size(); ++i)
    if (actions[i].name == name) return int(i);
  return -1;
}

}  // namespace

// The key arrays are sized once, since the key table does not grow. The player's file is not read
// here but at the first use of the bindings.
Input::Input() {
  const int n = detail::key_count();
  key_held_.assign(size_t(n), 0);
  key_down_.assign(size_t(n), 0);
  key_up_.assign(size_t(n), 0);
  // The order is name, negative end, positive end.
  axes_.push_back({"Horizontal", action_slot("steer_left"), action_slot("steer_right")});
  axes_.push_back({"Vertical", action_slot("brake"), action_slot("throttle")});
  axis_values_.assign(axes_.size(), 0.0f);
  buttons_.push_back({"Jump", {}, {}, {}, action_slot("hand_brake")});
  // Submit, Cancel and Fire1 leave action at -1 and use fixed controls, so rebinding does not move
  // them.
  buttons_.push_back({"Submit", {key("return")}, {GamepadButton::a}, {}});
  buttons_.push_back({"Cancel", {key("escape")}, {GamepadButton::b}, {}});
  buttons_.push_back({"Fire1", {key("left ctrl")}, {}, {MouseButton::left}});
  // Every action also reads as a button by its own name.
  const auto& actions = Bindings::defaults().actions();
  for (size_t i = 0; i < actions.size(); ++i)
    buttons_.push_back({actions[i].name, {}, {}, {}, int(i)});
  bindings_ = Bindings::defaults();
  resolve_bindings();
  // Copied while player_actions_ still holds the defaults; after the player's file is loaded,
  // scripted runs would otherwise follow the player's keys.
  default_actions_ = player_actions_;
}

// Controllers are closed before their subsystem is shut down. SDL counts subsystem starts, so the
// quit must pair with a start made by this object.
Input::~Input() {
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  if (controllers_initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The tolerant way in for readers, which treat null as no input. Feeders and rebinding use
// instance() instead.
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
  // Readers are typically polled each frame, so a misspelt name would flood the log without the
  // set of texts already reported.
  if (reported_.insert(what).second) log::error(what);
}

// An unknown name yields kNoKey, which is -1; callers test for k >= 0 before indexing.
int Input::key_or_report(std::string_view name) const {
  const int k = detail::key_index(name);
  if (k == detail::kNoKey) report_once("Input: no key is named '" + std::string(name) + "'");
  return k;
}

// Must return the element inside axes_ and not a copy, because axis_value derives the index of the
// ramped value from its address.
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

// Down and up marks last for one frame. A press and release applied in the same frame set both
// marks while the key already reads as not held, so a quick tap is still seen here.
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

// Counts keys, pad buttons and mouse buttons; sticks, triggers and finger touches do not take
// part.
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

// Gives the strength of a control from 0 to 1. The axis values are a parameter so that the same
// rule can be applied to this frame's, the previous frame's or a trial set; pad buttons ignore it
// and read pad_held_.
float Input::pad_value(PadControl c, const float* axes) const {
  using P = PadControl;
  switch (c) {
    case P::none:
    case P::count: return 0.0f;
    case P::left_trigger:
    case P::right_trigger: {
      const float v =
          axes[int(c == P::left_trigger ? GamepadAxis::left_trigger : GamepadAxis::right_trigger)];
      // Like the sticks, a trigger past its dead zone keeps its value unscaled.
      return v < kTriggerDeadZone ? 0.0f : std::min(v, 1.0f);
    }
    case P::left_stick_left: return stick_half(axes[int(GamepadAxis::left_x)], -1.0f);
    case P::left_stick_right: return stick_half(axes[int(GamepadAxis::left_x)], 1.0f);
    // Stored stick values have up as positive, whereas SDL itself reports up as negative.
    case P::left_stick_up: return stick_half(axes[int(GamepadAxis::left_y)], 1.0f);
    case P::left_stick_down: return stick_half(axes[int(GamepadAxis::left_y)], -1.0f);
    case P::right_stick_left: return stick_half(axes[int(GamepadAxis::right_x)], -1.0f);
    case P::right_stick_right: return stick_half(axes[int(GamepadAxis::right_x)], 1.0f);
    case P::right_stick_up: return stick_half(axes[int(GamepadAxis::right_y)], 1.0f);
    case P::right_stick_down: return stick_half(axes[int(GamepadAxis::right_y)], -1.0f);
    default:
      // The buttons come first in both lists, in the same order.
      return pad_held_[int(c) - int(P::a)] ? 1.0f : 0.0f;
  }
}

int Input::action_index(std::string_view name) const { return action_slot(name); }

// The choice depends on whether a player exists, not on whether its script is still running. The
// first call may load the bindings file. The index must be valid, since it is not checked.
const Input::ResolvedAction& Input::resolved(int action) const {
  ensure_bindings();
  // A scripted run plays what was recorded with the default keys.
  return (player_ ? default_actions_ : player_actions_)[size_t(action)];
}

// Takes the stronger of the two slots, so two bound controls do not add up.
float Input::action_pad_value(int action) const {
  float v = 0.0f;
  for (PadControl p : resolved(action).pads) v = std::max(v, pad_value(p, pad_axis_));
  return v;
}

// A trigger at 0.45 does not hold the action, although an axis built on the same action already
// reports 0.45.
bool Input::action_held(int action) const {
  for (int k : resolved(action).keys)
    if (k >= 0 && key_held_[size_t(k)]) return true;
  return action_pad_value(action) >= kAnalogPress;
}

// A fresh press on one control counts even while another control of the action is held. Buttons
// have recorded edges; for triggers and stick directions the edge comes from comparing this
// frame's axes with the previous frame's: 0.4 then 0.6 is a press, 0.6 then 0.8 is not.
bool Input::action_down(int action) const {
  for (int k : resolved(action).keys)
    if (k >= 0 && key_down_[size_t(k)]) return true;
  for (PadControl p : resolved(action).pads) {
    if (is_pad_button(p)) {
      if (pad_down_[int(p) - int(PadControl::a)]) return true;
    } else if (p != PadControl::none && pad_value(p, pad_axis_) >= kAnalogPress &&
               pad_value(p, pad_axis_before_) < kAnalogPress) {
      return true;
    }
  }
  return false;
}

bool Input::action_up(int action) const {
  // With "up" and "w" both held, letting go of one is no release of the throttle until the other
  // is up too.
  if (action_held(action)) return false;
  for (int k : resolved(action).keys)
    if (k >= 0 && key_up_[size_t(k)]) return true;
  for (PadControl p : resolved(action).pads) {
    if (is_pad_button(p)) {
      if (pad_up_[int(p) - int(PadControl::a)]) return true;
    } else if (p != PadControl::none && pad_value(p, pad_axis_before_) >= kAnalogPress) {
      // The action is known not to be held now, so having been past half-way in the previous frame
      // is enough.
      return true;
    }
  }
  return false;
}

// An override wins outright. Otherwise the keyboard and pad values are compared by size and the
// larger is returned with its sign: keys at 1 against a stick at -0.4 give 1. The keys win a tie.
float Input::axis_value(std::string_view name, bool raw) const {
  const AxisBinding* axis = axis_or_report(name);
  if (!axis) return 0.0f;
  // Overrides apply to raw and smoothed reads alike, without a ramp.
  if (auto it = overrides_.find(axis->name); it != overrides_.end()) return it->second;
  float keys;
  if (raw) {
    // Raw reads skip the ramp: the keys give -1, 0 or 1 at once, and both ends held together
    // cancel to 0.
    auto any_held = [this](int action) {
      for (int k : resolved(action).keys)
        if (k >= 0 && key_held_[size_t(k)]) return 1.0f;
      return 0.0f;
    };
    keys = any_held(axis->positive) - any_held(axis->negative);
  } else {
    // axis points into axes_, so the difference is its index, and axis_values_ runs parallel to
    // that vector.
    keys = axis_values_[size_t(axis - axes_.data())];
  }
  // The pad is not ramped: a d-pad press gives a full 1 or -1 in the frame it is applied.
  const float pad = action_pad_value(axis->positive) - action_pad_value(axis->negative);
  return std::fabs(pad) > std::fabs(keys) ? pad : keys;
}

float Input::get_axis(std::string_view name) {
  const Input* in = find();
  return in ? in->axis_value(name, false) : 0.0f;
}

// Returns the value as stored, without the dead zones that actions and named axes apply.
float Input::get_gamepad_axis(GamepadAxis axis) {
  const Input* in = find();
  return in && axis < GamepadAxis::count ? in->pad_axis_[int(axis)] : 0.0f;
}

bool Input::get_gamepad_button(GamepadButton button) {
  const Input* in = find();
  return in && button < GamepadButton::count && in->pad_held_[int(button)];
}

bool Input::get_gamepad_button_down(GamepadButton button) {
  const Input* in = find();
  return in && button < GamepadButton::count && in->pad_down_[int(button)];
}

float Input::get_axis_raw(std::string_view name) {
  const Input* in = find();
  return in ? in->axis_value(name, true) : 0.0f;
}

// A button backed by an action is decided by its bindings alone; for the others one held control
// from the three lists is enough.
bool Input::get_button(std::string_view name) {
  const Input* in = find();
  if (!in) return false;
  const ButtonBinding* b = in->button_or_report(name);
  if (!b) return false;
  if (b->action >= 0) return in->action_held(b->action);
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
  if (b->action >= 0) return in->action_down(b->action);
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
  // A button with several controls is up only when none of them still holds it; the up marks alone
  // would report a release as soon as one was let go.
  if (!b || get_button(name)) return false;
  if (b->action >= 0) return in->action_up(b->action);
  for (int k : b->keys)
    if (k >= 0 && in->key_up_[size_t(k)]) return true;
  for (GamepadButton p : b->pads)
    if (in->pad_up_[int(p)]) return true;
  for (MouseButton m : b->mice)
    if (in->mouse_up_[int(m)]) return true;
  return false;
}

// Numbers outside 0 to 2 read as not pressed instead of indexing past the array.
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

// Refers to the live list, which begin_frame changes, so a caller should not keep it across
// frames. The mouse appears here as the pointer kMousePointer while its left button is held. The
// static empty list gives the reference something to bind to without an Input.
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

// An ended touch stays in the list until the next begin_frame, so finding the id is not enough.
bool Input::pointer_held(int id) const {
  for (const Touch& t : touches_)
    if (t.finger_id == id && t.phase != TouchPhase::ended && t.phase != TouchPhase::canceled)
      return true;
  return false;
}

// --- feeding ---

void Input::enqueue(Queued q) { queue_.push_back(std::move(q)); }

// The name is resolved on queueing, so a misspelt key is reported here and nothing enters the
// queue.
void Input::queue_key(std::string_view name, bool down) {
  const int k = key_or_report(name);
  if (k < 0) return;
  Queued q;
  q.kind = Queued::Kind::key;
  q.code = k;
  q.down = down;
  enqueue(std::move(q));
}

// An empty value removes the override; a given one is limited to -1 to 1, so 1.5 is stored as 1.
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

// The static feeders address the current runtime's Input and, like other queued changes, show up
// once begin_frame has applied them.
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
  set_gamepad_axis(GamepadAxis::left_x, value.x);
  set_gamepad_axis(GamepadAxis::left_y, value.y);
}

void Input::set_gamepad_axis(GamepadAxis axis, float value) {
  Queued q;
  q.kind = Queued::Kind::pad_axis;
  q.code = int(axis);
  const bool trigger = axis == GamepadAxis::left_trigger || axis == GamepadAxis::right_trigger;
  // A trigger has no negative half, so -0.3 becomes 0 for it but stays -0.3 for a stick.
  q.v.x = clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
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

// Goes to the back of the queue, so presses queued before it are applied first and still show a
// down mark in that frame.
void Input::release_all() {
  Queued q;
  q.kind = Queued::Kind::release_all;
  instance().enqueue(std::move(q));
}

// --- sampling ---

void Input::apply_pointer(int pointer, PointerPhase phase, Vec2 position) {
  auto touch = std::find_if(touches_.begin(), touches_.end(),
                            [&](const Touch& t) { return t.finger_id == pointer; });
  // A touch that ended earlier in this frame is still listed, hence the check of its phase.
  const bool held = touch != touches_.end() && touch->phase != TouchPhase::ended &&
                    touch->phase != TouchPhase::canceled;
  // The mouse has a position with its button up, so this is updated before the checks below can
  // return.
  if (pointer == kMousePointer) mouse_position_ = position;
  switch (phase) {
    case PointerPhase::down:
      // A repeated down is dropped without a second pointer event.
      if (held) return;
      if (pointer == kMousePointer) {
        mouse_held_[0] = 1;
        mouse_down_[0] = 1;
      }
      // When a pointer goes up and down again within one frame, the new touch replaces the ended
      // one so that an id is listed once. pointer_events_ still records both changes.
      if (touch != touches_.end()) touches_.erase(touch);
      touches_.push_back({pointer, position, Vec2{0.0f}, TouchPhase::began});
      break;
    case PointerPhase::move:
      if (held) {
        // Several moves in one frame add up: from 10 to 13 and then to 18 leaves a delta of 8.
        touch->delta_position += position - touch->position;
        touch->position = position;
        // A touch that began in this frame keeps that phase even if it also moved, otherwise
        // readers would miss its start.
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
      // The up may arrive at a new position, so the last stretch is added to the delta too.
      touch->delta_position += position - touch->position;
      touch->position = position;
      touch->phase = TouchPhase::ended;
      break;
  }
  // Reached only by accepted changes, which include mouse moves made with the button up.
  pointer_events_.push_back({pointer, phase, position});
}

// Carries out one queued change. Buttons and keys react only when the change differs from the held
// state, so a repeated down from a key kept pressed makes no new down mark.
void Input::apply(const Queued& q) {
  switch (q.kind) {
    case Queued::Kind::key: {
      const size_t k = size_t(q.code);
      // While listening, the press becomes the captured control and is not marked as held. The
      // game therefore does not react to it, and the later release finds nothing to undo.
      if (q.down && !key_held_[k] && capture_ == Capture::listening) {
        captured_ = {std::string(detail::key_name(q.code)), PadControl::none};
        capture_ = Capture::done;
      } else if (q.down && !key_held_[k]) {
        key_held_[k] = 1;
        key_down_[k] = 1;
      } else if (!q.down && key_held_[k]) {
        key_held_[k] = 0;
        key_up_[k] = 1;
      }
      break;
    }
    case Queued::Kind::mouse_button:
      // The left button takes the pointer path at the last known position, so it produces a touch
      // and a pointer event besides the mouse state.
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
      if (q.down && !pad_held_[q.code] && capture_ == Capture::listening) {
        // Reverses the index rule of is_pad_button: button 2 plus a at 1 gives control 3, which is
        // x.
        captured_ = {"", PadControl(q.code + int(PadControl::a))};
        capture_ = Capture::done;
      } else if (q.down && !pad_held_[q.code]) {
        pad_held_[q.code] = 1;
        pad_down_[q.code] = 1;
      } else if (!q.down && pad_held_[q.code]) {
        pad_held_[q.code] = 0;
        pad_up_[q.code] = 1;
      }
      break;
    case Queued::Kind::pad_axis: {
      // Kept because a capture looks for an axis crossing half-way, which the new value alone
      // cannot show.
      const float before = pad_axis_[q.code];
      pad_axis_[q.code] = q.v.x;
      if (capture_ == Capture::listening) capture_axis(GamepadAxis(q.code), before, q.v.x);
      break;
    }
    case Queued::Kind::pointer: apply_pointer(q.code, q.phase, q.v); break;
    case Queued::Kind::scroll: scroll_delta_ += q.v; break;
    case Queued::Kind::axis_set: overrides_[q.name] = q.v.x; break;
    case Queued::Kind::axis_clear: overrides_.erase(q.name); break;
    case Queued::Kind::release_all:
      // Axis overrides survive a release of everything. The keyboard axes are not reset here
      // either; with their keys up, update_axes lets them run back to 0.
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
      // Starts at 1 because the left button is released together with its pointer below.
      for (int b = 1; b < 3; ++b)
        if (mouse_held_[b]) {
          mouse_held_[b] = 0;
          mouse_up_[b] = 1;
        }
      // pad_axis_before_ still holds the previous frame's values, so an action that was held by a
      // trigger reads as released in this frame.
      std::fill(std::begin(pad_axis_), std::end(pad_axis_), 0.0f);
      // An up edits the touch in place and neither adds nor erases entries, so the list can be
      // walked while apply_pointer runs.
      for (const Touch t : touches_)
        if (t.phase != TouchPhase::ended && t.phase != TouchPhase::canceled)
          apply_pointer(t.finger_id, PointerPhase::up, t.position);
      break;
  }
}

// Ramps the keyboard part of the axes towards -1, 0 or 1. With dt at 0.1 a step is 0.3, so a held
// key takes the axis through 0.3, 0.6 and 0.9 to 1. Both ends held aim at 0, like none.
void Input::update_axes(float dt) {
  for (size_t i = 0; i < axes_.size(); ++i) {
    const AxisBinding& a = axes_[i];
    float target = 0.0f;
    for (int k : resolved(a.positive).keys)
      if (k >= 0 && key_held_[size_t(k)]) target = 1.0f;
    // A single flag for both keys, so holding "left" and "a" together subtracts 1 and not 2.
    bool negative = false;
    for (int k : resolved(a.negative).keys) negative = negative || (k >= 0 && key_held_[size_t(k)]);
    if (negative) target -= 1.0f;
    float& v = axis_values_[i];
    if (target == 0.0f) {
      v = move_towards(v, 0.0f, kKeyAxisGravity * dt);
    } else {
      // At 0.8 with the opposite key held and a step of 0.05, the axis reads -0.05 in this frame
      // and not 0.75.
      if (v * target < 0.0f) v = 0.0f;  // reversing: start again from the centre
      v = move_towards(v, target, kKeyAxisSensitivity * dt);
    }
  }
}

// Has to run once per frame before the game reads input. The order matters: old marks are cleared
// and the previous axes saved before new changes are applied, and the ramp comes last so that it
// sees this frame's keys.
void Input::begin_frame() {
  std::fill(key_down_.begin(), key_down_.end(), 0);
  std::fill(key_up_.begin(), key_up_.end(), 0);
  std::fill(std::begin(pad_down_), std::end(pad_down_), 0);
  std::fill(std::begin(pad_up_), std::end(pad_up_), 0);
  std::fill(std::begin(mouse_down_), std::end(mouse_down_), 0);
  std::fill(std::begin(mouse_up_), std::end(mouse_up_), 0);
  pointer_events_.clear();
  scroll_delta_ = Vec2{0.0f};
  // Must precede the queue, since action_down and action_up compare the two sets to find presses
  // of triggers and sticks.
  std::copy(std::begin(pad_axis_), std::end(pad_axis_), std::begin(pad_axis_before_));
  ensure_bindings();
  // These touches have had their one frame of being visible as ended.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled;
  });
  // Surviving touches count as resting until a queued move says otherwise.
  for (Touch& t : touches_) {
    t.phase = TouchPhase::stationary;
    t.delta_position = Vec2{0.0f};
  }

  // The script's clock starts at the first frame in which it is stepped, not when play was called.
  // Stepping comes before the swap below, so what it queues is applied in this same frame.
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
  // Takes the waiting changes out first, so anything queued while they are applied waits for the
  // next frame and does not disturb the loop.
  batch.swap(queue_);
  for (const Queued& q : batch) apply(q);
  // Unscaled time keeps the ramp at its normal speed when game time is slowed or stopped.
  update_axes(Time::unscaled_delta_time());
}

// --- bindings ---

std::string Input::bindings_path() {
  // Replaces the last extension only: prefs.json becomes prefs.controls.json.
  std::filesystem::path p(PreferenceStore::get().path());
  p.replace_extension(".controls.json");
  return p.string();
}

// Loads the bindings at first need. The flag is set before loading, so a failed load is not
// repeated on each read and a nested call returns at once. The cast is there because const readers
// can be the ones to trigger the load.
void Input::ensure_bindings() const {
  if (bindings_loaded_) return;
  bindings_loaded_ = true;
  const_cast<Input*>(this)->load_bindings();
}

// A missing file is the normal first run and stays silent. One that cannot be read is logged and
// left alone, and one with a few bad entries is used with its problems logged.
void Input::load_bindings() {
  bindings_ = Bindings::defaults();
  const std::string file = bindings_path();
  std::string text, error;
  bool missing = false;
  if (!read_regular_file(file, text, error, &missing)) {
    if (!missing) log::error("Controls " + error + "; the default controls are used this run");
  } else {
    std::vector<std::string> problems;
    const bool usable = bindings_.from_json(text, file, problems);
    for (const std::string& p : problems) log::warning("Controls file " + p);
    // from_json has already left the defaults in place. Moving the file away keeps a later save
    // from writing over it.
    if (!usable) {
      const std::string aside = set_file_aside(file);
      log::warning("Controls file " + file + " is damaged; " +
                   (aside.empty() ? "it could not be moved aside" : "kept as " + aside) +
                   ", the default controls are used");
    }
  }
  // Needed on all the paths above, since readers use the resolved indices and not bindings_.
  resolve_bindings();
}

// A failed save is only logged; the new bindings stay in effect for this run.
void Input::save_bindings() const {
  std::string error;
  if (!write_file_atomically(bindings_path(), bindings_.to_json(), error))
    log::error("Controls not saved: " + error);
}

// Rebuilds the whole list in table order, which keeps the action indices valid. Translating names
// here spares the readers a string look-up per key. An empty slot becomes kNoKey, which they skip.
void Input::resolve_bindings() {
  player_actions_.clear();
  for (const Action& a : bindings_.actions()) {
    ResolvedAction r;
    for (int i = 0; i < kBindingSlots; ++i) {
      const std::string& k = a.binding.keys[size_t(i)];
      r.keys[size_t(i)] = k.empty() ? detail::kNoKey : detail::key_index(k);
      r.pads[size_t(i)] = a.binding.pads[size_t(i)];
    }
    player_actions_.push_back(r);
  }
}

const Bindings& Input::bindings() {
  const Input& in = instance();
  in.ensure_bindings();
  return in.bindings_;
}

// Checks everything before changing anything, so false leaves the bindings and the file as they
// were. The change takes effect at once, without the queue. A key already used by another action
// is accepted; binding_conflicts reports it.
bool Input::rebind_key(std::string_view action, int slot, std::string_view key) {
  Input& in = instance();
  in.ensure_bindings();
  Action* a = in.bindings_.find(action);
  if (!a || slot < 0 || slot >= kBindingSlots) {
    in.report_once("Input: no binding slot " + std::to_string(slot) + " of an action named '" +
                   std::string(action) + "'");
    return false;
  }
  // An empty name passes, because it is how a slot is cleared.
  if (!key.empty() && in.key_or_report(key) < 0) return false;
  a->binding.keys[size_t(slot)] = std::string(key);
  in.resolve_bindings();
  in.save_bindings();
  return true;
}

bool Input::rebind_pad(std::string_view action, int slot, PadControl pad) {
  Input& in = instance();
  in.ensure_bindings();
  Action* a = in.bindings_.find(action);
  // count marks the end of the enum and is no control; none is allowed and clears the slot.
  if (!a || slot < 0 || slot >= kBindingSlots || pad == PadControl::count) {
    in.report_once("Input: no binding slot " + std::to_string(slot) + " of an action named '" +
                   std::string(action) + "'");
    return false;
  }
  a->binding.pads[size_t(slot)] = pad;
  in.resolve_bindings();
  in.save_bindings();
  return true;
}

void Input::restore_default_bindings() {
  Input& in = instance();
  // Loading first gives a damaged file the chance to be set aside before the save below replaces
  // it.
  in.ensure_bindings();
  in.bindings_ = Bindings::defaults();
  in.resolve_bindings();
  in.save_bindings();
}

std::vector<BindingConflict> Input::binding_conflicts() { return bindings().conflicts(); }

// --- listening for a binding ---

void Input::capture_next() {
  Input& in = instance();
  // Listening starts at once, but a control is caught when begin_frame next applies a press.
  // Clearing captured_ drops an earlier result.
  in.capture_ = Capture::listening;
  in.captured_ = {};
}

// Also discards a control that was captured but not yet taken.
void Input::cancel_capture() { instance().capture_ = Capture::off; }

bool Input::capturing() {
  const Input* in = find();
  return in && in->capture_ == Capture::listening;
}

// Hands the result over once; a second call finds the state off and returns nothing. A key comes
// with PadControl::none, and a pad control comes with an empty key name.
std::optional<CapturedControl> Input::take_captured() {
  Input* in = find();
  if (!in || in->capture_ != Capture::done) return std::nullopt;
  in->capture_ = Capture::off;
  return in->captured_;
}

// Takes a stick direction or trigger only when it crosses half-way, so one already held when
// listening starts is ignored. With left_x going from 0.2 to -0.7, left_stick_left rises from 0 to
// 0.7 and is captured, while left_stick_right falls to 0.
void Input::capture_axis(GamepadAxis axis, float before, float after) {
  using P = PadControl;
  // The controls that read this axis; the first one pushed past half-way is taken.
  static const std::pair<GamepadAxis, P> readers[] = {
      {GamepadAxis::left_trigger, P::left_trigger}, {GamepadAxis::right_trigger, P::right_trigger},
      {GamepadAxis::left_x, P::left_stick_left},    {GamepadAxis::left_x, P::left_stick_right},
      {GamepadAxis::left_y, P::left_stick_up},      {GamepadAxis::left_y, P::left_stick_down},
      {GamepadAxis::right_x, P::right_stick_left},  {GamepadAxis::right_x, P::right_stick_right},
      {GamepadAxis::right_y, P::right_stick_up},    {GamepadAxis::right_y, P::right_stick_down}};
  // pad_value expects a full set of axes, so two sets are built that differ in this axis alone.
  float was[int(GamepadAxis::count)], now[int(GamepadAxis::count)];
  std::copy(std::begin(pad_axis_), std::end(pad_axis_), std::begin(now));
  std::copy(std::begin(pad_axis_), std::end(pad_axis_), std::begin(was));
  was[int(axis)] = before;
  now[int(axis)] = after;
  for (const auto& [a, control] : readers) {
    if (a != axis) continue;
    if (pad_value(control, now) >= kAnalogPress && pad_value(control, was) < kAnalogPress) {
      captured_ = {"", control};
      capture_ = Capture::done;
      return;
    }
  }
}

// --- scripts ---

void Input::play(InputScript script) {
  // Replaces a script that may still be running. From now on actions use the default bindings.
  player_ = std::make_unique<InputScriptPlayer>(std::move(script));
}

bool Input::script_playing() const { return player_ && !player_->finished(); }

bool Input::play_script_file(const std::string& path) {
  InputScript script;
  std::vector<std::string> errors;
  const bool ok = InputScript::load_file(path, script, errors);
  for (const std::string& e : errors) log::error(e);
  // Played even after errors, with whatever was loaded; the return value tells the caller whether
  // the file was in order.
  instance().play(std::move(script));
  return ok;
}

}  // namespace engine
