/*
 * Carries the game's requests to the attached host and keeps the last answers for when there is
 * none. Each getter logs the cached value, returns a fixed answer in test mode, and otherwise
 * refreshes the cache through on_phone_path() before returning it. openVideo parks one completion
 * action in rewardEvent, and run_reward empties that list, either at once when no host can play a
 * video or on a later call. The bridge itself is made lazily by instance() and tracked in first_.
 */
#include "game/host/constant.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/application.h"
#include "engine/platform/host_activity.h"
#include "game/replay/run_tap.h"

namespace game {

bool Constant::test_build = false;
Constant* Constant::first_ = nullptr;

struct ConstantReset {
  static void reset() {
    // Destroying the owned bridge lets the next instance() make a new one with default caches;
    // test_build keeps its value. Clearing first_ as well covers a bridge that owned() does not
    // hold.
    Constant::owned().reset();
    Constant::first_ = nullptr;
  }
};

namespace {

const engine::StaticReset kReset([] { ConstantReset::reset(); });

// The answers of test mode: nothing from a store, no videos, an adult player.
constexpr int kTestStatus = 0;
constexpr bool kTestAdProj = false;
constexpr bool kTestReward = false;
constexpr const char* kTestChannel = "none";
constexpr int kTestAge = 18;
constexpr int kTestPlan = 0;

const char* shown(bool b) { return b ? "True" : "False"; }
void say(const std::string& line) { engine::log::info(line); }

engine::HostActivity* host() { return engine::HostActivity::current(); }

}  // namespace

std::unique_ptr<Constant>& Constant::owned() {
  static std::unique_ptr<Constant> c;
  return c;
}

Constant::Constant() {
  say("Constant Start");
  if (!first_) first_ = this;
}

Constant::~Constant() {
  if (first_ == this) first_ = nullptr;
}

Constant& Constant::instance() {
  // The constructor sets first_ itself, so the dereference below holds right after creation. A
  // bridge constructed elsewhere is used as it is.
  if (!first_) owned() = std::make_unique<Constant>();
  return *first_;
}

bool Constant::on_phone_path() const { return !isTest && host() != nullptr; }

int Constant::getStatus() {
  say("getStatus" + std::to_string(nStatus));
  if (isTest) return kTestStatus;
  if (on_phone_path()) nStatus = host()->get_status();
  return nStatus;
}

bool Constant::getAdProj() {
  say(std::string("getAdProj") + shown(bAdProj));
  if (isTest) return kTestAdProj;
  if (on_phone_path()) bAdProj = host()->get_ad_proj();
  return bAdProj;
}

bool Constant::getReward() {
  say(std::string("getReward：") + shown(bReward));
  if (isTest) return kTestReward;
  if (on_phone_path()) bReward = host()->get_reward();
  return bReward;
}

std::string Constant::getChannel() {
  say("getChannel：" + sChannel);
  if (isTest) return kTestChannel;
  if (on_phone_path()) sChannel = host()->get_channel();
  return sChannel;
}

// With the default cache and a host that answers 18, the first call logs 8 and returns 18, and the
// second logs 18. Test mode also returns 18, but the log goes on showing the cached value.
int Constant::getAge() {
  say("getAge：" + std::to_string(nAge));
  if (isTest) return kTestAge;
  if (on_phone_path()) nAge = host()->get_age();
  return nAge;
}

int Constant::getPlan() {
  say("getPlan" + std::to_string(nPlan));
  if (isTest) return kTestPlan;
  if (on_phone_path()) nPlan = host()->get_plan();
  return nPlan;
}

void Constant::exit() {
  say("exit");
  if (isTest) {
    engine::Application::quit();
  } else if (on_phone_path()) {
    host()->exit();
  }
}

void Constant::moreGame() {
  say("moreGame");
  if (on_phone_path()) host()->more_game();
}

void Constant::clickYS() {
  // Test mode returns before the log line here, while moreGame and changeState still log in that
  // mode.
  if (isTest) return;
  say("clickYS");
  if (on_phone_path()) host()->click_ys();
}

void Constant::changeState(int n) {
  say("changeState" + std::to_string(n));
  if (on_phone_path()) host()->change_state(n);
}

void Constant::showTip(std::string_view s) {
  if (isTest) return;
  say("showTip：" + std::string(s));
  if (on_phone_path()) host()->show_tip(s);
}

void Constant::wuchu() {
  if (isTest) return;
  say("wuchu");
  if (on_phone_path()) host()->wuchu();
}

void Constant::openNativeIcon() {
  if (isTest) return;
  say("openNativeIcon");
  if (on_phone_path()) host()->open_native_icon();
}

void Constant::closeNativeIcon() {
  if (isTest) return;
  say("closeNativeIcon");
  if (on_phone_path()) host()->close_native_icon();
}

void Constant::openVideo(std::function<void()> callback) {
  say("openVideo");
  // Cleared even when the callback is empty, so a request without an action still cancels the
  // older reward.
  rewardEvent.clear();
  if (callback) rewardEvent.push_back(std::move(callback));
  // A replay grants the reward on the frame the recorded run got it.
  if (RunTap* tap = run_tap(); tap && tap->hold_video()) return;
  if (on_phone_path()) {
    host()->open_video();
  } else {
    run_reward();  // nobody plays a video here: the reward is granted at once
  }
}

void Constant::run_reward() {
  // Taken out first: an action may itself ask for another video.
  std::vector<std::function<void()>> actions;
  // With no host, an action that calls openVideo re-enters run_reward; the swap leaves that inner
  // call just the new action, not this list again.
  actions.swap(rewardEvent);
  if (RunTap* tap = run_tap(); tap && !actions.empty()) tap->video_granted();
  for (auto& action : actions)
    if (action) action();
}

}  // namespace game
