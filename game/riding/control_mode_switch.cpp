#include "game/riding/control_mode_switch.h"

#include "engine/input/input.h"
#include "game/riding/bike_control.h"

namespace game {

namespace {
bool riding_keys_in_use() {
  using engine::Input;
  return Input::get_axis_raw("Horizontal") != 0.0f || Input::get_axis_raw("Vertical") != 0.0f ||
         Input::get_button("Jump") || Input::get_button("boost");
}
}  // namespace

void ControlModeSwitch::update() {
  BikeControl* bike = BikeControl::instance.get();
  if (!bike) return;
  if (engine::Input::touch_count() > 0) {
    if (bike->controlMode != ControlMode::touch) {
      // The touch path keeps the hand brake and boost the on-screen buttons last wrote: start
      // from released rather than from whatever the keys held.
      bike->brake = false;
      bike->shift = false;
      bike->controlMode = ControlMode::touch;
    }
  } else if (riding_keys_in_use()) {
    bike->controlMode = ControlMode::simple;
  }
}

}  // namespace game
