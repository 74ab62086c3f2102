#pragma once
// The points where a level run meets its recording. Live play passes what the player did through
// the tap, and the run recorder notes it; a replay puts the recorded values in their place, so the
// same rules see the same inputs at the same steps. With no tap installed everything plays live.
//
// The bike's controls are taken at the level of the values the bike's rules read (steer target,
// throttle, brake, boost, gear presses), not the keys behind them: remapped keys, a gamepad and the
// on-screen pedals all record and replay alike. The level's buttons (pause, restart, respawn, and
// whatever else a level's scene binds to them) are taken as the interface delivers their calls.
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

class Game_Manager;

// What one physics step of the bike reads, before its rules (smoothing, the crash's dead controls)
// are applied.
struct RideInputs {
  bool touch = false;  // the on-screen controls drive the bike (else keys and sticks)
  float steer = 0.0f;  // steering target, -1 … 1
  float accel = 0.0f;  // throttle, -1 … 1
  bool brake = false;  // hand brake held
  bool shift = false;  // boost requested
  bool operator==(const RideInputs&) const = default;
};

class RunTap {
 public:
  virtual ~RunTap() = default;
  // Once per physics step of a bike under control.
  virtual void bike_inputs(RideInputs& inputs) = 0;
  // Once per frame on a manual bike under control: the gear presses of this frame.
  virtual void gear_presses(bool& up, bool& down) = 0;
  // Once per frame in the level controller: the back key went down this frame.
  virtual void back_key(bool& down) = 0;
  // A call of the level's interface, as it is delivered; false drops it.
  virtual bool interface_call(engine::GameObject& target, const std::string& method,
                              const std::string& argument) = 0;
  // A rewarded video was asked for: true keeps the reward waiting for the tap to grant it.
  virtual bool hold_video() = 0;
  // The waiting video reward is being granted now.
  virtual void video_granted() = 0;

  // The level's life: its controller came alive, a run began (hand-over or restart), the finish
  // was reached in `seconds` of game time (`new_best` when that beat the best time).
  virtual void level_loaded(Game_Manager& controller) = 0;
  virtual void run_started() = 0;
  virtual void run_finished(float seconds, bool new_best) = 0;
  // The player switched the ghost of the best run on or off.
  virtual void ghost_switched(bool on) = 0;
  // True while a replay plays: nothing of the player's progress is written.
  virtual bool replaying() const = 0;
};

// The installed tap, or null (set by the recorder or the replay while they run).
inline RunTap*& run_tap() {
  static RunTap* tap = nullptr;
  return tap;
}

// Puts the installed tap between the interface and the calls it delivers (once is enough).
void watch_interface_calls();

}  // namespace game
