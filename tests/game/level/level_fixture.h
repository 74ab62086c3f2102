#pragma once
// A runtime with every game module, a small level made of the real level prefabs
// (tests/data/level/small_level.json) and the means to drive it: frames, keys, the chosen bike.
#include <string>

#include "engine/core/game_object.h"
#include "game/level/game_manager.h"
#include "game/riding/bike_control.h"
#include "tests/support/runtime_fixture.h"

namespace level_test {

class LevelTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the small level as the scene `name` at list position `index`, with garage bike
  // `vehicle`, and runs its first frame.
  void load_level(const std::string& name = "Level1", int index = 4, int vehicle = 0);
  // Runs frames until the chosen bike has been switched on and the countdown handed over.
  void until_handed_over();

  game::Game_Manager& gm() const;
  game::BikeControl* bike() const;
  // The object at this path, when it is shown (active in the hierarchy).
  static bool shown(const std::string& path);
  static std::string dialog(const std::string& name) { return kCanvas + name; }
  // Escape down for one frame.
  void press_escape();
  // A video request that the host has not answered yet: a desktop host whose videos never end.
  void videos_wait_for_host();
  // The host reports the pending video as watched.
  static void video_watched();

  static inline const std::string kCanvas = "Game_Manager/LevelCanvas/";
};

}  // namespace level_test
