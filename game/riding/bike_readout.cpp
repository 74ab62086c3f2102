#include "game/riding/bike_readout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/dial.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/riding/bike_control.h"

namespace game {

std::string BikeReadout::gear_label(const BikeControl& bike) {
  if (bike.currentGear == 0) return bike.NeutralGear ? "N" : "R";
  return std::to_string(bike.currentGear);
}

void BikeReadout::update() {
  const BikeControl* bike = BikeControl::instance.get();
  // Texts change only when their value does, so a steady ride formats nothing.
  std::string speed = bike ? std::to_string(int(std::lround(bike->speed))) : "";
  std::string gear = bike ? gear_label(*bike) : "";
  if (engine::ui::Text* t = speedText.get(); t && speed != speed_shown_) t->text = speed;
  if (engine::ui::Text* t = gearText.get(); t && gear != gear_shown_) t->text = gear;
  speed_shown_ = std::move(speed);
  gear_shown_ = std::move(gear);
  if (engine::ui::Image* bar = boostBar.get())
    bar->fill_amount = bike ? bike->powerShift / 100.0f : 0.0f;
  if (engine::ui::Dial* dial = speedDial.get()) {
    // The needle shows how fast, forwards or backwards alike.
    const float share =
        bike && dial->scale_max > 0.0f ? std::abs(bike->speed) / dial->scale_max : 0.0f;
    dial->value = std::clamp(share, 0.0f, 1.0f);
  }
}

}  // namespace game
