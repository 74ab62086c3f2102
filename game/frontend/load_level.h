#pragma once
// The loading bar of a loading panel: each time the panel shows, the bar fills by 0.01 a frame
// from 0, and once full (101 frames: in single precision a hundred steps of 0.01 stay just below
// 1) the scene `level_name` loads 1.5 s later. An empty `level_name` only fills the bar.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/slider.h"

namespace game {

class Load_level : public engine::Behaviour {
 public:
  static constexpr float kStep = 0.01f;      // of the bar, each frame
  static constexpr float kLoadDelay = 1.5f;  // seconds of game time after the bar is full

  std::string level_name;                             // "" loads nothing
  engine::Handle<engine::ui::Slider> loading_slider;  // optional

  template <class F>
  void fields(F& f) {
    f("level_name", level_name);
    f("loading_slider", loading_slider);
  }

  // Loads `level_name` now unless it is empty.
  void load_level_();

 protected:
  void on_enable() override;

 private:
  engine::Routine fill();
};

}  // namespace game
