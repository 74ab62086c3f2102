#pragma once
// The publisher's reward dialogs. One controller lives for the whole run; it picks its portrait
// or landscape canvas (two child objects, "RewardCanvas_Portrait" and "RewardCanvas_Landscape",
// each with a RewardCanvas) and asks the host once whether rewarded videos are offered. A
// screen that may carry a dialog (the level-complete panel) calls ChangeThePanelState: with
// videos offered the named dialog pops up, else the screen is only reported to the host.
//
// A canvas holds named dialogs (RewardPanel) behind a shared container (its child
// "RewardPanel") that darkens the screen. Dialogs pop up with a short scale animation and show
// their close button after a delay, both counted in real time so they run while the game is
// paused; closing a dialog reports its screen code to the host.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

class RewardCanvas;
class RewardPanel;

class RewardController : public engine::Behaviour {
 public:
  static constexpr std::string_view kPortraitCanvas = "RewardCanvas_Portrait";
  static constexpr std::string_view kLandscapeCanvas = "RewardCanvas_Landscape";

  // The live controller. It survives scene loads; a controller met in a later scene (the
  // scenes that may be started on their own carry one) destroys its object and leaves the
  // live one serving the run.
  static engine::Handle<RewardController> Instance;

  bool isPortrait = true;        // use the portrait canvas, else the landscape one
  bool isShowAni = true;         // dialogs and close buttons pop up with a scale animation
  bool isDelayShows = true;      // a dialog's close button waits for the dialog's delayTime
  bool isReward = false;         // rewarded videos are offered (the host's answer at start)
  bool isShowNativeIcon = true;  // the native advert icon button is shown
  engine::Handle<RewardCanvas> currentCanvas;

  template <class F>
  void fields(F& f) {
    f("isPortrait", isPortrait);
    f("isShowAni", isShowAni);
    f("isDelayShows", isDelayShows);
    f("isReward", isReward);
    f("isShowNativeIcon", isShowNativeIcon);
    f("currentCanvas", currentCanvas);
  }

  // Shows the dialog named `rewardPanel` (empty: none) when videos are offered; otherwise,
  // and for the main menu on "vivo", only reports screen `state` to the host.
  void ChangeThePanelState(int state, std::string_view rewardPanel);

  // Whether videos are offered, for callers that may run without a controller (false then).
  static bool reward_offered();

 protected:
  void awake() override;
  void start() override;
  void on_destroy() override;
};

class RewardCanvas : public engine::Behaviour {
 public:
  static constexpr std::string_view kContainer = "RewardPanel";

  std::vector<engine::Handle<engine::GameObject>> rewardPanels;  // the dialogs, by object name
  engine::Handle<engine::GameObject> rewardPanel;                // the container (found at start)

  template <class F>
  void fields(F& f) {
    f("rewardPanels", rewardPanels);
    f("rewardPanel", rewardPanel);
  }

  // Pops up the dialog of that name and hides the others.
  void ShowThisRewardPanel(std::string_view name);
  void OnCloseBtnClick(RewardPanel& panel);
  // Closes, then a rewarded video whose reward depends on the dialog's panelState (6: 5000
  // cash).
  void OnGetRewardBtnClick(RewardPanel& panel);
  // Closes, then a rewarded video that grants nothing beyond its log lines.
  void OnDoubleRewardBtnClick(RewardPanel& panel);

  // Scene-bound calls: the three button operations with the dialog's object name as argument,
  // and "ShowThisRewardPanel" with a name.
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void start() override;

 private:
  RewardPanel* dialog_named(std::string_view name) const;
  engine::Routine pop_up(engine::Handle<engine::GameObject> dialog);
};

class RewardPanel : public engine::Behaviour {
 public:
  // Pop-up scale steps, every 0.01 s of real time: up by 0.075 until past 1.2, then down by
  // 0.05 until at most 1.0. The close button grows by 0.1 every 0.005 s up to 1.0.
  static constexpr float kPopStart = 0.1f;
  static constexpr float kPopPeak = 1.2f;
  static constexpr float kPopRest = 1.0f;
  static constexpr float kPopGrow = 0.075f;
  static constexpr float kPopShrink = 0.05f;
  static constexpr float kPopStepSeconds = 0.01f;
  static constexpr float kCloseGrow = 0.1f;
  static constexpr float kCloseStepSeconds = 0.005f;

  int panelState = 1;         // screen code sent when the dialog closes; selects the reward
  bool isChangeState = true;  // send panelState when the dialog closes
  engine::Handle<engine::GameObject> closeBtn;  // the child "CloseBtn" when not set
  float delayTime = 3.0f;  // seconds of real time before the close button shows

  template <class F>
  void fields(F& f) {
    f("panelState", panelState);
    f("isChangeState", isChangeState);
    f("closeBtn", closeBtn);
    f("delayTime", delayTime);
  }

  // Scene-bound calls from the dialog's own buttons, handed to its canvas: "OnCloseBtnClick",
  // "OnGetRewardBtnClick", "OnDoubleRewardBtnClick".
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void on_enable() override;

 private:
  engine::Routine show_close_button(engine::Handle<engine::GameObject> button);
};

}  // namespace game
