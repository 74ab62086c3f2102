/*
 * Plays a recorded run through the live level and judges whether the ride agrees with the file.
 * While it is the installed tap, start() restores the clock and bike number and loads the level,
 * which reports back through level_loaded(). Each frame then goes through begin_frame(), which
 * plays the events due, the tap calls, which overwrite live input, and end_frame(), which takes
 * the checksums of whole seconds and closes the verdict. Frames, physics steps, events and
 * checksums have separate cursors that only move forward, and first_mismatch_ keeps the earliest
 * disagreement for the report.
 */
#include "game/replay/run_player.h"

#include <algorithm>
#include <cstring>

#include "engine/core/detail/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/ui_event.h"
#include "game/data/best_times.h"
#include "game/data/level_handover.h"
#include "game/host/constant.h"
#include "game/level/game_manager.h"
#include "game/replay/bike_state.h"
#include "game/replay/run_recorder.h"
#include "game/riding/bike_control.h"

namespace game {

namespace {

// Compares the stored bits, not the values, so a time off by its last binary digit already counts
// as different. 0 and -0 differ too.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool load_scene_by_name(const std::string& level) {
  const auto& list = engine::SceneManager::scene_list();
  if (std::find(list.begin(), list.end(), level) == list.end()) return false;
  engine::SceneManager::load_scene(level);
  engine::World& world = engine::Runtime::current().world();
  world.process_destruction();
  return !world.last_load_failed;
}

// The object at `path` from the scene's root, shown or not (a call may switch it on).
engine::GameObject* find_object(const std::string& path) {
  const size_t slash = path.find('/');
  const std::string root_name = path.substr(0, slash);
  for (engine::GameObject* root : engine::Runtime::current().world().roots()) {
    if (root->name() != root_name) continue;
    if (slash == std::string::npos) return root;
    // Several roots may share a name, so a root without the rest of the path does not end the
    // search. For "Hud/Pause/Resume" the root is "Hud" and "Pause/Resume" is looked up below it.
    if (engine::Transform* t = root->transform().find(path.substr(slash + 1)))
      return &t->game_object();
  }
  return nullptr;
}

}  // namespace

// The tap found here must outlive the player, because the destructor puts the plain pointer back.
RunPlayer::RunPlayer(RunFile run) : run_(std::move(run)), previous_tap_(run_tap()) {
  run_tap() = this;
  watch_interface_calls();
}

RunPlayer::~RunPlayer() {
  // A tap installed after this one stays in place; only the player's own entry is undone.
  if (run_tap() == this) run_tap() = previous_tap_;
}

// The viewer's clicks do nothing to the ride: only the recorded calls are delivered.
bool RunPlayer::interface_call(engine::GameObject&, const std::string&, const std::string&) {
  return playing_command_;
}

void RunPlayer::deliver(const RunEvent& call) {
  engine::GameObject* target = find_object(call.object);
  // A missing control does not stop the ride. It is noted as the first mismatch, which is enough
  // to make the verdict not genuine.
  if (!target) {
    if (first_mismatch_.empty())
      first_mismatch_ = "the control '" + call.method + "' goes to " + call.object +
                        ", which the level does not have";
    return;
  }
  engine::ui::EventCall c;
  c.object = target;
  c.method = call.method;
  c.argument = call.argument;
  // interface_call() lets calls through only while this flag is up, so it is raised just around
  // the delivery. Left up, the viewer's own clicks would reach the level.
  playing_command_ = true;
  engine::ui::detail::deliver_call(c, call.argument);
  playing_command_ = false;
}

bool RunPlayer::start(const LevelLoader& load_level) {
  const std::string what = "Replay of " + run_.level + " on bike " + std::to_string(run_.bike);
  verdict_.checks_total = int(run_.checks.size());
  if (run_.version != physics_version()) {
    verdict_.summary = what + ": cannot be proven here, it was recorded on " + run_.version +
                       " and this game runs " + physics_version();
    verdict_done_ = true;
    return false;
  }
  // The clock is set before the load because the recorder took these values in its level_loaded(),
  // while the level was coming alive. Set afterwards, code reading the time during the load would
  // see other values.
  engine::detail::Clock& c = engine::detail::clock();
  const RunClock& r = run_.clock;
  c.time = r.time;
  c.unscaled_time = r.unscaled_time;
  c.fixed_time = r.fixed_time;
  c.accumulator = r.accumulator;
  c.delta_time = r.delta_time;
  c.unscaled_delta_time = r.unscaled_delta_time;
  c.fixed_delta_time = r.fixed_delta_time;
  c.time_scale = r.time_scale;
  c.frame_count = r.first_frame;
  c.in_fixed_step = false;
  c.in_frame = false;
  LevelHandover::current_vehicle_no = run_.bike;
  const bool loaded = load_level ? load_level(run_.level) : load_scene_by_name(run_.level);
  // controller_ is filled by level_loaded() during the load, so a loader that returns true without
  // a level controller reporting in is refused as well.
  if (!loaded || !controller_) {
    verdict_.summary = what + ": cannot be ridden, " +
                       (loaded ? "the scene has no level controller" : "there is no such level");
    verdict_done_ = true;
    return false;
  }
  started_ = true;
  return true;
}

bool RunPlayer::has_next_frame() const {
  // The finish frame itself is still ridden, hence <=. A file with fewer frame times than that
  // ends the ride early.
  return started_ && !verdict_done_ && frame_ <= run_.finish_frame && frame_ < run_.frame_dt.size();
}

float RunPlayer::next_frame_time() const {
  return frame_ < run_.frame_dt.size() ? run_.frame_dt[frame_] : run_.frame_dt.back();
}

