/*
 * Answers the bridge's calls on a computer, mostly with log lines, and passes tips and videos on
 * to DesktopHostScreen. set_up_host is the entry: it puts the bridge in or out of test mode, then
 * attaches a DesktopHost or detaches whatever host is there. The channel is settled once, in the
 * constructor, so a later change of locale has no effect on an attached host.
 */
#include "game/host/desktop_host.h"

#include <cstdlib>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/application.h"
#include "game/host/constant.h"
#include "game/host/desktop_host_screen.h"

namespace game {

namespace {
void say(const std::string& line) { engine::log::info("Desktop host: " + line); }
}  // namespace

// The size test comes first so that locale[2] is read only when a third character exists.
// "zh_CN.UTF-8" passes on its '_', while a longer word such as "zhx" gives "overseas".
std::string channel_for_locale(std::string_view locale) {
  // "zh", "zh_CN.UTF-8", "zh_TW", "zh-Hans": the language part is "zh".
  const bool chinese =
      locale.starts_with("zh") && (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' ||
                                   locale[2] == '.' || locale[2] == '@');
  return chinese ? "xiaomi" : "overseas";
}

std::string system_locale() {
  // A variable that is set but empty is passed over: with LC_ALL="" and LANG="zh_CN", the result
  // is "zh_CN" if LC_MESSAGES is unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return {};
}

bool parse_video_outcome(std::string_view text, VideoOutcome& out) {
  if (text == "complete")
    out = VideoOutcome::complete;
  else if (text == "skip")
    out = VideoOutcome::skip;
  else if (text == "never")
    out = VideoOutcome::never;
  else
    return false;
  // Reached only on a match; for unknown text `out` keeps the caller's value.
  return true;
}

DesktopHost::DesktopHost(DesktopHostSettings settings) : settings_(std::move(settings)) {
  if (settings_.channel.empty()) settings_.channel = channel_for_locale(system_locale());
}

void DesktopHost::exit() {
  say("exit");
  engine::Application::quit();
}

void DesktopHost::more_game() { say("more games (no store page on the desktop)"); }

void DesktopHost::click_ys() { say("privacy page (none on the desktop)"); }

void DesktopHost::show_tip(std::string_view text) {
  say("tip: " + std::string(text));
  // The screen belongs to the current runtime, so without one the tip is just logged.
  if (engine::Runtime::current_or_null()) DesktopHostScreen::get().show_tip(std::string(text));
}

void DesktopHost::wuchu() { say("wuchu"); }

void DesktopHost::open_native_icon() { say("advert icon shown"); }

void DesktopHost::close_native_icon() { say("advert icon hidden"); }

void DesktopHost::open_video() {
  if (!settings_.videos_offered) {
    say("no videos are offered");
    return;
  }
  if (!engine::Runtime::current_or_null()) return;
  DesktopHostScreen::get().start_reward_break(settings_.video_seconds, settings_.outcome);
}

void attach_desktop_host(const DesktopHostSettings& settings) {
  auto host = std::make_unique<DesktopHost>(settings);
  const DesktopHostSettings& s = host->settings();
  say("channel " + s.channel + ", age " + std::to_string(s.age) +
      (s.videos_offered ? ", videos offered" : ", no videos"));
  engine::HostActivity::attach(std::move(host));
}

void set_up_host(const HostSetup& setup) {
  Constant::test_build = setup.test_mode;
  // A bridge copies test_build when it is constructed, so a live one has to be changed separately.
  // find() is used because instance() would create a bridge.
  if (Constant* live = Constant::find()) live->isTest = setup.test_mode;
  if (setup.attach_host) {
    attach_desktop_host(setup.desktop);
  } else {
    engine::HostActivity::detach();
  }
}

}  // namespace game
