#pragma once
namespace game {
// Registers the frontend components for scene files (idempotent).
void register_frontend_components();
}  // namespace game
