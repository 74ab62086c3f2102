#pragma once
// The clock the runtime advances once a frame and Time's accessors read: real and game time,
// the time scale, the fixed physics step and the frame count, all in one place.
#include <cstdint>

namespace engine::detail {

struct Clock {
  double time = 0.0;           // s of game time
  double unscaled_time = 0.0;  // s of real time
  double fixed_time = 0.0;     // s of game time at the current physics step
  float delta_time = 0.0f;
  float unscaled_delta_time = 0.0f;
  float fixed_delta_time = 0.02f;  // s per physics step
  float time_scale = 1.0f;
  double accumulator = 0.0;
  int64_t frame_count = 0;
  bool in_fixed_step = false;
  bool in_frame = false;  // between the start and the end of step_frame

  // The start of a frame of `real_dt` seconds of real time: game time moves on by at most
  // kMaxFrameDelta of it, times the time scale.
  void begin_frame(float real_dt);
  // Whether another physics step is due, and entering and leaving it.
  bool fixed_step_due() const { return fixed_time + fixed_delta_time <= time + 1e-7; }
  void enter_fixed_step();
  void leave_fixed_step(float scaled_delta);
  // After the most steps one frame may take: the backlog is dropped, so the game slows down
  // rather than spirals.
  void drop_fixed_backlog();
  void end_frame();
};

// A stall of seconds must not turn into a jump of seconds of game time.
constexpr float kMaxFrameDelta = 1.0f / 3.0f;  // s

Clock& clock();

}  // namespace engine::detail
