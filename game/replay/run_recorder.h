#pragma once
// Records every level run as it is played: from the moment the level's controller comes alive,
// each frame's time, each change of the bike's controls, the player's presses and the level
// controls, a checksum of the bike every second of game time, and the poses its ghost will show.
// When a run reaches the finish with a new best time (or the first time for its level and bike)
// it is written as the best run beside the best times. It also puts the ghost of the best run on
// the course when the player has not switched ghosts off.
#include <memory>

#include "engine/core/object.h"
#include "engine/core/system.h"
#include "game/replay/bike_state.h"
#include "game/replay/run_file.h"
#include "game/replay/run_tap.h"

namespace game {

class BikeControl;
class Game_Manager;
class GhostRider;

class RunRecorder final : public engine::System, public RunTap {
 public:
  RunRecorder();
  ~RunRecorder() override;

  // The run being recorded (its frames so far), for tests and the level's display.
  const RunFile& run() const { return run_; }
  bool recording() const { return recording_; }
  // Where the last finished run was written ("" when it was not a best run).
  const std::string& last_written() const { return last_written_; }

  // System
  void begin_frame() override;
  void end_frame() override;
  void scene_unloading() override;

  // RunTap
  void bike_inputs(RideInputs& inputs) override;
  void gear_presses(bool& up, bool& down) override;
  void back_key(bool& down) override;
  bool hold_video() override { return false; }
  void video_granted() override;
  bool interface_call(engine::GameObject& target, const std::string& method,
                      const std::string& argument) override;
  void level_loaded(Game_Manager& controller) override;
  void run_started() override;
  void run_finished(float seconds, bool new_best) override;
  void ghost_switched(bool on) override;
  bool replaying() const override { return false; }

 private:
  uint32_t frame() const;
  void add_event(RunEvent::Kind kind);
  void place_ghost();
  // Seconds into the run, the ghost's clock: 0 before the start, held at the finish.
  double ghost_time() const;

  RunFile run_;
  bool recording_ = false;
  bool run_going_ = false;    // between a run's start and its finish
  bool have_inputs_ = false;  // a control sample has been recorded
  RideInputs last_inputs_;
  uint32_t steps_ = 0;         // controlled physics steps since the level came alive
  int last_second_ = 0;        // the last whole second of level time checksummed
  double run_start_time_ = 0;  // game time of the run's start
  double ghost_time_ = 0;      // the ghost's clock while no run is going
  engine::Handle<Game_Manager> controller_;
  engine::Handle<BikeControl> bike_;
  BikeParts parts_;
  PoseSample pose_;  // the sample being taken, kept so that its storage is reused
  bool ghost_pending_ = false;
  engine::Handle<engine::GameObject> ghost_;
  std::string last_written_;
};

// The checksum points of a run, shared by recording and replay: the end of every frame in which
// the level's time passed a whole second.
bool second_passed(int& last_second);

}  // namespace game
