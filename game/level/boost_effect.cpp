/*
 * Sets the flames' active state from a direct call or from a named message whose text is turned
 * into a bool.
 */
#include "game/level/boost_effect.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

void boost_effect::boost_enable(bool status) {
  if (boost_particles) boost_particles->set_active(status);
}

void boost_effect::on_message(std::string_view method, std::string_view argument) {
  if (method != "boost_enable") return;
  // The match is exact: "True", "1" or an empty argument leaves the flames as they are.
  if (argument == "true" || argument == "false")
    boost_enable(argument == "true");
  else
    engine::log::warning(game_object().path() +
                         ": boost_enable needs \"true\" or \"false\", not '" +
                         std::string(argument) + "'");
}

}  // namespace game
