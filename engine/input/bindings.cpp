/*
 * Builds the default action table, translates pad controls to names and back, finds controls
 * shared by several actions, and converts a bindings table to and from JSON text. Reading starts
 * from a copy of the defaults and overwrites it slot by slot, so what the text leaves out or gets
 * wrong falls back to a usable binding. Writing emits the same names that reading looks up, from
 * the pad names here and the key table in detail/keys. No files are touched here: the caller
 * supplies the text and a label and receives the messages to log.
 */
#include "engine/input/bindings.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/input/detail/keys.h"

namespace engine {

namespace {

using nlohmann::json;

// Indexed by the value of PadControl, so entries must stand in the enum's order. The bindings file
// stores these strings, so renaming one makes files written with the old name fail to match.
constexpr std::string_view kPadNames[] = {"",
                                          "a",
                                          "b",
                                          "x",
                                          "y",
                                          "back",
                                          "start",
                                          "left shoulder",
                                          "right shoulder",
                                          "dpad up",
                                          "dpad down",
                                          "dpad left",
                                          "dpad right",
                                          "left stick click",
                                          "right stick click",
                                          "left trigger",
                                          "right trigger",
                                          "left stick left",
                                          "left stick right",
                                          "left stick up",
                                          "left stick down",
                                          "right stick left",
                                          "right stick right",
                                          "right stick up",
                                          "right stick down"};
// Compares the lengths only; two swapped names would still compile.
static_assert(std::size(kPadNames) == size_t(PadControl::count));

// The position of an action here is the index that input.cpp keeps for its axes and buttons, so
// the loading code edits slots in place and leaves the order alone.
Bindings make_defaults() {
  using P = PadControl;
  // An empty key name or P::none marks an unused slot.
  auto act = [](std::string name, std::string k0, std::string k1, P p0, P p1) {
    Action a{std::move(name), {}};
    a.binding.keys = {std::move(k0), std::move(k1)};
    a.binding.pads = {p0, p1};
    return a;
  };
  return Bindings({
      act("throttle", "up", "w", P::right_trigger, P::dpad_up),
      act("brake", "down", "s", P::left_trigger, P::dpad_down),
      act("steer_left", "left", "a", P::left_stick_left, P::dpad_left),
      act("steer_right", "right", "d", P::left_stick_right, P::dpad_right),
      act("hand_brake", "space", "", P::a, P::none),
      act("boost", "left shift", "right shift", P::x, P::none),
      act("gear_up", "page up", "", P::right_shoulder, P::none),
      act("gear_down", "page down", "", P::left_shoulder, P::none),
      act("pause", "escape", "", P::start, P::none),
  });
}

}  // namespace

// A value outside the enum's range, or count itself, gives an empty name instead of reading past
// the table.
std::string_view pad_control_name(PadControl c) {
  const int i = int(c);
  return i >= 0 && i < int(PadControl::count) ? kPadNames[i] : std::string_view{};
}

// Exact, case-sensitive match. none cannot be reached by name, since the empty string is refused
// and the search starts at 1; a file expresses an unused slot by leaving it out of the list.
std::optional<PadControl> pad_control_from_name(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (int i = 1; i < int(PadControl::count); ++i)
    if (kPadNames[i] == name) return PadControl(i);
  return std::nullopt;
}

// Built at the first call and shared afterwards. Code that wants to change bindings works on a
// copy.
const Bindings& Bindings::defaults() {
  static const Bindings d = make_defaults();
  return d;
}

const Action* Bindings::find(std::string_view action) const {
  for (const Action& a : actions_)
    if (a.name == action) return &a;
  return nullptr;
}

// Edits made through this pointer reach the input readers only after Input::resolve_bindings has
// turned the names into indices again.
Action* Bindings::find(std::string_view action) {
  for (Action& a : actions_)
    if (a.name == action) return &a;
  return nullptr;
}

// Gathers the used controls with the actions that name them, then drops those with a single
// action. If boost were also put on "space", that key would be kept with hand_brake and boost; the
// default table gives an empty list.
std::vector<BindingConflict> Bindings::conflicts() const {
  // Controls in the order they first appear in the table, so reports read top to bottom.
  std::vector<BindingConflict> found;
  // The pad flag is part of the match because names overlap: by default the key "a" steers left
  // while the pad button "a" is the hand brake, and the two must not count as one control.
  auto note = [&found](bool pad, const std::string& control, const std::string& action) {
    for (BindingConflict& c : found)
      if (c.pad == pad && c.control == control) {
        // An action with the same control in both slots is listed once, so it does not conflict
        // with itself.
        if (std::find(c.actions.begin(), c.actions.end(), action) == c.actions.end())
          c.actions.push_back(action);
        return;
      }
    found.push_back({pad, control, {action}});
  };
  for (const Action& a : actions_) {
    for (const std::string& k : a.binding.keys)
      if (!k.empty()) note(false, k, a.name);
    for (PadControl p : a.binding.pads)
      if (p != PadControl::none) note(true, std::string(pad_control_name(p)), a.name);
  }
  std::erase_if(found, [](const BindingConflict& c) { return c.actions.size() < 2; });
  return found;
}

// Empty slots are left out, because from_json would reject an empty name. A key held only in slot
// 1 therefore comes back in slot 0, and an action without bindings writes empty lists, which read
// back as cleared slots and not as defaults.
std::string Bindings::to_json() const {
  json actions = json::object();
  for (const Action& a : actions_) {
    json keys = json::array(), pads = json::array();
    for (const std::string& k : a.binding.keys)
      if (!k.empty()) keys.push_back(k);
    for (PadControl p : a.binding.pads)
      if (p != PadControl::none) pads.push_back(std::string(pad_control_name(p)));
    // nlohmann::json sorts object members by name, so the text lists actions alphabetically and
    // not in table order.
    actions[a.name] = {{"keys", keys}, {"pad", pads}};
  }
  return json{{"actions", actions}}.dump(2) + "\n";
}

bool Bindings::from_json(std::string_view text, const std::string& label,
                         std::vector<std::string>& problems) {
  *this = defaults();
  json root;
  std::string error;
  if (!parse_json_text(text, label, root, error)) {
    problems.push_back(error);
    return false;
  }
  // contains is asked before operator[], which would insert a missing member into this non-const
  // value.
  if (!root.is_object() || !root.contains("actions") || !root["actions"].is_object()) {
    problems.push_back(label + ": not a controls file (an object with \"actions\")");
    return false;
  }
  for (auto it = root.begin(); it != root.end(); ++it)
    if (it.key() != "actions")
      problems.push_back(label + ": unknown field '" + it.key() + "' skipped");
  const json& list = root["actions"];
  for (auto it = list.begin(); it != list.end(); ++it) {
    const std::string where = label + ": action '" + it.key() + "'";
    // Looks in the table just reset to the defaults, so a file can change known actions but cannot
    // add one or shift their indices.
    Action* a = find(it.key());
    if (!a) {
      problems.push_back(where + " is not an action of the game; skipped");
      continue;
    }
    const json& v = it.value();
    if (!v.is_object()) {
      problems.push_back(where + " is not an object of keys and pad controls; defaults kept");
      continue;
    }
    // Taken before the lambdas below write into the binding.
    const Binding fallback = a->binding;
    // Hands both slots of one list to take, with given false for slots past the list's end. For
    // boost, "keys": ["k"] sets slot 0 to k and clears the default right shift from slot 1,
    // whereas leaving "keys" out keeps both defaults. A list of three names is refused whole.
    auto read_slots = [&](const char* field, auto&& take) {
      if (!v.contains(field)) return;
      const json& slots = v[field];
      if (!slots.is_array() || slots.size() > size_t(kBindingSlots)) {
        problems.push_back(where + ": \"" + field + "\" must be a list of at most " +
                           std::to_string(kBindingSlots) + " names; defaults kept");
        return;
      }
      for (int i = 0; i < kBindingSlots; ++i) {
        if (size_t(i) >= slots.size()) {
          take(i, std::string_view{}, false);
          continue;
        }
        const json& s = slots[size_t(i)];
        // take is not called, so the slot still holds the default it started with.
        if (!s.is_string()) {
          problems.push_back(where + ": " + field + " " + std::to_string(i + 1) +
                             " is not a name; default kept");
          continue;
        }
        take(i, s.get_ref<const std::string&>(), true);
      }
    };
    read_slots("keys", [&](int i, std::string_view name, bool given) {
      if (!given) return void(a->binding.keys[size_t(i)].clear());
      // Names are checked here so that what is stored can later be resolved to a key index.
      if (detail::key_index(name) == detail::kNoKey) {
        problems.push_back(where + ": no key is named '" + std::string(name) + "'; default kept");
        a->binding.keys[size_t(i)] = fallback.keys[size_t(i)];
        return;
      }
      a->binding.keys[size_t(i)] = std::string(name);
    });
    read_slots("pad", [&](int i, std::string_view name, bool given) {
      if (!given) return void(a->binding.pads[size_t(i)] = PadControl::none);
      const std::optional<PadControl> p = pad_control_from_name(name);
      if (!p) {
        problems.push_back(where + ": no pad control is named '" + std::string(name) +
                           "'; default kept");
        a->binding.pads[size_t(i)] = fallback.pads[size_t(i)];
        return;
      }
      a->binding.pads[size_t(i)] = *p;
    });
  }
  // Faults in single entries still count as success; they show up only in problems.
  return true;
}

}  // namespace engine