void RunPlayer::level_loaded(Game_Manager& controller) {
  controller_ = &controller;
  engine::GameObject* car = controller.current_car.get();
  bike_ = car ? car->get_component<BikeControl>() : nullptr;
}

const BikeControl* RunPlayer::bike() const { return bike_.get(); }

void RunPlayer::run_started() { run_start_time_ = engine::Time::time(); }

void RunPlayer::begin_frame() {
  // A picture drawn again while the replay is paused is no frame of the run.
  in_frame_ = started_ && !verdict_done_ && engine::detail::clock().in_frame;
  if (!in_frame_) return;
  // A press lasts one frame, so the flags are cleared before this frame's events set them again.
  gear_up_ = gear_down_ = back_ = false;
  // The level controls and video rewards of this frame, in the order the player gave them.
  while (next_event_ < run_.events.size() && run_.events[next_event_].frame <= frame_) {
    const RunEvent& e = run_.events[next_event_++];
    // An event whose frame has already gone by is passed over, not played late.
    if (e.frame != frame_) continue;
    switch (e.kind) {
      case RunEvent::Kind::gear_up: gear_up_ = true; break;
      case RunEvent::Kind::gear_down: gear_down_ = true; break;
      case RunEvent::Kind::back_key: back_ = true; break;
      case RunEvent::Kind::video: Constant::instance().run_reward(); break;
      case RunEvent::Kind::command: deliver(e); break;
    }
  }
}

void RunPlayer::end_frame() {
  if (!in_frame_) return;
  in_frame_ = false;
  // The checksum comes before frame_ moves on, since check() compares frame numbers. With a
  // finish_frame of 120, the verdict closes at the end of frame 120, when frame_ becomes 121.
  if (second_passed(last_second_)) check("second");
  ++frame_;
  if (frame_ > run_.finish_frame) finish_verdict();
}

void RunPlayer::bike_inputs(RideInputs& inputs) {
  RideInputs recorded;
  const auto& s = run_.samples;
  // Samples hold only changes, so the last one at or before this step applies. With samples at
  // steps 0, 40 and 55, step 47 gets the one from 40 and step 55 its own. Before the first sample
  // the default inputs apply. steps_ must advance once per call to stay in line with the
  // recorder's count.
  size_t i = next_sample_;
  while (i < s.size() && s[i].step <= steps_) ++i;
  next_sample_ = i;
  if (i > 0) recorded = s[i - 1].inputs;
  inputs = recorded;
  ++steps_;
}

void RunPlayer::gear_presses(bool& up, bool& down) {
  up = gear_up_;
  down = gear_down_;
}

void RunPlayer::back_key(bool& down) { down = back_; }

void RunPlayer::run_finished(float seconds, bool new_best) {
  (void)new_best;
  if (verdict_done_ || verdict_.finished) return;
  verdict_.finished = true;
  verdict_.time = seconds;
  check("finish");
  if (frame_ != run_.finish_frame && first_mismatch_.empty())
    first_mismatch_ = "the ride reaches the finish on frame " + std::to_string(frame_) +
                      ", not on frame " + std::to_string(run_.finish_frame);
}

void RunPlayer::check(const char* where) {
  (void)where;
  const BikeControl* bike = bike_.get();
  const uint64_t sum = bike ? bike_state_sum(*bike) : 0;
  // The nth checksum taken is held against the nth recorded, and frame and sum must both agree.
  // The cursor moves on after a mismatch too, so one bad state does not shift the later
  // comparisons.
  const size_t k = next_check_++;
  const bool match =
      k < run_.checks.size() && run_.checks[k].frame == frame_ && run_.checks[k].sum == sum;
  if (match) {
    ++verdict_.checks_matched;
    return;
  }
  if (!first_mismatch_.empty()) return;
  char at[64];
  std::snprintf(at, sizeof at, "%.2f", engine::Time::time_since_level_load());
  first_mismatch_ = "the bike's state differs from the recording " + std::string(at) +
                    " s into the level (checksum " + std::to_string(k + 1) + " of " +
                    std::to_string(run_.checks.size()) + ")";
}

void RunPlayer::finish_verdict() {
  if (verdict_done_) return;
  verdict_done_ = true;
  const std::string what = "Replay of " + run_.level + " on bike " + std::to_string(run_.bike);
  // The first reason found is the one reported, and a mismatch noted during the ride comes before
  // the end results that may follow from it.
  std::string reason = first_mismatch_;
  if (reason.empty() && !verdict_.finished) reason = "the ride does not reach the finish";
  if (reason.empty() && verdict_.checks_matched != verdict_.checks_total)
    reason = "only " + std::to_string(verdict_.checks_matched) + " of " +
             std::to_string(verdict_.checks_total) + " checksums were reached";
  if (reason.empty() && !same_bits(verdict_.time, run_.time))
    reason = "the file says " + format_run_time(run_.time) + " but the ride finishes in " +
             format_run_time(verdict_.time);
  verdict_.genuine = reason.empty();
  verdict_.summary = verdict_.genuine
                         ? what + ": genuine, " + format_run_time(run_.time) + ", all " +
                               std::to_string(verdict_.checks_total) + " checksums match"
                         : what + ": NOT genuine, " + reason;
}

const ReplayVerdict& RunPlayer::verdict() {
  // Asking settles the verdict. Called before the finish, it judges the ride not genuine and
  // has_next_frame() turns false, so ask after the last frame. After a failed start() the summary
  // written there is kept.
  finish_verdict();
  return verdict_;
}

}  // namespace game
