#pragma once
// What a completed level hands to the menu: the scene name of the level its completion opened.
// The level controller reads and clears it as its static `next_level`; it lives here, below the
// level code, because the progress record names it when it opens the next level. The level
// controller refers to this one string (static std::string& next_level =
// LevelHandover::next_level).
#include <string>

namespace game {

struct LevelHandover {
  static std::string next_level;  // "" at start and after leaving a level for the menu
};

}  // namespace game
