/*
 * Forwards delayed calls and routines to the current world, passing this behaviour along so that
 * the world can tell whose they are. Without a current world, requests do nothing, queries answer
 * false and starting a routine returns 0.
 */
#include "engine/core/behaviour.h"

#include "engine/core/log.h"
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
  // The final true selects this behaviour's calls whatever their name, so the name stays empty;
  // the overload with a name passes false.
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

}  // namespace engine
