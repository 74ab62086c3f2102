#pragma once
// Rides a recorded run again and proves it: the level is loaded on the clock the run found it
// with, every frame gets its recorded time, the bike reads the recorded controls and the level
// the recorded presses, and at every checkpoint of the recording the bike's state must give the
// same checksum. A run whose file was edited (a control changed, the time rewritten) rides
// differently or finishes in another time, and is reported as not genuine.
#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/system.h"
#include "game/replay/run_file.h"
#include "game/replay/run_tap.h"

namespace game {

class BikeControl;
class Game_Manager;

struct ReplayVerdict {
  bool finished = false;  // the replay reached the recorded finish
  bool genuine = false;   // every checksum matched and the time is the recorded one
  int checks_matched = 0;
  int checks_total = 0;
  float time = 0.0f;    // the time the replay rode to (s), when it finished
  std::string summary;  // one line for the log and the report
};

class RunPlayer final : public engine::System, public RunTap {
 public:
  explicit RunPlayer(RunFile run);
  ~RunPlayer() override;

  // Puts the clock where the run found it and loads its level with `load_level` (by default the
  // scene of that name). False, with the reason in the verdict, when the run cannot be ridden
  // here (another physics version, a scene that is not there or not a level).
  using LevelLoader = std::function<bool(const std::string& level)>;
  bool start(const LevelLoader& load_level = {});
  // The real time of the next frame to step, while the run has frames left.
  bool has_next_frame() const;
  float next_frame_time() const;
  // The verdict once the replay has ridden to its finish (or stopped short of it).
  const ReplayVerdict& verdict();
  const RunFile& run() const { return run_; }
  // Frames ridden so far, and the share of the run done (0 … 1).
  uint32_t frames_played() const { return frame_; }
  // The ridden bike, and the game time its run started at (replay cameras and clock).
  const BikeControl* bike() const;
  float run_start_time() const { return run_start_time_; }

  // System
  void begin_frame() override;
  void end_frame() override;

  // RunTap
  void bike_inputs(RideInputs& inputs) override;
  void gear_presses(bool& up, bool& down) override;
  void back_key(bool& down) override;
  bool hold_video() override { return true; }
  void video_granted() override {}
  bool interface_call(engine::GameObject& target, const std::string& method,
                      const std::string& argument) override;
  void level_loaded(Game_Manager& controller) override;
  void run_started() override;
  void run_finished(float seconds, bool new_best) override;
  void ghost_switched(bool on) override { (void)on; }
  bool replaying() const override { return true; }

 private:
  void check(const char* where);
  void deliver(const RunEvent& call);
  void finish_verdict();

  RunFile run_;
  RunTap* previous_tap_ = nullptr;  // the recorder of live play, back when the replay ends
  ReplayVerdict verdict_;
  bool started_ = false;
  bool verdict_done_ = false;
  uint32_t frame_ = 0;  // frames stepped so far (the frame in progress during a frame)
  bool in_frame_ = false;
  uint32_t steps_ = 0;
  size_t next_sample_ = 0;
  size_t next_event_ = 0;
  size_t next_check_ = 0;
  int last_second_ = 0;
  bool gear_up_ = false, gear_down_ = false, back_ = false;
  bool playing_command_ = false;
  float run_start_time_ = 0.0f;
  std::string first_mismatch_;
  engine::Handle<Game_Manager> controller_;
  engine::Handle<BikeControl> bike_;
};

}  // namespace game
