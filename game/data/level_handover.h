#pragma once
// What passes between the level list, the garage and a level across scene loads. The level
// controller and the garage name these as their own statics (Game_Manager::next_level,
// Store_Manager::current_vehicle_no and selected_level are references to them); they live here,
// below both, because each side reads what the other wrote and the progress record names
// next_level when it opens the next level.
#include <string>

namespace game {

struct LevelHandover {
  static std::string next_level;      // "" at start and after leaving a level for the menu
  static int current_vehicle_no;      // the bike the garage showed at Start (0 at start)
  static std::string selected_level;  // the scene name of the chosen level ("" none)
};

}  // namespace game
