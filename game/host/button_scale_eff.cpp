/*
 * Makes a button pulse in two ways: at normal game speed a routine adds small steps to the scale
 * and fixed_update turns the direction at the limits. As soon as the time scale is not 1, the
 * routine hands over to the animator, which follows a cosine on unscaled time and so keeps moving
 * during a pause.
 */
#include "game/host/button_scale_eff.h"

#include <cmath>
#include <numbers>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/resources.h"

namespace game {

bool ButtonScaleAnimator::load_controller(std::string_view path) {
  const std::optional<std::string> text = engine::Resources::load_text(std::string(path));
  if (!text) return false;
  nlohmann::json j;
  std::string error;
  if (!engine::parse_json_text(*text, std::string(path), j, error)) {
    engine::log::error("Animation controller " + error);
    return false;
  }
  // Each number range-checked before it becomes a float: a file may hold anything.
  float lo = 0.0f, hi = 0.0f, p = 0.0f;
  // Values are read into locals and copied only when all three pass, so a bad file leaves the
  // earlier settings whole. The key checks come before the lookups they protect.
  const bool readable = j.is_object() && j.contains("min_scale") && j.contains("max_scale") &&
                        j.contains("period") && engine::json_to_float(j["min_scale"], lo) &&
                        engine::json_to_float(j["max_scale"], hi) &&
                        engine::json_to_float(j["period"], p) && lo > 0.0f && hi > lo && p > 0.0f;
  if (!readable) {
    engine::log::error("Animation controller " + std::string(path) +
                       " needs min_scale < max_scale and a period above 0");
    return false;
  }
  min_scale = lo;
  max_scale = hi;
  period = p;
  return true;
}

void ButtonScaleAnimator::on_enable() { elapsed_ = 0.0f; }

void ButtonScaleAnimator::update() {
  elapsed_ += unscaled_time ? engine::Time::unscaled_delta_time() : engine::Time::delta_time();
  const float phase = period > 0.0f ? elapsed_ / period : 0.0f;
  // Starts and ends each period at min_scale: with limits 1.0 and 1.4, phase 0 gives 1.0, 0.25
  // gives 1.2, 0.5 gives 1.4 and 1 gives 1.0 again.
  const float s =
      min_scale +
      (max_scale - min_scale) * (0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * phase));
  transform().set_local_scale({s, s, s});
}

void ButtonScaleEff::on_enable() {
  if (ButtonScaleAnimator* a = get_component<ButtonScaleAnimator>()) {
    animator = a;
    a->unscaled_time = true;
    if (!a->load_controller(kController))
      engine::log::error("Resources 未找到指定 AnimatorController ");
    // Kept off until pulse needs it, as both write the same local scale and would fight over it.
    a->set_enabled(false);
  }
  // Written as a negation so that a NaN limit also falls back to the defaults.
  if (!(scaleStartValue < scaleEndValue)) {
    engine::log::error("缩放参数错误，请重新设置");
    scaleStartValue = 1.0f;
    scaleEndValue = 1.4f;
  }
  start_routine(pulse());
}

engine::Routine ButtonScaleEff::pulse() {
  for (;;) {
    // The hand-over is one-way: the routine ends here, and stepping resumes only when on_enable
    // runs again.
    if (engine::Time::time_scale() != 1.0f) {
      if (ButtonScaleAnimator* a = animator.get()) a->set_enabled(true);
      co_return;
    }
    const float d = isAdd ? kStep : -kStep;
    transform().set_local_scale(transform().local_scale() + engine::Vec3{d, d, d});
    // A plain game-time wait would stall at time scale 0 and miss the pause: wait for the step
    // or for a change of speed, whichever comes first.
    const float due = engine::Time::time() + scaleCD;
    co_await engine::wait_until(
        [due] { return engine::Time::time() >= due || engine::Time::time_scale() != 1.0f; });
  }
}

void ButtonScaleEff::fixed_update() {
  // x can stand for all axes because each step adds the same amount to all three. Testing the
  // direction too prevents a scale beyond a limit from flipping back and forth.
  const float x = transform().local_scale().x;
  if (isAdd && x >= scaleEndValue)
    isAdd = false;
  else if (!isAdd && x <= scaleStartValue)
    isAdd = true;
}

}  // namespace game
