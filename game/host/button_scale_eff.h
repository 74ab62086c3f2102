#pragma once
// A pulsing, eye-catching button. While the game runs at normal speed, ButtonScaleEff swells
// and shrinks the button between scaleStartValue and scaleEndValue by small steps in game time.
// Once the game is paused or slowed, game-time steps would stall, so it hands the button to
// its animation component (ButtonScaleAnimator, on the same object), which pulses in real time
// by the "ButtonScale" animation controller resource, and ends its own pulse for good.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace game {

// A scale pulse in real time, shaped by an animation controller resource: a JSON object with
// "min_scale", "max_scale" (factors) and "period" (seconds of real time).
class ButtonScaleAnimator : public engine::Behaviour {
 public:
  float min_scale = 1.0f;
  float max_scale = 1.15f;
  float period = 0.8f;         // seconds for one swell and shrink
  bool unscaled_time = false;  // count real time (runs on while paused), else game time

  template <class F>
  void fields(F& f) {
    f("min_scale", min_scale);
    f("max_scale", max_scale);
    f("period", period);
    f("unscaled_time", unscaled_time);
  }

  // Takes the pulse from the controller resource at `path`; false (and the component's own
  // values kept) when there is no such resource or it does not read as one.
  bool load_controller(std::string_view path);

 protected:
  void on_enable() override;
  void update() override;

 private:
  float elapsed_ = 0.0f;
};

class ButtonScaleEff : public engine::Behaviour {
 public:
  static constexpr std::string_view kController = "My/Animations/Controller/ButtonScale";
  static constexpr float kStep = 0.01f;  // scale added or taken each step

  float scaleStartValue = 1.0f;
  float scaleEndValue = 1.4f;
  float scaleCD = 0.015f;  // seconds of game time between steps
  engine::Handle<ButtonScaleAnimator> animator;
  bool isAdd = true;  // growing

  template <class F>
  void fields(F& f) {
    f("scaleStartValue", scaleStartValue);
    f("scaleEndValue", scaleEndValue);
    f("scaleCD", scaleCD);
    f("isAdd", isAdd);
  }

 protected:
  void on_enable() override;
  void fixed_update() override;

 private:
  engine::Routine pulse();
};

}  // namespace game
