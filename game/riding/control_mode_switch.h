#pragma once
// On a desktop the player may ride with the keyboard or with the mouse on the on-screen controls,
// but a bike reads one input source at a time. This puts the live bike in touch mode while a
// finger (or the held mouse button) is on the screen, and back in simple mode as soon as a riding
// key, the stick or a gamepad button is used: the last device touched wins.
#include "engine/core/behaviour.h"

namespace game {

class ControlModeSwitch : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

 protected:
  void update() override;
};

}  // namespace game
