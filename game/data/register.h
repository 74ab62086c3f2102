#pragma once
namespace game {
// Registers the progress record's component type (idempotent).
void register_data_components();
}  // namespace game
