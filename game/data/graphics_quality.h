#pragma once
// The graphics quality the player keeps from one launch to the next: the progress record's
// `quality_value`, which its file carries. At launch the saved level is applied before the first
// frame. A first launch (no saved record) in a window lets the renderer find the highest level
// that holds 60 frames a second, and keeps that as the player's choice until they pick another.

#include <optional>

namespace game {

// Applies the saved level, or starts the first launch's pick. Call once the window and the
// preference store exist and before the first scene loads.
void apply_saved_quality();

// The launch's level: `asked` (a level named on the command line) for this run alone, with no
// pick that could lower it mid-run and keep the lowered one as the player's; otherwise as
// apply_saved_quality().
void apply_launch_quality(std::optional<int> asked);

// This launch's level was picked by measurement rather than saved: the progress record takes it
// over when it becomes live without a file.
bool quality_picked_automatically();

}  // namespace game
