#pragma once
// The desktop's stand-in for the phone's publisher layer, so that a player on a computer gets the
// whole game: a channel from the system locale ("xiaomi" for a Chinese locale, else
// "overseas"), an adult age rating, and rewarded videos offered as a short full-screen reward
// break (DesktopHostScreen). A watched break sends "RewardSuccess" by object name to the
// receiver, exactly as the phone's host does; a skipped one sends nothing. Its tip is a small
// overlay; exit quits; privacy, more games and the advert icon are log lines.
//
// The command line chooses every answer:
//   --channel NAME, --age N, --no-videos, --video-seconds S, --video-outcome complete|skip|never
//                      fill DesktopHostSettings
//   --no-host          attaches no host: the bridge gives its plain off-phone answers
//   --test-mode        the bridge's test mode (Constant::test_build)
// The application makes a HostSetup from them and calls set_up_host once, at start.
#include <string>
#include <string_view>

#include "engine/platform/host_activity.h"
#include "game/host/reward_break.h"

namespace game {

struct DesktopHostSettings {
  std::string channel;         // empty: from the system locale
  int age = 18;                // age rating, years
  bool videos_offered = true;  // getReward's answer
  float video_seconds = 3.0f;  // length of a reward break, seconds of real time
  VideoOutcome outcome = VideoOutcome::complete;
};

struct HostSetup {
  bool attach_host = true;  // false: no host at all
  bool test_mode = false;
  DesktopHostSettings desktop;
};

class DesktopHost final : public engine::HostActivity {
 public:
  // An empty channel is taken from the locale now.
  explicit DesktopHost(DesktopHostSettings settings);

  const DesktopHostSettings& settings() const { return settings_; }
  // The last screen code the game reported (0 before any).
  int screen() const { return screen_; }

  int get_status() override { return 0; }
  bool get_ad_proj() override { return false; }  // no adverts on the desktop
  bool get_reward() override { return settings_.videos_offered; }
  std::string get_channel() override { return settings_.channel; }
  int get_age() override { return settings_.age; }
  int get_plan() override { return 0; }
  void exit() override;
  void more_game() override;
  void click_ys() override;
  void change_state(int screen) override { screen_ = screen; }
  void show_tip(std::string_view text) override;
  void wuchu() override;
  void open_native_icon() override;
  void close_native_icon() override;
  void open_video() override;

 private:
  DesktopHostSettings settings_;
  int screen_ = 0;
};

// "xiaomi" when the locale names Chinese ("zh", "zh_CN.UTF-8", "zh_TW"), else "overseas".
std::string channel_for_locale(std::string_view locale);
// The locale that decides message languages: LC_ALL, then LC_MESSAGES, then LANG (the first
// one set and not empty); empty when none is.
std::string system_locale();

// "complete", "skip" or "never"; false for anything else.
bool parse_video_outcome(std::string_view text, VideoOutcome& out);

// Attaches a desktop host with these settings in place of any attached host.
void attach_desktop_host(const DesktopHostSettings& settings = {});
// The whole host layer as the command line asks: test mode for the bridge (also a live one),
// and a desktop host attached, or none.
void set_up_host(const HostSetup& setup);

}  // namespace game
