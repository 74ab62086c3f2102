#pragma once
// The player's controls: each action (throttle, brake, steer left and right, hand brake, boost,
// gear up and down, pause) answers to up to two keys and up to two gamepad controls. The
// named inputs that the game reads are made of actions (input.h): the axis "Horizontal" of
// "steer_left" and "steer_right", "Vertical" of "brake" and "throttle", the button "Jump" of
// "hand_brake"; every action also reads as a button by its own name.
//
// Defaults (the keys are the ones the game has always read):
//
//   action        keys                     gamepad
//   throttle      up, w                    right trigger, d-pad up
//   brake         down, s                  left trigger, d-pad down
//   steer_left    left, a                  left stick left, d-pad left
//   steer_right   right, d                 left stick right, d-pad right
//   hand_brake    space                    A
//   boost         left shift, right shift  X
//   gear_up       page up                  right shoulder
//   gear_down     page down                left shoulder
//   pause         escape                   Start
//
// The player's bindings are kept in a file of their own beside the preference file (its ".json"
// replaced by ".controls.json"), replaced atomically at each change:
//
//   {"actions": {"boost": {"keys": ["left shift", "right shift"], "pad": ["x"]}, ...}}
//
// Actions the file does not list keep their defaults. A file that is not such an object is
// set aside and reported, and the defaults are used; an unknown action is reported and
// skipped, and an unknown key or pad name is reported and that slot keeps its default.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A gamepad control an action can be bound to: a button, a trigger, or one direction of a stick.
enum class PadControl {
  none,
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
  left_stick_click,
  right_stick_click,
  left_trigger,
  right_trigger,
  left_stick_left,
  left_stick_right,
  left_stick_up,
  left_stick_down,
  right_stick_left,
  right_stick_right,
  right_stick_up,
  right_stick_down,
  count
};

// The control's name in the bindings file ("right trigger", "dpad left"); "" for none.
std::string_view pad_control_name(PadControl c);
std::optional<PadControl> pad_control_from_name(std::string_view name);

inline constexpr int kBindingSlots = 2;

struct Binding {
  std::array<std::string, kBindingSlots> keys;  // key names of input.h; "" for an empty slot
  std::array<PadControl, kBindingSlots> pads{PadControl::none, PadControl::none};
  bool operator==(const Binding&) const = default;
};

struct Action {
  std::string name;
  Binding binding;
};

// One key or pad control bound to more than one action.
struct BindingConflict {
  bool pad = false;
  std::string control;               // the key name, or the pad control's name
  std::vector<std::string> actions;  // in table order
};

class Bindings {
 public:
  Bindings() = default;
  explicit Bindings(std::vector<Action> actions) : actions_(std::move(actions)) {}

  // The game's actions with their default bindings, in the order the controls panel lists them.
  static const Bindings& defaults();

  const std::vector<Action>& actions() const { return actions_; }
  const Action* find(std::string_view action) const;
  Action* find(std::string_view action);

  // Every key or pad control that more than one action answers to.
  std::vector<BindingConflict> conflicts() const;

  // The file's text for these bindings.
  std::string to_json() const;
  // Reads a bindings file's text over the defaults. Problems are added to `problems` (each names
  // `label`); false when the text as a whole is unusable (then the bindings are the defaults).
  bool from_json(std::string_view text, const std::string& label,
                 std::vector<std::string>& problems);

 private:
  std::vector<Action> actions_;
};

}  // namespace engine
