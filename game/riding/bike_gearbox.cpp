// The bike's gearbox: the gear keys of a manual box, the automatic box's shifts, the reverse
// latch and the shifts themselves with their delay and sound.
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/replay/run_tap.h"
#include "game/riding/bike_control.h"
#include "game/riding/bike_rules.h"

namespace game {

void BikeControl::automatic_gearbox() {
  if (!bikeSetting.automaticGear) return;
  // The decision is only a request: ShiftUp and ShiftDown still refuse it while the delay of the
  // previous change runs.
  switch (bike::automatic_gear_change(currentGear, accel, speed, motorRPM, brake,
                                      bikeSetting.shiftUpRPM, bikeSetting.shiftDownRPM)) {
    case bike::GearChange::up: ShiftUp(); break;
    case bike::GearChange::down: ShiftDown(); break;
    case bike::GearChange::none: break;
  }
}

void BikeControl::apply_reverse_latch() {
  // Entry 0 of the ratios is reverse; an empty list gives 0, which keeps the lookup in range.
  const float reverse_ratio = bikeSetting.gears.empty() ? 0.0f : bikeSetting.gears[0];
  accel = bike::reverse_latch(Backward, currentGear, speed, reverse_ratio, accel);
}

void BikeControl::ShiftUp() {
  const float t = engine::Time::time_since_level_load();
  const int gear_count = int(bikeSetting.gears.size());
  // A refused change returns before the sound and the new delay, so pressing again neither clicks
  // nor prolongs the wait. With 6 ratios the last accepted change starts from gear 4.
  if (t < shiftDelay || currentGear >= gear_count - 1) return;
  if (engine::AudioSource* s = bikeSounds.switchGear.get()) s->play();
  bike::GearPosition p{currentGear, NeutralGear};
  bike::shift_up(p, bikeSetting.automaticGear, gear_count);
  currentGear = p.gear;
  NeutralGear = p.neutral;
  shiftDelay = t + bike::kShiftUpDelay;
  shiftTime = bike::kShiftUpHold;
}

void BikeControl::ShiftDown() {
  const float t = engine::Time::time_since_level_load();
  // Gear 0 means both reverse and neutral, so the flag decides: neutral may still drop to reverse,
  // reverse goes no lower.
  if (t < shiftDelay || (currentGear <= 0 && !NeutralGear)) return;
  if (engine::AudioSource* s = bikeSounds.switchGear.get()) s->play();
  bike::GearPosition p{currentGear, NeutralGear};
  bike::shift_down(p, bikeSetting.automaticGear);
  currentGear = p.gear;
  NeutralGear = p.neutral;
  shiftTime = bike::kShiftDownHold;
  shiftDelay = t + bike::kShiftDownDelay;
}

void BikeControl::gear_keys() {
  if (!activeControl || bikeSetting.automaticGear) return;
  // Page up and page down unless the player rebound the gears.
  bool up = engine::Input::get_button_down("gear_up");
  bool down = engine::Input::get_button_down("gear_down");
  if (RunTap* tap = run_tap()) tap->gear_presses(up, down);
  // With both keys in one frame, an accepted upshift sets a 1 s delay that makes the downshift
  // refuse; in top gear the upshift is refused and the downshift goes through.
  if (up) ShiftUp();
  if (down) ShiftDown();
}

}  // namespace game
