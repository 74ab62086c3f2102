#include "game/host/reward_break.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Frame times are sums of floats: a break of 3 s stepped by 1/60 s ends on the 180th frame,
// not a frame late because the sum came to 2.99999.
constexpr double kTimeSlack = 1e-4;  // seconds
}  // namespace

bool RewardBreak::begin(float seconds, VideoOutcome outcome) {
  if (showing_) return false;
  showing_ = true;
  length_ = std::max(0.0f, seconds);
  elapsed_ = 0.0;
  outcome_ = outcome;
  return true;
}

RewardBreak::Ending RewardBreak::step(float real_dt) {
  if (!showing_) return Ending::none;
  if (outcome_ == VideoOutcome::skip) return skip();
  elapsed_ += std::max(0.0f, real_dt);
  if (elapsed_ + kTimeSlack < length_) return Ending::none;
  showing_ = false;
  return outcome_ == VideoOutcome::never ? Ending::unreported : Ending::completed;
}

RewardBreak::Ending RewardBreak::skip() {
  if (!showing_) return Ending::none;
  showing_ = false;
  return Ending::skipped;
}

int RewardBreak::seconds_left() const {
  if (!showing_) return 0;
  const double left = std::max(0.0, double(length_) - elapsed_ - kTimeSlack);
  return int(std::ceil(left));
}

}  // namespace game
