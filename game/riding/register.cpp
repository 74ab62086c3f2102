/*
 * Ties the riding component classes to the strings under which scene files name them.
 */
#include "game/riding/register.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflect_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/ui/dial.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/riding/bike_animation.h"
#include "game/riding/bike_control.h"
#include "game/riding/bike_readout.h"
#include "game/riding/control_mode_switch.h"
#include "game/riding/smooth_camera_2d.h"
#include "game/riding/smooth_follow.h"

namespace game {

void register_riding_components() {
  // The initialiser of a local static runs on the first call alone, and C++ makes threads that
  // arrive meanwhile wait for it. Later calls find it done and register nothing twice.
  static const bool once = [] {
    // The string stands apart from the class name, so renaming a class leaves its string
    // unchanged.
    engine::register_component<BikeControl>("BikeControl");
    engine::register_component<BikeAnimation>("BikeAnimation");
    engine::register_component<SmoothFollow>("SmoothFollow");
    engine::register_component<SmoothCamera2D>("SmoothCamera2D");
    engine::register_component<BikeReadout>("BikeReadout");
    engine::register_component<ControlModeSwitch>("ControlModeSwitch");
    return true;
  }();
  (void)once;
}

}  // namespace game
