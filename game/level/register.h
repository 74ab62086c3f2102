#pragma once
namespace game {
// Registers the level components for scene files (idempotent).
void register_level_components();
}  // namespace game
