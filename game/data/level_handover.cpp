/*
 * Defines the static hand-over values and a reset callback that returns them to their starting
 * state, empty strings and zero.
 */
#include "game/data/level_handover.h"

#include "engine/core/runtime.h"

namespace game {

std::string LevelHandover::next_level;
int LevelHandover::current_vehicle_no = 0;
std::string LevelHandover::selected_level;

namespace {
const engine::StaticReset kReset([] {
  LevelHandover::next_level.clear();
  LevelHandover::current_vehicle_no = 0;
  LevelHandover::selected_level.clear();
});
}  // namespace

}  // namespace game
