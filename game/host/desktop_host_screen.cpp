/*
 * Steps the reward break and the tip once a frame and keeps their overlays in line with them.
 * RewardBreak decides when a break ends; both the skip button and begin_frame hand its Ending to
 * finish, which logs it, posts the success message if the break was completed, and closes the
 * overlay. A new tip replaces the current one and restarts its time.
 */
#include "game/host/desktop_host_screen.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "game/host/reward_node.h"

namespace game {

namespace {
// "%g" drops trailing zeros, so 3.0 reads "3" and 2.5 reads "2.5".
std::string seconds_text(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(s));
  return buf;
}
}  // namespace

DesktopHostScreen& DesktopHostScreen::get() {
  return engine::Runtime::current().system<DesktopHostScreen>();
}

bool DesktopHostScreen::start_reward_break(float seconds, VideoOutcome outcome) {
  if (!break_.begin(seconds, outcome)) {
    engine::log::info("Desktop host: a reward break is already showing");
    return false;
  }
  engine::log::info("Desktop host: reward break of " + seconds_text(break_.length()) + " s");
  // The new countdown label starts empty, and refresh_break_overlay writes it only when the number
  // differs from shown_seconds_. Without this reset, a leftover equal number would leave the label
  // blank.
  shown_seconds_ = -1;
  open_break_overlay();
  refresh_break_overlay();
  return true;
}

void DesktopHostScreen::skip_reward_break() { finish(break_.skip()); }

void DesktopHostScreen::show_tip(std::string text) {
  close_tip_overlay();
  tip_ = std::move(text);
  tip_left_ = kTipSeconds;
  open_tip_overlay();
}

void DesktopHostScreen::begin_frame() {
  const float dt = engine::Time::unscaled_delta_time();
  if (break_.showing()) {
    finish(break_.step(dt));
    // Asked again because the step above may have ended the break and closed its overlay.
    if (break_.showing()) refresh_break_overlay();
  }
  if (!tip_.empty()) {
    tip_left_ -= dt;
    if (tip_left_ <= 0.0) {
      close_tip_overlay();
      tip_.clear();
    }
  }
}

void DesktopHostScreen::finish(RewardBreak::Ending ending) {
  switch (ending) {
    // Returns before the close below, so a break that is still running keeps its overlay.
    case RewardBreak::Ending::none: return;
    case RewardBreak::Ending::completed:
      engine::log::info("Desktop host: reward break watched");
      // The phone's host reports a watched video this way, by the receiver's object name.
      engine::Runtime::current().post_message(std::string(RewardNode::kObjectName),
                                              std::string(RewardNode::kRewardSuccess));
      break;
    case RewardBreak::Ending::skipped:
      engine::log::info("Desktop host: reward break skipped, no reward");
      break;
    case RewardBreak::Ending::unreported:
      engine::log::info("Desktop host: reward break over, no success reported");
      break;
  }
  close_break_overlay();
}

}  // namespace game
