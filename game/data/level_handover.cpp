#include "game/data/level_handover.h"

#include "engine/core/runtime.h"

namespace game {

std::string LevelHandover::next_level;

namespace {
const engine::StaticReset kReset([] { LevelHandover::next_level.clear(); });
}  // namespace

}  // namespace game
