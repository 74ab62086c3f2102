#pragma once

namespace engine {

// Registers the animation components (the clip player Animation and the rider's Animator) for
// scene files. Safe to call again.
void register_anim_components();

}  // namespace engine
