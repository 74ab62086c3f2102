#pragma once

namespace engine {

// Registers the animation components (the clip player Animation) for scene files. Safe to
// call again.
void register_anim_components();

}  // namespace engine
