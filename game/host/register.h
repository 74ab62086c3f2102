#pragma once
namespace game {
// Registers the host services' component types (idempotent).
void register_host_components();
}  // namespace game
