#pragma once
// The garage. Its two statics are the hand-over between the level list, the garage and the
// level: which level the player chose and which bike the garage showed when Start was pressed.
#include <string>

#include "engine/core/behaviour.h"
#include "game/data/level_handover.h"

namespace game {

class Store_Manager : public engine::Behaviour {
 public:
  // The shown bike's index in the garage's list (0 at start).
  static inline int& current_vehicle_no = LevelHandover::current_vehicle_no;
  // The scene name of the chosen level ("" none).
  static inline std::string& selected_level = LevelHandover::selected_level;

  template <class F>
  void fields(F&) {}
};

}  // namespace game
