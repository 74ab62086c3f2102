/*
 * Passes one call on to eight registration functions, one for each game area, data first and front
 * end last; a new area with its own function needs a line here too.
 */
#include "game/register.h"

#include "game/data/register.h"
#include "game/diagnostics/register.h"
#include "game/frontend/register.h"
#include "game/host/register.h"
#include "game/language/register.h"
#include "game/level/register.h"
#include "game/riding/register.h"
#include "game/sound/register.h"

namespace game {

void register_game_components() {
  register_data_components();
  register_host_components();
  register_sound_components();
  register_language_components();
  register_diagnostics_components();
  register_riding_components();
  register_level_components();
  register_frontend_components();
}

}  // namespace game
