/*
 * Three small behaviours and their registration: one turns by speed times frame time, one sets its
 * height from game time, one counts ticks and frames.
 */
#include "app/sample_behaviours.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect_impl.h"
#include "engine/core/time.h"

namespace app {

void SampleSpin::update() { transform().rotate(degrees_per_second * engine::Time::delta_time()); }

// The bob is an offset from this fixed point, not from the last frame's position, so it cannot
// drift.
void SampleBob::start() { origin_ = transform().local_position(); }

void SampleBob::update() {
  // The argument grows by 2 in one period, 1 for the rise and 1 for the fall: with period 2 it
  // reaches 1 after one second.
  const float t = engine::ping_pong(engine::Time::time() * 2.0f / period, 1.0f);
  transform().set_local_position(origin_ + engine::Vec3{0.0f, t * height, 0.0f});
}

void SampleClock::start() {
  invoke_repeating("tick", 1.0f, 1.0f, [this] {
    ++ticks;
    engine::log::info("tick " + std::to_string(ticks));
  });
  start_routine(count_frames());
}

engine::Routine SampleClock::count_frames() {
  for (;;) {
    ++frames_seen;
    co_await engine::next_frame();
  }
}

void register_sample_components() {
  engine::register_component<SampleSpin>("SampleSpin");
  engine::register_component<SampleBob>("SampleBob");
  engine::register_component<SampleClock>("SampleClock");
}

}  // namespace app
