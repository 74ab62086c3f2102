// A level run is recorded as it is ridden and rides again bit for bit from its file; a file whose
// controls or time were edited is caught; only a better time replaces the best run; the ghost of
// the best run leaves the bike's physics untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/host/reward_node.h"
#include "game/level/ghost_toggle.h"
#include "tests/game/replay/replay_fixture.h"

namespace replay_test {
namespace {

using testing_support::read_text;

// Throttle, a pause with the back key and a resume, then a restart from the level's controls and
// a ride to the finish: the run starts again at the restart.
RideScript full_ride(ReplayTest& t, std::function<void(const std::string&)> click) {
  (void)t;
  return [click](int frame) {
    if (frame == 1) engine::Input::set_axis_override("Vertical", 1.0f);
    if (frame == 230 || frame == 260) engine::Input::press_key("escape");
    if (frame == 231 || frame == 261) engine::Input::release_key("escape");
    if (frame == 300) click("onRestartClick");
  };
}

class RunReplay : public ReplayTest {
 protected:
  RideScript script() {
    return full_ride(*this, [this](const std::string& m) { click_next_frame(m); });
  }
  game::RunFile recorded() {
    const Ride r = ride(script());
    EXPECT_TRUE(r.finished);
    game::RunFile run;
    std::string why;
    EXPECT_EQ(game::load_run(r.written, run, why), game::RunLoad::ok) << why;
    return run;
  }
};

TEST_F(RunReplay, RecordedRunRidesAgainWithEveryChecksumMatching) {
  // A window's clock: every frame a little longer or shorter, kept to whole microseconds.
  frame_time = [](int frame) {
    return game::whole_microseconds(1.0f / 60.0f + 0.004f * std::sin(0.7f * float(frame)));
  };
  const game::RunFile run = recorded();
  EXPECT_GE(run.start_frame, 300u) << "the run starts again at the restart";
  EXPECT_GT(run.checks.size(), 8u);
  EXPECT_FALSE(run.poses.empty());
  const game::ReplayVerdict v = replay(run);
  EXPECT_TRUE(v.genuine) << v.summary;
  EXPECT_EQ(v.checks_matched, int(run.checks.size()));
  EXPECT_EQ(v.time, run.time);
  EXPECT_EQ(replay_paid, 0) << "watching a replay paid the level's reward";
}

// A reposition paid by a video: the host reports the video watched some frames after the
// request, and the replay grants it on that same frame (a frame later rides differently).
TEST_F(RunReplay, VideoRewardIsGrantedOnTheFrameTheRunGotIt) {
  const Ride r = ride([this](int frame) {
    throttle()(frame);
    if (frame == 1) videos_wait_for_host();
    if (frame == 200) click_next_frame("watch_video_reposition");
    if (frame == 260)
      runtime->post_message(std::string(game::RewardNode::kObjectName), "RewardSuccess");
  });
  ASSERT_TRUE(r.finished);
  game::RunFile run;
  std::string why;
  ASSERT_EQ(game::load_run(r.written, run, why), game::RunLoad::ok) << why;
  const auto video = std::find_if(run.events.begin(), run.events.end(), [](const auto& e) {
    return e.kind == game::RunEvent::Kind::video;
  });
  ASSERT_NE(video, run.events.end()) << "the reward was not recorded";
  EXPECT_EQ(video->frame, 260u) << "the frame the host's message was delivered on";
  const game::ReplayVerdict v = replay(run);
  EXPECT_TRUE(v.genuine) << v.summary;

  video->frame += 3;
  EXPECT_FALSE(replay(run).genuine) << "a reward granted late rode the same";
}

TEST_F(RunReplay, EditedRunIsReportedAsNotGenuine) {
  const game::RunFile original = recorded();
  struct Edit {
    const char* what;
    std::function<void(game::RunFile&)> edit;
    const char* says;
  };
  const Edit edits[] = {
      {"the throttle let go", [](game::RunFile& r) { r.samples.back().inputs.accel = 0.0f; },
       "state differs"},
      {"a steer added",
       [](game::RunFile& r) {
         r.samples.push_back({r.samples.back().step + 40, r.samples.back().inputs});
         r.samples.back().inputs.steer = -1.0f;
       },
       "state differs"},
      {"the pause left out",
       [](game::RunFile& r) {
         std::erase_if(r.events, [](const game::RunEvent& e) {
           return e.kind == game::RunEvent::Kind::back_key;
         });
       },
       "state differs"},
      {"a faster time written in", [](game::RunFile& r) { r.time -= 1.0f; }, "the file says"},
  };
  for (const Edit& e : edits) {
    game::RunFile run = original;
    e.edit(run);
    const game::ReplayVerdict v = replay(run);
    EXPECT_FALSE(v.genuine) << e.what;
    EXPECT_NE(v.summary.find("NOT genuine"), std::string::npos) << e.what << ": " << v.summary;
    EXPECT_NE(v.summary.find(e.says), std::string::npos) << e.what << ": " << v.summary;
  }
}

TEST_F(RunReplay, OnlyABetterTimeReplacesTheBestRun) {
  const Ride slow = ride(throttle(60));
  ASSERT_TRUE(slow.finished);
  ASSERT_FALSE(slow.written.empty()) << "the first finish of a level and bike is its best run";
  const std::string first = read_text(slow.written);

  const Ride slower = ride(throttle(120));
  ASSERT_TRUE(slower.finished);
  EXPECT_TRUE(slower.written.empty());
  EXPECT_EQ(read_text(slow.written), first) << "a slower run replaced the best run";

  const Ride faster = ride(throttle());
  ASSERT_TRUE(faster.finished);
  EXPECT_EQ(faster.written, slow.written);
  game::RunFile best;
  std::string why;
  ASSERT_EQ(game::load_run(faster.written, best, why), game::RunLoad::ok) << why;
  game::RunFile replaced_one;
  ASSERT_TRUE(game::decode_run(first, replaced_one, why)) << why;
  EXPECT_LT(best.time, replaced_one.time);
}

TEST_F(RunReplay, GhostRidesAlongWithoutTouchingTheBikesPhysics) {
  const Ride alone = ride(script());
  ASSERT_TRUE(alone.finished);
  EXPECT_FALSE(alone.ghost) << "no best run yet, so no ghost";

  const Ride with_ghost = ride(script());
  ASSERT_TRUE(with_ghost.ghost);
  EXPECT_GT(glm::length(with_ghost.ghost_moved), 50.0f) << "the ghost did not ride";
  ASSERT_EQ(with_ghost.checks.size(), alone.checks.size());
  for (size_t i = 0; i < alone.checks.size(); ++i) {
    EXPECT_EQ(with_ghost.checks[i].frame, alone.checks[i].frame);
    EXPECT_EQ(with_ghost.checks[i].sum, alone.checks[i].sum) << "checksum " << i;
  }

  // The pause dialogue's ghost switch hides it at once and keeps it off for the next ride.
  const Ride switched_off = ride([this](int frame) {
    throttle()(frame);
    if (frame == 90 || frame == 110) engine::Input::press_key("escape");
    if (frame == 91 || frame == 111) engine::Input::release_key("escape");
    if (frame == 100)
      click_next_frame("toggle_ghost", "Game_Manager/LevelCanvas/Pause/Panel/Ghost");
  });
  EXPECT_TRUE(switched_off.ghost);
  EXPECT_FALSE(switched_off.ghost_at_finish);
  EXPECT_FALSE(game::GhostToggle::ghost_enabled());
  EXPECT_FALSE(ride(script()).ghost) << "the ghost setting is off";
}

}  // namespace
}  // namespace replay_test
