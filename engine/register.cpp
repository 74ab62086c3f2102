/*
 * Runs the six module registrations one after another and keeps no state of its own, so repeated
 * calls rest on each module's function tolerating them.
 */
#include "engine/register.h"

#include "engine/anim/register.h"
#include "engine/audio/register.h"
#include "engine/input/register.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"

namespace engine {

void register_engine_components() {
  register_physics_components();
  register_audio_components();
  register_input_components();
  register_render_components();
  register_ui_components();
  register_anim_components();
}

}  // namespace engine
