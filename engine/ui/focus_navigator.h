#pragma once
// Menus by keyboard and gamepad: a focus that moves among the buttons a player could click now,
// drawn as a ring around the focused one.
//
// - The arrow keys, the d-pad and the left stick move the focus to the nearest button that way
//   (held, they repeat); the first such press shows the focus on the panel's first button (the
//   first of `first_buttons` on show, else the first in hierarchy order), and while the player
//   stays on the keys the focus follows to each new panel that opens.
// - "Submit" (Return, pad A) clicks the focused button; "Cancel" (Escape, pad B) clicks the
//   first of `back_buttons` that can be clicked now (the panel's Back or Close).
// - A drop-down takes the focus too: left and right choose the previous and next entry, Submit
//   the next one (round to the first), without opening its list.
// - A button takes focus when a click at its centre would reach it, so a dialogue's dimmed
//   backdrop hides the buttons beneath it; a button of a scroll view scrolled out of sight
//   counts while its view can be reached, and the view scrolls to show it when it is focused.
// - Using the mouse or a finger hides the focus until the next key or pad press.
//
// The navigator looks at the buttons under `panels` that are shown (none listed: under its own
// object) and does nothing while none can be clicked, so riding keys reach the bike untouched
// until a dialogue opens. It stays out of the way while the controls panel listens for a new
// binding.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/math.h"

namespace engine::ui {

class Button;
class Dropdown;
class Selectable;

class FocusNavigator final : public Behaviour {
 public:
  std::vector<Handle<GameObject>> panels;
  std::vector<Handle<Button>> back_buttons;
  // Where the focus lands when it comes to a panel: the first of these that can be clicked,
  // else the panel's first button in hierarchy order.
  std::vector<Handle<Button>> first_buttons;
  Color focus_color{1.0f, 0.86f, 0.25f, 1.0f};
  float focus_width = 4.0f;  // ring thickness in pixels at 720 lines (scaled with the screen)

  template <class F>
  void fields(F& f) {
    f("panels", panels);
    f("back_buttons", back_buttons);
    f("first_buttons", first_buttons);
    f("focus_color", focus_color);
    f("focus_width", focus_width);
  }

  // The focused button or drop-down, or null (also while the focus is hidden).
  Selectable* focused() const;
  // Puts the focus on a button or drop-down (shown), as if the player had moved there.
  void focus(Selectable* target);

  // Seconds of real time before a held direction repeats, and between repeats.
  static constexpr float kRepeatDelay = 0.4f;
  static constexpr float kRepeatInterval = 0.12f;

 protected:
  void update() override;
  void on_gui() override;
  void on_disable() override;

 private:
  enum Direction { none = -1, up, down, left, right };
  std::vector<Selectable*> candidates() const;
  bool reachable(const Selectable& s) const;
  Selectable* first_of(const std::vector<Selectable*>& all) const;
  Direction direction_pressed();
  void move(Direction d, const std::vector<Selectable*>& all);
  void scroll_into_view(Selectable& s) const;

  Handle<Selectable> focus_;
  bool shown_ = false;   // the player is on the keys or the pad (the ring shows)
  bool placed_ = false;  // the focus was put on a new panel, not moved there by the player
  Direction held_ = none;
  float held_for_ = 0.0f, next_repeat_ = 0.0f;
  bool stick_out_[4] = {false, false, false, false};
};

}  // namespace engine::ui
