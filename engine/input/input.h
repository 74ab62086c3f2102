#pragma once
// Keyboard, mouse, touch and gamepad, sampled once at the start of every frame
// and read by name, the way the game's rules ask for them:
//
//   Input::get_axis("Horizontal")       -1 … 1, ramping like a keyboard axis
//   Input::get_button("Jump")           held this frame
//   Input::get_key_down("escape")       went down this frame (true for one frame)
//
// Key names: "a" … "z", "0" … "9", "[0]" … "[9]" (keypad), "up", "down", "left",
// "right", "left shift", "right shift", "left ctrl", "right ctrl", "left alt",
// "right alt", "page up", "page down", "home", "end", "insert", "delete",
// "escape" (also the phone's back button), "space", "return", "backspace", "tab",
// "f1" … "f15".
//
// Axes: "Horizontal" (the actions "steer_left" and "steer_right": left/right arrows, A/D,
// gamepad left stick and d-pad) and "Vertical" ("brake" and "throttle": down/up arrows, S/W,
// the left and right triggers, d-pad) — see bindings.h for the actions and their defaults. The
// keys move the value towards ±1 at 3 per second and back to 0 at 3 per second when released;
// pressing the opposite way first snaps the value to 0. The pad gives its value directly
// (sticks read 0 inside a dead zone of 0.19, triggers inside 0.1); the axis reports whichever
// source is further from 0. Axis ramps run on real time, so they work while paused.
//
// Buttons: every action by its name ("boost", "gear_up", "pause" …), "Jump" (the action
// "hand_brake": space, gamepad A), and the interface's fixed buttons "Submit" (return, gamepad
// A), "Cancel" (escape, gamepad B), "Fire1" (left ctrl, left mouse button). A trigger or stick
// direction bound to an action counts as held from half-way.
//
// An input script (input_script.h) plays against the default bindings, so a recorded ride
// drives the bike the same way whatever the player has rebound.
//
// Unknown names read as released (0) and are reported once on the log.
//
// Everything that feeds input — SDL events from the window, tests, the scripted
// input of headless runs — goes through one queue that begin_frame() applies in
// order, so every source behaves alike: a key pressed between two frames reads
// as "down" on the next frame only.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/system.h"
#include "engine/input/bindings.h"
#include "engine/input/touch.h"
#include "engine/math/math.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class InputScript;
class InputScriptPlayer;

enum class MouseButton { left = 0, right = 1, middle = 2 };
enum class GamepadButton {
  a,
  b,
  x,
  y,
  back,
  start,
  left_shoulder,
  right_shoulder,
  dpad_up,
  dpad_down,
  dpad_left,
  dpad_right,
  left_stick,  // the sticks pressed in
  right_stick,
  count
};
// Gamepad axes, -1 … 1 (y up); the triggers 0 … 1.
enum class GamepadAxis { left_x, left_y, right_x, right_y, left_trigger, right_trigger, count };

// What the player pressed while the controls panel listened for a new binding.
struct CapturedControl {
  std::string key;                    // a key name, or "" for a pad control
  PadControl pad = PadControl::none;  // a pad control, or none for a key
};

// Finds where an interface object is on screen, for scripted clicks: the centre
// of the object at `path` in pixels from the lower-left corner. The interface
// installs one; false with `why` filled when there is no such object.
using ObjectLocator = std::function<bool(std::string_view path, Vec2& position, std::string& why)>;

class Input final : public System {
 public:
  Input();
  ~Input() override;

  // The current runtime's input, or null when there is none yet.
  static Input* find();
  // The current runtime's input, made on first use.
  static Input& instance();

  // --- reading (all read the state sampled at the start of this frame) ---
  static bool get_key(std::string_view name);
  static bool get_key_down(std::string_view name);
  static bool get_key_up(std::string_view name);
  static bool any_key();
  static bool any_key_down();
  static float get_axis(std::string_view name);
  static float get_axis_raw(std::string_view name);  // -1, 0 or 1 for keys; no ramp
  // The gamepad itself, whatever the bindings (menus read the d-pad and stick this way).
  static float get_gamepad_axis(GamepadAxis axis);
  static bool get_gamepad_button(GamepadButton button);
  static bool get_gamepad_button_down(GamepadButton button);
  static bool get_button(std::string_view name);
  static bool get_button_down(std::string_view name);
  static bool get_button_up(std::string_view name);
  static bool get_mouse_button(int button);  // 0 left, 1 right, 2 middle
  static bool get_mouse_button_down(int button);
  static bool get_mouse_button_up(int button);
  // Pixels from the lower-left corner of the drawing surface.
  static Vec2 mouse_position();
  // Wheel notches this frame (y > 0 away from the user).
  static Vec2 mouse_scroll_delta();
  // Pointers held down this frame, and those released this frame (phase ended).
  static const std::vector<Touch>& touches();
  static int touch_count();
  static Touch get_touch(int index);
  // Pointer changes of this frame in order (the interface's event source).
  const std::vector<PointerEvent>& pointer_events() const { return pointer_events_; }
  // True while pointer `id` is held down.
  bool pointer_held(int id) const;

