#pragma once
// The controls panel of the settings: one row per action (in the order of the bindings table),
// each with two key cells and two gamepad cells. Clicking a cell listens for the new key or pad
// control; Escape cancels and Backspace empties the cell (a pad press cancels a key cell, since
// a pad player has no key to give). A key or pad control bound to two actions shows both cells
// in the conflict colour and is named on the status line; otherwise the line shows the hint.
// "Restore defaults" puts every action back. Changes are saved at once (engine/input/bindings.h).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/input/bindings.h"
#include "engine/math/math.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class ControlsPanel : public engine::Behaviour {
 public:
  // Four per action, action by action: key 1, key 2, pad 1, pad 2. Each cell's label is the
  // Text on its child "Label".
  std::vector<engine::Handle<engine::ui::Button>> cells;
  engine::Handle<engine::ui::Text> status_text;
  engine::Color cell_color{0.16f, 0.2f, 0.3f, 1.0f};
  engine::Color conflict_color{0.82f, 0.22f, 0.2f, 1.0f};
  engine::Color listening_color{0.95f, 0.55f, 0.12f, 1.0f};

  template <class F>
  void fields(F& f) {
    f("cells", cells);
    f("status_text", status_text);
    f("cell_color", cell_color);
    f("conflict_color", conflict_color);
    f("listening_color", listening_color);
  }

  static constexpr int kCellsPerAction = 2 * engine::kBindingSlots;

  // Listens for a new binding of cell `cell` (as numbered in `cells`).
  void listen(int cell);
  void restore_defaults();
  // The cell listening now, or -1.
  int listening() const { return listening_; }

  // How a key or pad control is written on a cell ("L Shift", "PgUp", "RT", "LS ←").
  static std::string key_label(std::string_view key);
  static std::string pad_label(engine::PadControl pad);

  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void update() override;
  void on_disable() override;

 private:
  void show();
  int listening_ = -1;
};

}  // namespace game
