/*
 * Plays the shared button click and reads scene-call arguments, accepting "True" as well.
 */
#include "game/frontend/frontend_util.h"

#include "game/sound/play_sound.h"

namespace game {

void click() { PlaySound::button_click(); }

bool argument_is_true(std::string_view argument) {
  return argument == "true" || argument == "True" || argument == "1";
}

}  // namespace game