  // --- feeding (queued; applied at the start of the next frame in order) ---
  // Every SDL event of the window; the app registers this as a window listener.
  static void handle_sdl_event(const SDL_Event& event);
  static void press_key(std::string_view name);
  static void release_key(std::string_view name);
  // Holds an axis at `value` (-1 … 1) over keys and sticks until cleared.
  static void set_axis_override(std::string_view axis, float value);
  static void clear_axis_override(std::string_view axis);
  // Pointer 0 is the mouse (its left button); other ids are fingers.
  static void pointer_down(int pointer, Vec2 position);
  static void pointer_move(int pointer, Vec2 position);
  static void pointer_up(int pointer, Vec2 position);
  static void press_mouse_button(MouseButton button);
  static void release_mouse_button(MouseButton button);
  static void scroll(Vec2 notches);
  // The left stick, -1 … 1 on each axis, y up.
  static void set_gamepad_stick(Vec2 value);
  static void set_gamepad_axis(GamepadAxis axis, float value);
  static void press_gamepad_button(GamepadButton button);
  static void release_gamepad_button(GamepadButton button);
  // Releases every key, button and pointer (focus lost, scene tests).
  static void release_all();

  // Names that the built-in axes and buttons answer to (scripts check against them).
  static bool has_axis(std::string_view name);
  static bool has_key(std::string_view name);

  // --- bindings (bindings.h) ---
  // The player's bindings, read from their file on first use.
  static const Bindings& bindings();
  // Binds slot 0 or 1 of an action to a key ("" empties it) or a pad control (none empties it),
  // and saves the bindings. False (reported) for an unknown action, slot or key.
  static bool rebind_key(std::string_view action, int slot, std::string_view key);
  static bool rebind_pad(std::string_view action, int slot, PadControl pad);
  // Every action back to its defaults, saved.
  static void restore_default_bindings();
  static std::vector<BindingConflict> binding_conflicts();
  // The player's bindings file beside the preference file.
  static std::string bindings_path();

  // --- listening for a new binding ---
  // From the next frame on, the first key or gamepad button pressed (or trigger or stick
  // direction pushed half-way) is taken for the binding instead of reaching the game.
  static void capture_next();
  static void cancel_capture();
  static bool capturing();
  // What was pressed, once; none while still listening.
  static std::optional<CapturedControl> take_captured();

  // --- scripted input ---
  // Loads and plays an input script from the next frame on; load errors are
  // logged with the file and line, and the events that were valid still play.
  // False when the file had any error.
  static bool play_script_file(const std::string& path);
  void play(InputScript script);
  // True while a script has events or releases still to come.
  bool script_playing() const;
  void set_object_locator(ObjectLocator locator) { locator_ = std::move(locator); }
  const ObjectLocator& object_locator() const { return locator_; }

  void begin_frame() override;

 private:
  friend class InputScriptPlayer;
  struct Queued;
  struct AxisBinding;
  struct ButtonBinding;

  // The one feeding path: the static feeders, SDL events and scripts end here.
  void queue_key(std::string_view name, bool down);
  void queue_axis(std::string_view axis, std::optional<float> value);
  void queue_pointer(int pointer, PointerPhase phase, Vec2 position);
  void enqueue(Queued q);
  void on_sdl_event(const SDL_Event& e);
  void apply(const Queued& q);
  void apply_pointer(int pointer, PointerPhase phase, Vec2 position);
  void update_axes(float dt);
  int key_or_report(std::string_view name) const;
  const AxisBinding* axis_or_report(std::string_view name) const;
  const ButtonBinding* button_or_report(std::string_view name) const;
  float axis_value(std::string_view name, bool raw) const;
  struct ResolvedAction {
    std::array<int, kBindingSlots> keys;
    std::array<PadControl, kBindingSlots> pads;
  };
  int action_index(std::string_view name) const;
  const ResolvedAction& resolved(int action) const;
  float pad_value(PadControl c, const float* axes) const;
  float action_pad_value(int action) const;
  bool action_held(int action) const;
  bool action_down(int action) const;
  bool action_up(int action) const;
  void ensure_bindings() const;
  void load_bindings();
  void save_bindings() const;
  void resolve_bindings();
  void capture_axis(GamepadAxis axis, float before, float after);
  void report_once(const std::string& what) const;
  int finger_pointer(int64_t finger, bool allocate);
  Vec2 window_pixels(uint32_t window_id, float x, float y, bool normalized) const;

  std::vector<Queued> queue_;
  // Keyboard keys by index (detail/keys.h), gamepad and mouse buttons.
  std::vector<uint8_t> key_held_, key_down_, key_up_;
  uint8_t pad_held_[int(GamepadButton::count)] = {}, pad_down_[int(GamepadButton::count)] = {},
          pad_up_[int(GamepadButton::count)] = {};
  uint8_t mouse_held_[3] = {}, mouse_down_[3] = {}, mouse_up_[3] = {};
  Vec2 mouse_position_{0.0f};
  Vec2 scroll_delta_{0.0f};
  float pad_axis_[int(GamepadAxis::count)] = {}, pad_axis_before_[int(GamepadAxis::count)] = {};
  std::vector<Touch> touches_;
  std::vector<PointerEvent> pointer_events_;
  std::vector<AxisBinding> axes_;
  std::vector<ButtonBinding> buttons_;
  std::vector<float> axis_values_;  // keyboard part of each axis, ramped
  std::unordered_map<std::string, float> overrides_;
  std::unordered_map<int64_t, int> fingers_;  // SDL finger id → pointer id
  // The player's bindings and the defaults, resolved to key indices (scripts use the defaults).
  mutable bool bindings_loaded_ = false;
  Bindings bindings_;
  std::vector<ResolvedAction> player_actions_, default_actions_;
  enum class Capture { off, listening, done } capture_ = Capture::off;
  CapturedControl captured_;
  std::vector<_SDL_GameController*> controllers_;
  bool controllers_tried_ = false;
  bool controllers_initialised_ = false;
  mutable std::unordered_set<std::string> reported_;
  std::unique_ptr<InputScriptPlayer> player_;
  ObjectLocator locator_;
};

}  // namespace engine
