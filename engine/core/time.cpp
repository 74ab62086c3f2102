/*
 * Keeps the single Clock of the process and lets Time read it. A frame runs from begin_frame() to
 * end_frame(), with physics steps between enter_fixed_step() and leave_fixed_step(). Game time and
 * real time advance separately.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/detail/clock.h"
#include "engine/core/world.h"

namespace engine {

namespace detail {

Clock& clock() {
  static Clock c;
  return c;
}

void Clock::begin_frame(float real_dt) {
  in_frame = true;
  real_dt = std::max(0.0f, real_dt);
  unscaled_delta_time = real_dt;
  unscaled_time += real_dt;
  // The cap applies before scaling and to game time alone. An uncapped 0.01 s frame at scale 0.2
  // adds 0.002 s.
  delta_time = std::min(real_dt, kMaxFrameDelta) * time_scale;
  time += delta_time;
}

void Clock::enter_fixed_step() {
  fixed_time += fixed_delta_time;
  in_fixed_step = true;
  delta_time = fixed_delta_time;
}

// The caller passes the frame's scaled delta back in, because enter_fixed_step() overwrote
// delta_time.
void Clock::leave_fixed_step(float scaled_delta) {
  in_fixed_step = false;
  delta_time = scaled_delta;
}

void Clock::drop_fixed_backlog() {
  // Drops the backlog when at least a whole step is owed: with step 0.02 and time 1.00, fixed_time
  // 0.90 jumps to 1.00, while 0.99 stays.
  if (fixed_time + fixed_delta_time <= time) fixed_time = time;
}

void Clock::end_frame() {
  ++frame_count;
  in_frame = false;
}

}  // namespace detail

float Time::time() {
  return float(detail::clock().in_fixed_step ? detail::clock().fixed_time : detail::clock().time);
}
float Time::delta_time() { return detail::clock().delta_time; }
float Time::unscaled_time() { return float(detail::clock().unscaled_time); }
float Time::unscaled_delta_time() { return detail::clock().unscaled_delta_time; }
float Time::fixed_delta_time() { return detail::clock().fixed_delta_time; }
float Time::fixed_time() { return float(detail::clock().fixed_time); }
float Time::time_scale() { return detail::clock().time_scale; }
void Time::set_time_scale(float scale) { detail::clock().time_scale = scale < 0.0f ? 0.0f : scale; }
float Time::time_since_level_load() {
  World* w = current_world();
  return float(detail::clock().time - (w ? w->level_load_time : 0.0));
}
float Time::realtime_since_startup() { return float(detail::clock().unscaled_time); }
int64_t Time::frame_count() { return detail::clock().frame_count; }
bool Time::in_fixed_step() { return detail::clock().in_fixed_step; }

}  // namespace engine
