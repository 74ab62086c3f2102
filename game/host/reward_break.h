#pragma once
// The desktop's rewarded "video": a short full-screen break counted in real time, so it runs
// on while the game is paused. Watching it to the end earns the reward; the skip button forfeits
// it. This is the break's logic and timing only; DesktopHostScreen steps it every frame and
// draws it.
namespace game {

// How every break ends, whatever the player does (--video-outcome).
enum class VideoOutcome {
  complete,  // runs its length and reports success (unless the player skips)
  skip,      // is skipped on its first frame: no reward
  never,     // runs its length and reports nothing, like a host whose report never comes
};

class RewardBreak {
 public:
  enum class Ending { none, completed, skipped, unreported };

  // Starts a break of `seconds` (real time). False, and nothing changes, while one is showing:
  // the running break goes on and ends as it would have.
  bool begin(float seconds, VideoOutcome outcome);
  // Advances by `real_dt` seconds; the ending reached on this step, or none.
  Ending step(float real_dt);
  // The player's skip button: ends a showing break at once, with no reward.
  Ending skip();

  bool showing() const { return showing_; }
  float length() const { return length_; }
  float elapsed() const { return float(elapsed_); }
  // Whole seconds still to watch, rounded up (what the countdown shows).
  int seconds_left() const;

 private:
  bool showing_ = false;
  float length_ = 0.0f;   // seconds of real time
  double elapsed_ = 0.0;  // seconds of real time since the break began
  VideoOutcome outcome_ = VideoOutcome::complete;
};

}  // namespace game
