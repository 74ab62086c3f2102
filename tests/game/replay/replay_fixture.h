#pragma once
// Rides on the small test level, recorded as the game records them, and replays of them.
#include <functional>
#include <string>
#include <vector>

#include "game/replay/run_file.h"
#include "game/replay/run_player.h"
#include "tests/game/level/level_fixture.h"

namespace replay_test {

// A ride's controls: called before each frame with the frame's number since the level loaded.
using RideScript = std::function<void(int frame)>;

struct Ride {
  bool finished = false;
  std::string written;                 // the best run file written at the finish, or ""
  std::vector<game::RunCheck> checks;  // the recorder's checksums of the ride
  bool ghost = false;                  // a ghost rode along from the start
  bool ghost_at_finish = false;        // and was still shown at the finish
  engine::Vec3 ghost_moved{0.0f};      // how far the ghost's bike went over the ride
};

class ReplayTest : public level_test::LevelTest {
 protected:
  // Rides the small level in a fresh runtime (the preference folder stays) until the finish is
  // handled or `max_frames` have gone by.
  Ride ride(const RideScript& script, int max_frames = 4000);
  // Rides `run` again in a fresh runtime and returns the verdict.
  game::ReplayVerdict replay(const game::RunFile& run);
  int replay_paid = 0;  // cash the last replay added to the progress record
  // The real time each frame of a ride takes (empty: 1/60 s, as headless).
  std::function<float(int frame)> frame_time;
  // Runs a level control on the next frame, where the interface would run a click.
  void click_next_frame(const std::string& method, const std::string& object = "Game_Manager");

  // Full throttle from the start; `coast` frames without it from frame 200 on.
  static RideScript throttle(int coast = 0);
};

}  // namespace replay_test
