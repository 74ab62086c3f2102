/*
 * Collects a run while it is played, decides at the finish whether to save it, and places the
 * ghost. level_loaded() begins a fresh RunFile; then begin_frame() adds a frame time, the tap
 * calls note controls and events without altering them, and end_frame() adds checksums and poses.
 * Events and checksums are stamped with frames since the load, controls with physics steps, so
 * both counts must run without gaps. Once recording_ drops, only the next level_loaded() can raise
 * it again.
 */
#include "game/replay/run_recorder.h"

#include <cmath>
#include <filesystem>

#include "engine/core/detail/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/preferences.h"
#include "engine/ui/ui_event.h"
#include "game/data/best_times.h"
#include "game/data/level_handover.h"
#include "game/level/game_manager.h"
#include "game/level/ghost_toggle.h"
#include "game/replay/ghost_rider.h"
#include "game/riding/bike_control.h"

namespace game {

bool second_passed(int& last_second) {
  const int s = int(std::floor(engine::Time::time_since_level_load()));
  if (s <= last_second) return false;
  last_second = s;
  return true;
}

void watch_interface_calls() {
  engine::ui::set_call_watcher(
      [](engine::GameObject& target, const std::string& method, const std::string& argument) {
        // The tap is looked up at each call, so swapping taps needs no new watcher. With none
        // installed, the call goes through.
        RunTap* tap = run_tap();
        return !tap || tap->interface_call(target, method, argument);
      });
}

RunRecorder::RunRecorder() {
  run_tap() = this;
  watch_interface_calls();
}

RunRecorder::~RunRecorder() {
  if (run_tap() == this) run_tap() = nullptr;
}

bool RunRecorder::interface_call(engine::GameObject& target, const std::string& method,
                                 const std::string& argument) {
  // The path is what lets a replay find the same control again from the scene's roots.
  if (recording_)
    run_.events.push_back({frame(), RunEvent::Kind::command, target.path(), method, argument});
  return true;
}

uint32_t RunRecorder::frame() const {
  return uint32_t(engine::Time::frame_count() - run_.clock.first_frame);
}

void RunRecorder::level_loaded(Game_Manager& controller) {
  const engine::detail::Clock& c = engine::detail::clock();
  run_ = RunFile{};
  run_.level = engine::SceneManager::active_scene().name();
  run_.bike = LevelHandover::current_vehicle_no;
  // A level that comes alive inside a frame starts its count with the following one: loaded during
  // frame 500, first_frame is 501, and frame() gives 0 at the next begin_frame().
  run_.clock = {c.time,
                c.unscaled_time,
                c.fixed_time,
                c.accumulator,
                c.delta_time,
                c.unscaled_delta_time,
                c.fixed_delta_time,
                c.time_scale,
                c.in_frame ? c.frame_count + 1 : c.frame_count};
  controller_ = &controller;
  engine::GameObject* car = controller.current_car.get();
  bike_ = car ? car->get_component<BikeControl>() : nullptr;
  parts_ = BikeParts{};
  if (car) parts_.find(*car);
  run_.poses.parts = parts_.paths();
  run_.poses.parents = parts_.parents();
  recording_ = plain_level_name(run_.level) && bike_;
  run_going_ = false;
  have_inputs_ = false;
  steps_ = 0;
  last_second_ = 0;
  last_written_.clear();
  ghost_time_ = 0.0;
  // The ghost waits for the first begin_frame() and is not placed while the level is still coming
  // alive.
  ghost_pending_ = recording_;
}

void RunRecorder::begin_frame() {
  if (!recording_) return;
  if (run_.frame_dt.size() >= RunFile::kMaxFrames) {
    engine::log::warning("Run recording of " + run_.level + " stopped: the level has run too long");
    recording_ = false;
    return;
  }
  run_.frame_dt.push_back(engine::Time::unscaled_delta_time());
  // There must be exactly one time per frame since the load: 11 entries on frame 10.
  if (run_.frame_dt.size() != size_t(frame()) + 1) {
    // Frames went by without this recorder: the run can no longer be ridden again exactly.
    engine::log::warning("Run recording of " + run_.level + " stopped: frames were missed");
    recording_ = false;
    return;
  }
  if (ghost_pending_) {
    ghost_pending_ = false;
    place_ghost();
  }
}

void RunRecorder::end_frame() {
  if (!recording_) return;
  const BikeControl* bike = bike_.get();
  if (!bike) {
    recording_ = false;
    return;
  }
  if (second_passed(last_second_)) run_.checks.push_back({frame(), bike_state_sum(*bike)});
  if (run_going_) {
    // Pose n is due n intervals after the start: with 0.1 s and 3 poses held, the next waits until
    // t reaches 0.3. One frame adds at most one pose, so after a slow frame the track catches up
    // over the next ones. entries counts the track with this pose included.
    const double t = double(engine::Time::time()) - run_start_time_;
    const uint64_t entries = uint64_t(run_.poses.size() + 1) * run_.poses.parts.size();
    // A ride longer than a track holds keeps its ghost up to there.
    if (t >= double(run_.poses.size()) * run_.poses.interval && entries <= PoseTrack::kMaxEntries) {
      parts_.sample(pose_);
      run_.poses.add(pose_);
    }
  }
}

double RunRecorder::ghost_time() const {
  return run_going_ ? double(engine::Time::time()) - run_start_time_ : ghost_time_;
}

void RunRecorder::scene_unloading() {
  // Frames between this scene and the next level_loaded() must add nothing to the run.
  recording_ = false;
  run_going_ = false;
}

void RunRecorder::bike_inputs(RideInputs& inputs) {
  if (!recording_) return;
  // Only changes are stored, plus the first step whatever its values. Throttle pressed at step 40
  // and released at step 90 gives samples at 40 and 90. steps_ counts unchanged steps too, as a
  // replay finds its sample by that number.
  if (!have_inputs_ || !(inputs == last_inputs_)) run_.samples.push_back({steps_, inputs});
  have_inputs_ = true;
  last_inputs_ = inputs;
  ++steps_;
}

void RunRecorder::add_event(RunEvent::Kind kind) {
  if (recording_) run_.events.push_back({frame(), kind, {}, {}, {}});
}

void RunRecorder::gear_presses(bool& up, bool& down) {
  if (up) add_event(RunEvent::Kind::gear_up);
  if (down) add_event(RunEvent::Kind::gear_down);
}

void RunRecorder::back_key(bool& down) {
  if (down) add_event(RunEvent::Kind::back_key);
}

void RunRecorder::video_granted() { add_event(RunEvent::Kind::video); }

void RunRecorder::run_started() {
  if (!recording_) return;
  run_.start_frame = frame();
  run_start_time_ = engine::Time::time();
  // Only the poses start over, so the ghost shows just this attempt. Frame times, controls, events
  // and checksums go on from the level's load, so after a restart the file holds the earlier
  // attempts as well.
  run_.poses.clear();
  run_going_ = true;
  ghost_time_ = 0.0;
}

void RunRecorder::run_finished(float seconds, bool new_best) {
  if (!recording_ || !run_going_) return;
  run_going_ = false;
  ghost_time_ = engine::Time::time() - run_start_time_;
  run_.time = seconds;
  run_.finish_frame = frame();
  // The finish checksum has to be in the list before save_run() writes the file below.
  if (const BikeControl* bike = bike_.get())
    run_.checks.push_back({frame(), bike_state_sum(*bike)});
  const std::string path = best_run_path(run_.level, run_.bike);
  // A best time set before runs were recorded still gets its run the next time it is matched.
  const std::optional<float> best = BestTimes::get().best(run_.level, run_.bike);
  std::error_code ec;
  // A new best is saved whatever is on disk. Otherwise the file must be absent and the time must
  // equal or beat a known best: with a best of 62.5 s and no file, 62.5 is saved and 63.0 is not.
  if (!new_best && (std::filesystem::exists(path, ec) || !best || seconds > *best)) return;
  std::string error;
  if (!save_run(path, run_, error)) {
    engine::log::error("Best run not saved: " + error);
    return;
  }
  last_written_ = path;
  // The file's size, and what of it the controls and checks take (the track's poses set by).
  const uintmax_t size = std::filesystem::file_size(path, ec);
  const size_t all = ec ? 0 : size_t(size);
  // The poses are moved out so that encode_run() measures the rest alone, while interval, parts
  // and parents stay with it. They must be moved back, because run_ stays in use after the save.
  PoseTrack poses = std::move(run_.poses);
  run_.poses = PoseTrack{};
  run_.poses.interval = poses.interval;
  run_.poses.parts = poses.parts;
  run_.poses.parents = poses.parents;
  const size_t controls = encode_run(run_).size();
  run_.poses = std::move(poses);
  // Sizes round up to whole KB, so 1025 bytes show as 2.
  engine::log::info("Best run of " + run_.level + " kept in " + path + " (" +
                    std::to_string((all + 1023) / 1024) +
                    " KB: " + std::to_string((controls + 1023) / 1024) +
                    " KB of controls and checks, the rest the ghost's poses)");
}

void RunRecorder::ghost_switched(bool on) {
  // A ghost already placed is only shown or hidden. A new one goes through place_ghost(), which
  // reads GhostToggle itself, so the setting must be on before this call.
  if (engine::GameObject* ghost = ghost_.get())
    ghost->set_active(on);
  else if (on && recording_)
    place_ghost();
}

void RunRecorder::place_ghost() {
  if (!GhostToggle::ghost_enabled()) return;
  Game_Manager* controller = controller_.get();
  if (!controller) return;
  // The ghost of this bike's best run, or else the fastest run of the level on any bike.
  auto run = std::make_shared<RunFile>();
  bool found = load_best_run(run_.level, run_.bike, *run);
  if (!found) {
    std::optional<float> fastest;
    for (int bike = 0; size_t(bike) < controller->all_vehicles.size(); ++bike) {
      // This bike's file was tried above, and a bike without a best time is skipped before its
      // file is read. On equal times the lower bike number stays.
      if (bike == run_.bike || !BestTimes::get().best(run_.level, bike)) continue;
      RunFile other;
      if (load_best_run(run_.level, bike, other) && (!fastest || other.time < *fastest)) {
        fastest = other.time;
        *run = std::move(other);
        found = true;
      }
    }
  }
  if (!found || run->poses.empty()) return;
  const int bike = run->bike;
  // The bike number comes from the loaded file, so it is checked against this level's vehicles
  // before it is used as an index.
  engine::GameObject* model = bike >= 0 && size_t(bike) < controller->all_vehicles.size()
                                  ? controller->all_vehicles[size_t(bike)].get()
                                  : nullptr;
  if (!model) return;
  engine::log::info("Ghost of the best run rides along: " + format_run_time(run->time) +
                    " on bike " + std::to_string(bike));
  // The run is moved away here, so its time and bike are read before this. The ghost asks this
  // recorder for its clock, so the recorder must outlive it.
  ghost_ =
      &GhostRider::place(*model, std::move(run), [this] { return ghost_time(); })->game_object();
}

}  // namespace game
