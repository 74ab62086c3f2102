#include "engine/core/behaviour.h"

#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

void Behaviour::invoke(std::string name, float delay, std::function<void()> call) {
  if (World* w = current_world())
    w->add_invoke(*this, std::move(name), delay, -1.0f, std::move(call));
}

void Behaviour::invoke_repeating(std::string name, float delay, float rate,
                                 std::function<void()> call) {
  if (rate <= 0.0f) {
    log::warning("invoke_repeating '" + name + "' needs a positive rate; calling it once");
    rate = -1.0f;
  }
  if (World* w = current_world())
    w->add_invoke(*this, std::move(name), delay, rate, std::move(call));
}

void Behaviour::cancel_invoke(std::string_view name) {
  if (World* w = current_world()) w->cancel_invokes(*this, name, false);
}
void Behaviour::cancel_invoke() {
  if (World* w = current_world()) w->cancel_invokes(*this, {}, true);
}
bool Behaviour::is_invoking(std::string_view name) const {
  World* w = current_world();
  return w && w->has_invoke(*this, name, false);
}
bool Behaviour::is_invoking() const {
  World* w = current_world();
  return w && w->has_invoke(*this, {}, true);
}

RoutineId Behaviour::start_routine(Routine routine) {
  World* w = current_world();
  return w ? w->start_routine(*this, std::move(routine)) : 0;
}
void Behaviour::stop_routine(RoutineId id) {
  if (World* w = current_world()) w->stop_routine(*this, id);
}
void Behaviour::stop_all_routines() {
  if (World* w = current_world()) w->stop_routines(*this);
}

// ---------------------------------------------------------------- routines

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    log::error(std::string("A routine stopped on an error: ") + e.what());
  } catch (...) {
    log::error("A routine stopped on an unknown error");
  }
}

bool Routine::await_suspend(Handle parent) {
  (void)parent;
  World* w = current_world();
  if (!w) return false;
  // The child runs its first step now; a child that finishes at once lets the
  // parent carry on without waiting a frame.
  return w->start_child_routine(release(), 0) != 0;
}

WaitAwaiter next_frame() { return WaitAwaiter{RoutineWait{WaitKind::frame, 0.0, 0, {}}}; }

WaitAwaiter wait_seconds(float seconds) {
  if (seconds <= 0.0f) return next_frame();
  return WaitAwaiter{RoutineWait{WaitKind::game_time, detail::clock().time + seconds, 0, {}}};
}

WaitAwaiter wait_realtime(float seconds) {
  return WaitAwaiter{
      RoutineWait{WaitKind::real_time, detail::clock().unscaled_time + seconds, 0, {}}};
}

WaitAwaiter wait_until(std::function<bool()> condition) {
  return WaitAwaiter{RoutineWait{WaitKind::until, 0.0, 0, std::move(condition)}};
}

// ---------------------------------------------------------------- time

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
