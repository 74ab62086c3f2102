#pragma once
// The clock the game's rules read. Game time advances by the frame time times
// the time scale; inside fixed_update, delta_time is the fixed step.
#include <cstdint>

namespace engine {

struct Time {
  static float time();                      // seconds of game time since start
  static float delta_time();                // seconds of game time this frame (or step)
  static float unscaled_time();             // seconds of real time since start
  static float unscaled_delta_time();       // seconds of real time this frame
  static float fixed_delta_time();          // seconds per physics step (0.02)
  static float fixed_time();                // game time of the current physics step
  static float time_scale();                // 1 in play, 0.2 slow motion, 0 paused
  static void set_time_scale(float scale);  // negative values are taken as 0
  static float time_since_level_load();     // game seconds since the active scene loaded
  static float realtime_since_startup();    // real seconds since the runtime started
  static int64_t frame_count();             // frames completed, counting from 0
  static bool in_fixed_step();
};

}  // namespace engine
