#pragma once
// The heads-up speed and gear readout, with the boost reserve as a bar. It shows the bike the
// on-screen controls drive (BikeControl::instance) and blanks itself while there is none.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine::ui {
class Dial;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class BikeControl;

class BikeReadout : public engine::Behaviour {
 public:
  engine::Handle<engine::ui::Text> speedText;  // the game's speed, rounded
  engine::Handle<engine::ui::Text> gearText;   // "R", "N" or the forward gear
  engine::Handle<engine::ui::Image> boostBar;  // filled by the boost reserve, 0 … 1
  // The speedometer: its needle points at the speed on the dial's own scale (0 … its
  // `scale_max`, in the game's speed units), so the numbers and the needle always agree.
  engine::Handle<engine::ui::Dial> speedDial;

  template <class F>
  void fields(F& f) {
    f("speedText", speedText);
    f("gearText", gearText);
    f("boostBar", boostBar);
    f("speedDial", speedDial);
  }

  // The gear as the readout names it.
  static std::string gear_label(const BikeControl& bike);

 protected:
  void update() override;

 private:
  std::string speed_shown_, gear_shown_;
};

}  // namespace game
