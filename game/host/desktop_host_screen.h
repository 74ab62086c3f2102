#pragma once
// What the desktop host shows over the game: the reward break (a full-screen countdown with a
// skip button) and tips (a small line of text for a few seconds). Both count real time, so they
// run on while the game is paused, and both survive scene loads. One per runtime, stepped at
// the start of every frame; the break's success is posted to the receiver then and delivered in
// the same frame.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/system.h"
#include "game/host/reward_break.h"

namespace engine::ui {
class Image;
}

namespace game {

class DesktopHostScreen final : public engine::System {
 public:
  // How long a tip stays, seconds of real time.
  static constexpr float kTipSeconds = 2.0f;

  // The current runtime's screen, made on first use.
  static DesktopHostScreen& get();

  // Starts a reward break; false while one is already showing (it goes on as it was).
  bool start_reward_break(float seconds, VideoOutcome outcome);
  // The skip button: ends a showing break with no reward.
  void skip_reward_break();
  const RewardBreak& reward_break() const { return break_; }

  void show_tip(std::string text);
  // The tip on screen, empty when none.
  const std::string& tip() const { return tip_; }

  void begin_frame() override;

 private:
  void finish(RewardBreak::Ending ending);
  // The drawn parts, as interface objects that survive scene loads.
  void open_break_overlay();
  void refresh_break_overlay();
  void close_break_overlay();
  void open_tip_overlay();
  void close_tip_overlay();

  RewardBreak break_;
  engine::Handle<engine::GameObject> break_overlay_;
  engine::Handle<engine::GameObject> countdown_label_;
  engine::Handle<engine::ui::Image> progress_bar_;
  int shown_seconds_ = -1;
  std::string tip_;
  double tip_left_ = 0.0;  // seconds of real time
  engine::Handle<engine::GameObject> tip_overlay_;
};

}  // namespace game
