#pragma once
// Runs the game: registers every module's components, starts the runtime in a
// window or headless, plays scripted input, and writes the report.
#include "app/options.h"

namespace app {

// The registered component types of every module linked into the game.
void register_all_components();
// Returns the process exit code.
int run_game(const Options& options);

}  // namespace app
