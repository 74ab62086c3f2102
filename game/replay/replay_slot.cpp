/*
 * Holds at most one replay and one pending request; a newer one of either replaces the older.
 */
#include "game/replay/replay_slot.h"

#include "engine/core/runtime.h"

namespace game {

namespace {
std::optional<std::string>& pending() {
  static std::optional<std::string> p;
  return p;
}
const engine::StaticReset reset_replay_request([] { pending().reset(); });
}  // namespace

ReplaySlot& ReplaySlot::get() { return engine::Runtime::current().system<ReplaySlot>(); }

RunPlayer& ReplaySlot::start(RunFile run) {
  // The old player is destroyed before the next is built, so the two never exist together.
  player_.reset();
  player_ = std::make_unique<RunPlayer>(std::move(run));
  return *player_;
}

void request_replay(std::string path) { pending() = std::move(path); }

std::optional<std::string> take_replay_request() {
  std::optional<std::string> p;
  p.swap(pending());
  return p;
}

}  // namespace game
