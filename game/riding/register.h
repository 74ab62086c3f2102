#pragma once

namespace game {

// Registers the bike and its cameras for scene files. Safe to call more than once.
void register_riding_components();

}  // namespace game
