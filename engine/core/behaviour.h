#pragma once
// A Behaviour is a component with per-frame callbacks, delayed calls by name
// and resumable routines. The frame order is fixed by the runtime:
//   input and posted messages → fixed_update and physics (contacts) → update →
//   routines and delayed calls → animation → late_update → render, on_gui →
//   destruction and scene loads.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {

struct Collision;  // physics: the other collider, contact points, relative velocity
class Collider;

class Behaviour : public Component {
 public:
  virtual void fixed_update() {}
  virtual void update() {}
  virtual void late_update() {}
  // The immediate-mode interface pass, after rendering.
  virtual void on_gui() {}

  virtual void on_collision_enter(const Collision&) {}
  virtual void on_collision_stay(const Collision&) {}
  virtual void on_collision_exit(const Collision&) {}
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_stay(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}

  // A message sent by object name (the host's "RewardSuccess"); `method` is the
  // name the sender used.
  virtual void on_message(std::string_view method, std::string_view argument) {
    (void)method;
    (void)argument;
  }

  // Delayed calls by name, in seconds of game time. They belong to this
  // behaviour: they go with it when it is destroyed, and stopping routines
  // leaves them alone.
  void invoke(std::string name, float delay, std::function<void()> call);
  void invoke_repeating(std::string name, float delay, float rate, std::function<void()> call);
  void cancel_invoke(std::string_view name);
  void cancel_invoke();
  bool is_invoking(std::string_view name) const;
  bool is_invoking() const;

  // Runs the routine's first step now, up to its first wait. The routine ends
  // when it returns, when stopped, or when this object is deactivated.
  RoutineId start_routine(Routine routine);
  void stop_routine(RoutineId id);
  void stop_all_routines();
};

}  // namespace engine
