#include "game/riding/register.h"

#include "engine/anim/register.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/register.h"
#include "engine/core/reflect_impl.h"
#include "engine/input/register.h"
#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/register.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"
#include "game/language/register.h"
#include "game/riding/bike_animation.h"
#include "game/riding/bike_control.h"
#include "game/riding/bike_readout.h"
#include "game/riding/control_mode_switch.h"
#include "game/riding/smooth_camera_2d.h"
#include "game/riding/smooth_follow.h"

namespace game {

void register_riding_components() {
  static const bool once = [] {
    // The bike prefab and the heads-up display are made of these modules' components.
    engine::register_input_components();
    engine::register_physics_components();
    engine::register_audio_components();
    engine::register_render_components();
    engine::register_ui_components();
    register_language_components();
    engine::register_anim_components();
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
