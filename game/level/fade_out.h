#pragma once
// The countdown ring of the respawn and reposition dialogues: each time the dialogue is shown the
// ring starts full and empties by 0.003 a frame; when it is gone (334 frames) the level fails.
// Hiding the dialogue stops the ring with it.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine::ui {
class Image;
}

namespace game {

class fade_out : public engine::Behaviour {
 public:
  engine::Handle<engine::ui::Image> img;  // the ring; its own image, taken when shown
  float fill_amount = 1.0f;               // part of the ring still shown

  template <class F>
  void fields(F& f) {
    f("img", img);
    f("fill_amount", fill_amount);
  }

 protected:
  void on_enable() override;

 private:
  engine::Routine ring();
};

}  // namespace game
