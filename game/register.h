#pragma once
namespace game {

// Registers every game component type for scene files: the progress record, the host
// bridge, sound, language, diagnostics, riding, the level and the front end. The one call a
// program makes for the game layer (after the engine's); safe to call more than once.
void register_game_components();

}  // namespace game
