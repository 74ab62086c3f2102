#pragma once
// What the scheduler keeps for each delayed call and routine (the world owns them).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"

namespace engine {

struct World::Invoke {
  Handle<Behaviour> owner;
  std::string name;
  double due;
  float rate;  // seconds between repeats; negative for a single call
  std::function<void()> call;
  uint64_t seq;
  bool cancelled = false;
};

struct World::RoutineEntry {
  RoutineId id;
  Handle<Behaviour> owner;
  Routine::Handle handle;
  RoutineId parent = 0;  // the routine awaiting this one
  int64_t resumed_frame = -1;
  bool done = false;
  bool running = false;  // inside resume(): its frame must not be freed yet
  // Ends the routine; its frame goes now unless it is the one running.
  void stop() {
    done = true;
    if (handle && !running) {
      handle.destroy();
      handle = {};
    }
  }
  // A routine that never finished (stopped, or its owner went) is freed here.
  ~RoutineEntry() {
    if (handle) handle.destroy();
  }
};

}  // namespace engine
