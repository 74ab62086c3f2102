// The scheduler: delayed calls by name and resumable routines, run after `update` each
// frame in game or real time as each wait asks.
#include <algorithm>
#include <exception>

#include "engine/core/detail/clock.h"
#include "engine/core/detail/scheduler_entries.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// The routine being resumed, so a co_await on a child routine knows its parent.
World::RoutineEntry* g_running_routine = nullptr;
}  // namespace

bool World::resume(RoutineEntry& r) {
  RoutineEntry* outer = g_running_routine;
  g_running_routine = &r;
  // Between frames, the coming frame is the next one.
  const detail::Clock& c = detail::clock();
  r.resumed_frame = c.in_frame ? c.frame_count : c.frame_count - 1;
  r.handle.promise().wait = {};
  r.running = true;
  r.handle.resume();
  r.running = false;
  g_running_routine = outer;
  if (r.done) {
    r.stop();  // it stopped itself while it ran
    return true;
  }
  if (!r.handle.done()) return false;
  r.done = true;
  r.handle.destroy();
  r.handle = {};
  if (r.parent) {
    for (auto& p : routines_)
      if (p->id == r.parent && !p->done && p->owner) {
        resume(*p);
        break;
      }
  }
  return true;
}

void World::run_scheduler() {
  const detail::Clock& c = detail::clock();
  // Routines first, in the order they were started; ones started during this
  // pass wait for the next frame.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& r = *routines_[i];
    if (r.done) continue;
    if (!r.owner) {
      r.done = true;
      continue;
    }
    if (r.resumed_frame >= c.frame_count) continue;
    const RoutineWait& w = r.handle.promise().wait;
    bool due = false;
    switch (w.kind) {
      case WaitKind::none:
      case WaitKind::frame: due = true; break;
      case WaitKind::game_time: due = c.time >= w.until; break;
      case WaitKind::real_time: due = c.unscaled_time >= w.until; break;
      case WaitKind::until: due = !w.condition || w.condition(); break;
      case WaitKind::child: due = false; break;
    }
    if (due) resume(r);
  }
  std::erase_if(routines_, [](const auto& r) { return r->done; });

  // Delayed calls that are due, earliest first.
  std::vector<Invoke*> due;
  for (auto& inv : invokes_)
    if (!inv->cancelled && inv->due <= c.time + 1e-9) due.push_back(inv.get());
  std::sort(due.begin(), due.end(), [](const Invoke* a, const Invoke* b) {
    return a->due != b->due ? a->due < b->due : a->seq < b->seq;
  });
  // Copy the calls out: a call may cancel or add delayed calls.
  struct Fire {
    Handle<Behaviour> owner;
    std::function<void()> call;
  };
  std::vector<Fire> fire;
  for (Invoke* inv : due) {
    if (!inv->owner) {
      inv->cancelled = true;
      continue;
    }
    fire.push_back({inv->owner, inv->call});
    if (inv->rate > 0.0f)
      inv->due += inv->rate;
    else
      inv->cancelled = true;
  }
  std::erase_if(invokes_, [](const auto& inv) { return inv->cancelled; });
  for (auto& f : fire)
    if (f.owner) f.call();
}

void World::add_invoke(Behaviour& owner, std::string name, float delay, float rate,
                       std::function<void()> call) {
  auto inv = std::make_unique<Invoke>();
  inv->owner = Handle<Behaviour>(&owner);
  inv->name = std::move(name);
  inv->due = detail::clock().time + std::max(0.0f, delay);
  inv->rate = rate;
  inv->call = std::move(call);
  inv->seq = next_invoke_seq_++;
  invokes_.push_back(std::move(inv));
}

void World::cancel_invokes(const Behaviour& owner, std::string_view name, bool all) {
  for (auto& inv : invokes_)
    if (inv->owner == &owner && (all || inv->name == name)) inv->cancelled = true;
}

bool World::has_invoke(const Behaviour& owner, std::string_view name, bool any) const {
  for (const auto& inv : invokes_)
    if (!inv->cancelled && inv->owner == &owner && (any || inv->name == name)) return true;
  return false;
}

RoutineId World::start_routine(Behaviour& owner, Routine routine) {
  if (!routine.valid()) return 0;
  if (!owner.game_object().active_in_hierarchy()) {
    log::warning("A routine cannot start on '" + owner.game_object().path() +
                 "': the object is inactive");
    return 0;
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = next_routine_id_++;
  e->owner = Handle<Behaviour>(&owner);
  e->handle = routine.release();
  RoutineEntry& ref = *e;
  routines_.push_back(std::move(e));
  const RoutineId id = ref.id;
  resume(ref);  // `ref` stays valid: entries are heap-allocated
  return id;
}

RoutineId World::start_child_routine(Routine::Handle child, uint64_t) {
  RoutineEntry* parent = g_running_routine;
  auto e = std::make_unique<RoutineEntry>();
  e->id = next_routine_id_++;
  e->owner = parent ? parent->owner : Handle<Behaviour>();
  e->parent = parent ? parent->id : 0;
  e->handle = child;
  RoutineEntry& ref = *e;
  routines_.push_back(std::move(e));
  const RoutineId id = ref.id;
  // The child's first step runs now; the parent is suspended on it meanwhile.
  if (parent) parent->handle.promise().wait = RoutineWait{WaitKind::child, 0.0, id, {}};
  RoutineId saved_parent = ref.parent;
  ref.parent = 0;  // do not resume the parent from inside its own await_suspend
  const bool finished = resume(ref);
  if (!finished) ref.parent = saved_parent;
  return finished ? 0 : id;
}

void World::stop_routine(const Behaviour& owner, RoutineId id) {
  for (auto& r : routines_)
    if (r->owner == &owner && r->id == id) r->stop();
}

void World::stop_routines(const Behaviour& owner) {
  for (auto& r : routines_)
    if (r->owner == &owner) r->stop();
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

}  // namespace engine
