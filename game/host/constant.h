#pragma once
// The host bridge: the one object through which the game talks to the publisher's host activity
// (engine/platform/host_activity.h). Every operation writes its line to the log first, then asks
// the host only on the phone path: not in test mode and a host attached. A host's answer
// replaces the cached one, so the log shows the value known before the call. In test mode the
// answers are fixed (no channel, no videos, adult); with no host they are the cached values.
//
// Rewarded videos: openVideo keeps the caller's completion action as the pending reward; the
// host later sends "RewardSuccess" to the receiver object (RewardNode), which runs it once. A
// newer request replaces a pending one; a video that is not completed grants nothing. Actions
// may run after a scene load, so they must hold handles, not pointers, to scene objects.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Constant {
 public:
  // Logs "Constant Start". The first one made becomes the bridge of the run.
  Constant();
  ~Constant();
  Constant(const Constant&) = delete;
  Constant& operator=(const Constant&) = delete;

  // The bridge of this run, made on first use.
  static Constant& instance();
  // The bridge if one has been made, else null (nothing is made).
  static Constant* find() { return first_; }

  // Whether a new bridge starts in test mode. Set once per build (--test-mode sets it); it
  // outlives runtime restarts, and a live bridge's `isTest` can still be changed directly.
  static bool test_build;

  bool isTest = test_build;
  // Answers cached from the host.
  int nStatus = 0;
  bool bAdProj = true;
  bool bReward = true;
  int nPlan = 0;
  std::string sChannel = "xiaomi";
  int nAge = 8;
  // The pending reward of the last openVideo.
  std::vector<std::function<void()>> rewardEvent;

  int getStatus();
  bool getAdProj();
  bool getReward();
  std::string getChannel();
  int getAge();
  int getPlan();
  void exit();
  void moreGame();
  void clickYS();
  void changeState(int n);
  void showTip(std::string_view s);
  void wuchu();
  void openNativeIcon();
  void closeNativeIcon();
  void openVideo(std::function<void()> callback);

  // Runs the pending reward and forgets it, so a repeated success message grants nothing more.
  void run_reward();

  // The phone path is taken: not in test mode and a host is attached.
  bool on_phone_path() const;

 private:
  static Constant* first_;
  static std::unique_ptr<Constant>& owned();
  friend struct ConstantReset;
};

}  // namespace game
