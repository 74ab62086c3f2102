/*
 * Shows the bindings table as a grid of buttons and rebinds one cell at a time. A "listen" call
 * stores the cell in `listening_` and asks Input to capture the next control; update() polls for
 * the result, applies it, and then ends or renews the capture. show() closes each update and
 * rebuilds labels, colours and the status line from the bindings, so the other methods change
 * state and leave the widgets alone. `listening_` is -1 when no cell waits, and code that gives up
 * waiting early must cancel the capture as well.
 */
#include "game/frontend/controls_panel.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "game/frontend/frontend_util.h"
#include "game/language/localization_manager.h"

namespace game {

namespace {

using engine::Input;
using engine::PadControl;

// What an empty cell shows.
constexpr std::string_view kEmpty = "-";

// Null for a cell outside the table. The test for cell >= 0 is needed because -1 / 4 truncates to
// 0 and would pick the first action.
const engine::Action* action_of_cell(int cell) {
  const auto& actions = Input::bindings().actions();
  const int a = cell / ControlsPanel::kCellsPerAction;
  return cell >= 0 && a < int(actions.size()) ? &actions[size_t(a)] : nullptr;
}
// The pad cells are the second half of a row: with two slots, cell 6 gives 6 % 4 = 2, the first
// pad cell.
bool is_pad_cell(int cell) {
  return cell % ControlsPanel::kCellsPerAction >= engine::kBindingSlots;
}
// Serves key and pad cells alike, because a row is exactly two runs of slots: cell 7 gives 7 % 2 =
// 1, the second pad slot.
int slot_of_cell(int cell) { return cell % engine::kBindingSlots; }

std::string text(std::string_view key, const engine::GameObject& where) {
  return LocalizationManager::GetInstance().label_text(key, where.path());
}

}  // namespace

// Tries the table of special names first, then the bracketed form, and upper-cases what is left.
// An unbound slot has an empty key and shows "-".
std::string ControlsPanel::key_label(std::string_view key) {
  static const std::pair<std::string_view, std::string_view> names[] = {{"up", "↑"},
                                                                        {"down", "↓"},
                                                                        {"left", "←"},
                                                                        {"right", "→"},
                                                                        {"left shift", "L Shift"},
                                                                        {"right shift", "R Shift"},
                                                                        {"left ctrl", "L Ctrl"},
                                                                        {"right ctrl", "R Ctrl"},
                                                                        {"left alt", "L Alt"},
                                                                        {"right alt", "R Alt"},
                                                                        {"page up", "PgUp"},
                                                                        {"page down", "PgDn"},
                                                                        {"home", "Home"},
                                                                        {"end", "End"},
                                                                        {"insert", "Ins"},
                                                                        {"delete", "Del"},
                                                                        {"escape", "Esc"},
                                                                        {"space", "Space"},
                                                                        {"return", "Enter"},
                                                                        {"backspace", "Bksp"},
                                                                        {"tab", "Tab"}};
  if (key.empty()) return std::string(kEmpty);
  for (const auto& [k, label] : names)
    if (k == key) return std::string(label);
  // "[7]" becomes "Num 7".
  if (key.size() == 3 && key.front() == '[') return "Num " + std::string(1, key[1]);
  std::string out(key);
  // The cast matters because toupper() is undefined for negative values, which a plain char may
  // hold.
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;  // letters, digits, F1 … F15
}

std::string ControlsPanel::pad_label(PadControl pad) {
  using P = PadControl;
  // Without a default case, compilers can warn when a new control has no label; the return after
  // the switch covers values outside the enumeration.
  switch (pad) {
    case P::none:
    case P::count: return std::string(kEmpty);
    case P::a: return "A";
    case P::b: return "B";
    case P::x: return "X";
    case P::y: return "Y";
    case P::back: return "Back";
    case P::start: return "Start";
    case P::left_shoulder: return "LB";
    case P::right_shoulder: return "RB";
    case P::dpad_up: return "D-pad ↑";
    case P::dpad_down: return "D-pad ↓";
    case P::dpad_left: return "D-pad ←";
    case P::dpad_right: return "D-pad →";
    case P::left_stick_click: return "LS Click";
    case P::right_stick_click: return "RS Click";
    case P::left_trigger: return "LT";
    case P::right_trigger: return "RT";
    case P::left_stick_left: return "LS ←";
    case P::left_stick_right: return "LS →";
    case P::left_stick_up: return "LS ↑";
    case P::left_stick_down: return "LS ↓";
    case P::right_stick_left: return "RS ←";
    case P::right_stick_right: return "RS →";
    case P::right_stick_up: return "RS ↑";
    case P::right_stick_down: return "RS ↓";
  }
  return std::string(kEmpty);
}

// Refuses a cell without an action or a button, which is why update() can use the action of
// `listening_` without a null test. A call while another cell waits moves the listening to the new
// cell.
void ControlsPanel::listen(int cell) {
  if (!action_of_cell(cell) || cell >= int(cells.size())) return;
  listening_ = cell;
  Input::capture_next();
  click();
}

// An open capture is cancelled first, so that the next press is not taken for a cell that no
// longer waits.
void ControlsPanel::restore_defaults() {
  if (listening_ >= 0) Input::cancel_capture();
  listening_ = -1;
  Input::restore_default_bindings();
  click();
}

// Hiding the panel ends the listening; otherwise the capture would stay open with no update() to
// collect its result.
void ControlsPanel::on_disable() {
  if (listening_ >= 0) Input::cancel_capture();
  listening_ = -1;
}

void ControlsPanel::update() {
  if (listening_ >= 0) {
    if (std::optional<engine::CapturedControl> got = Input::take_captured()) {
      const engine::Action* action = action_of_cell(listening_);
      const int slot = slot_of_cell(listening_);
      const bool pad_cell = is_pad_cell(listening_);
      bool done = true;
      // Escape and Backspace are tested before the kind of cell, so they work on pad cells too and
      // cannot themselves be bound here.
      if (got->key == "escape") {
        // cancelled
      } else if (got->key == "backspace") {
        // Clears this slot only; the action's other slot keeps its binding.
        if (pad_cell)
          Input::rebind_pad(action->name, slot, PadControl::none);
        else
          Input::rebind_key(action->name, slot, "");
      } else if (pad_cell && got->pad != PadControl::none) {
        Input::rebind_pad(action->name, slot, got->pad);
      } else if (!pad_cell && !got->key.empty()) {
        Input::rebind_key(action->name, slot, got->key);
      } else if (!pad_cell) {
        // A pad press on a key cell: the pad player's way out.
      } else {
        done = false;  // a key on a pad cell: keep listening for the pad
      }
      if (done) {
        listening_ = -1;
        click();
      } else {
        // The rejected press has used up the capture, so a new one is needed while `listening_`
        // stays on the same cell.
        Input::capture_next();
      }
    } else if (!Input::capturing()) {
      // There is no result and no capture running, so nothing more can arrive for this cell.
      listening_ = -1;
    }
  }
  // Comes after the rebinding, so the cell shows its new control in the same frame.
  show();
}

void ControlsPanel::show() {
  const engine::Bindings& bindings = Input::bindings();
  const std::vector<engine::BindingConflict> conflicts = bindings.conflicts();
  // The device is compared as well as the name, since a key and a pad control may be spelled
  // alike.
  auto in_conflict = [&](bool pad, const std::string& control) {
    return std::any_of(conflicts.begin(), conflicts.end(), [&](const engine::BindingConflict& c) {
      return c.pad == pad && c.control == control;
    });
  };
  for (size_t i = 0; i < cells.size(); ++i) {
    engine::ui::Button* cell = cells[i].get();
    const engine::Action* action = action_of_cell(int(i));
    // Missing buttons and cells beyond the last action keep the look they have.
    if (!cell || !action) continue;
    const int slot = slot_of_cell(int(i));
    const bool pad = is_pad_cell(int(i));
    // The control's internal name, as the conflict list has it; the label below is only for
    // display.
    const std::string control =
        pad ? std::string(engine::pad_control_name(action->binding.pads[size_t(slot)]))
            : action->binding.keys[size_t(slot)];
    std::string label = pad ? pad_label(action->binding.pads[size_t(slot)])
                            : key_label(action->binding.keys[size_t(slot)]);
    // Empty slots never take the conflict colour, however many there are.
    engine::Color color =
        !control.empty() && in_conflict(pad, control) ? conflict_color : cell_color;
    // Placed after the conflict check, so the prompt and its colour win on the cell that is
    // listening.
    if (int(i) == listening_) {
      label = text(pad ? "controls_press_pad" : "controls_press", game_object());
      color = listening_color;
    }
    if (auto* image = cell->get_component<engine::ui::Image>()) image->color = color;
    if (engine::Transform* t = cell->transform().find("Label"))
      if (auto* caption = t->game_object().get_component<engine::ui::Text>()) caption->text = label;
  }

  engine::ui::Text* status = status_text.get();
  // The status line is optional; the cells above are already up to date without it.
  if (!status) return;
  if (conflicts.empty()) {
    status->text = text("controls_hint", game_object());
    return;
  }
  // Each conflict adds its control and the actions sharing it, with "; " between conflicts and ",
  // " between actions. Two conflicts read like "<heading> L Shift (<action>, <action>); RT
  // (<action>, <action>)".
  std::string line = text("controls_conflict", game_object());
  for (size_t c = 0; c < conflicts.size(); ++c) {
    const engine::BindingConflict& k = conflicts[c];
    std::string control =
        k.pad ? pad_label(*engine::pad_control_from_name(k.control)) : key_label(k.control);
    line += (c ? "; " : " ") + control + " (";
    for (size_t a = 0; a < k.actions.size(); ++a)
      line += (a ? ", " : "") + text("controls_" + k.actions[a], game_object());
    line += ")";
  }
  status->text = line;
}

void ControlsPanel::on_message(std::string_view method, std::string_view argument) {
  if (method == "listen") {
    // from_chars leaves -1 in place when the argument is not a number, and listen() ignores that
    // cell.
    int cell = -1;
    std::from_chars(argument.data(), argument.data() + argument.size(), cell);
    return listen(cell);
  }
  if (method == "restore_defaults") return restore_defaults();
}

}  // namespace game
