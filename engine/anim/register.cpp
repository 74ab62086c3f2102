/*
 * Makes the two animation components known under their scene-file names; the static initialiser
 * runs once, so later calls do nothing.
 */
#include "engine/anim/register.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/reflect_impl.h"

namespace engine {

void register_anim_components() {
  static const bool registered = [] {
    register_component<Animation>("Animation");
    register_component<Animator>("Animator");
    return true;
  }();
  (void)registered;
}

}  // namespace engine
