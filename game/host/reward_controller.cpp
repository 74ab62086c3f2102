/*
 * Decides whether a screen change goes straight to the host or first puts up a reward dialog, then
 * animates that dialog and acts on its buttons. ChangeThePanelState hands a dialog name to the
 * current canvas, which runs pop_up on the match; enabling the dialog starts its own routine for
 * the close button. Button messages arrive at the canvas with a dialog name, or at the dialog,
 * which passes itself to the canvas, and both ways end in the same handlers. The controller's
 * start() sets the canvas and the host's answer that these calls rely on.
 */
#include "game/host/reward_controller.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "game/data/data_utility.h"
#include "game/host/constant.h"

namespace game {

engine::Handle<RewardController> RewardController::Instance;

namespace {

const engine::StaticReset kReset([] { RewardController::Instance.reset(); });

// The free-reward dialog of the level-complete screen pays this much cash for its video.
constexpr int kCompleteScreen = 6;
constexpr int kFreeRewardCash = 5000;
constexpr int kMainMenuScreen = 1;
constexpr int kLevelListScreen = 2;

void set_scale_xy(engine::Transform& t, float s) { t.set_local_scale({s, s, 1.0f}); }

engine::GameObject* child_named(const engine::GameObject& parent, std::string_view name) {
  engine::Transform* t = parent.transform().find(name);
  return t ? &t->game_object() : nullptr;
}

// With no controller the answer is true, matching the field's default, so dialogs still animate.
// The flag is read when a routine needs it, not stored at start.
bool show_animations() {
  RewardController* c = RewardController::Instance.get();
  return c ? c->isShowAni : true;
}

bool delay_close_buttons() {
  RewardController* c = RewardController::Instance.get();
  return c ? c->isDelayShows : true;
}

}  // namespace

// ---------------------------------------------------------------- controller

void RewardController::awake() {
  if (Instance && Instance.get() != this) {
    engine::destroy(&game_object());
    return;
  }
  Instance = this;
  engine::dont_destroy_on_load(&game_object());
}

void RewardController::on_destroy() {
  // A duplicate destroyed by awake() also comes through here; the comparison keeps it from
  // clearing the handle to the live controller.
  if (Instance.get() == this) Instance.reset();
}

void RewardController::start() {
  engine::GameObject* portrait = child_named(game_object(), kPortraitCanvas);
  engine::GameObject* landscape = child_named(game_object(), kLandscapeCanvas);
  if (!portrait || !landscape) {
    engine::log::error("未找到指定 Canvas ");
  } else {
    // Both canvases must exist even though one is used: if either is missing, currentCanvas is
    // left as it was and neither object is switched.
    engine::GameObject* shown = isPortrait ? portrait : landscape;
    (isPortrait ? landscape : portrait)->set_active(false);
    shown->set_active(true);
    currentCanvas = shown->get_component<RewardCanvas>();
  }
  // Until this line runs, isReward holds only its field value, so reward_offered() gives the
  // host's answer only after start().
  isReward = Constant::instance().getReward();
}

bool RewardController::reward_offered() {
  RewardController* c = Instance.get();
  return c && c->isReward;
}

// When a dialog is shown, `state` is not sent. The report then comes from OnCloseBtnClick, which
// sends the dialog's own panelState, so the two codes have to agree in the scene.
void RewardController::ChangeThePanelState(int state, std::string_view rewardPanel) {
  Constant& host = Constant::instance();
  if (!isReward || rewardPanel.empty()) {
    host.changeState(state);
    return;
  }
  if (state == kMainMenuScreen && host.getChannel() == "vivo") {
    host.changeState(kMainMenuScreen);
    return;
  }
  if (RewardCanvas* canvas = currentCanvas.get()) canvas->ShowThisRewardPanel(rewardPanel);
  // Paired with closeNativeIcon() in OnCloseBtnClick; the paths above that return early do not
  // open the icon.
  host.openNativeIcon();
}

// ---------------------------------------------------------------- canvas

void RewardCanvas::start() {
  if (engine::GameObject* container = child_named(game_object(), kContainer)) {
    rewardPanel = container;
    container->set_active(false);
  }
  for (const auto& dialog : rewardPanels)
    if (engine::GameObject* d = dialog.get()) d->set_active(false);
  if (!rewardPanel || rewardPanels.empty()) engine::log::error("未找到指定对象，无法初始化");
}

// A name that matches no dialog hides them all and leaves the container as it was, because only
// pop_up switches the container on.
void RewardCanvas::ShowThisRewardPanel(std::string_view name) {
  if (rewardPanels.empty()) {
    engine::log::error("未找到指定对象，请添加后再试");
    return;
  }
  for (const auto& dialog : rewardPanels) {
    engine::GameObject* d = dialog.get();
    if (!d) continue;
    if (d->name() == name)
      start_routine(pop_up(dialog));
    else
      d->set_active(false);
  }
}

// Grows the dialog past full size and lets it settle. From 0.1, fifteen steps of 0.075 reach
// 1.225, the first value not below 1.2; five steps of 0.05 then bring it to 0.975, the first value
// not above 1.0. That is 20 waits of 0.01 s, so at least 0.2 s.
engine::Routine RewardCanvas::pop_up(engine::Handle<engine::GameObject> dialog) {
  if (engine::GameObject* container = rewardPanel.get()) container->set_active(true);
  engine::GameObject* d = dialog.get();
  if (!d) co_return;
  if (!show_animations()) {
    d->set_active(true);
    co_return;
  }
  // The small scale is set before the dialog is activated, so it does not appear at its old size
  // first.
  set_scale_xy(d->transform(), RewardPanel::kPopStart);
  d->set_active(true);
  while ((d = dialog.get()) && d->transform().local_scale().x < RewardPanel::kPopPeak) {
    co_await engine::wait_realtime(RewardPanel::kPopStepSeconds);
    // The object may have been destroyed during the wait, so the pointer is fetched again from the
    // handle before each use.
    if (!(d = dialog.get())) co_return;
    d->transform().set_local_scale(d->transform().local_scale() +
                                   engine::Vec3{RewardPanel::kPopGrow, RewardPanel::kPopGrow, 0});
  }
  while ((d = dialog.get()) && d->transform().local_scale().x > RewardPanel::kPopRest) {
    co_await engine::wait_realtime(RewardPanel::kPopStepSeconds);
    if (!(d = dialog.get())) co_return;
    d->transform().set_local_scale(
        d->transform().local_scale() -
        engine::Vec3{RewardPanel::kPopShrink, RewardPanel::kPopShrink, 0});
  }
}

void RewardCanvas::OnCloseBtnClick(RewardPanel& panel) {
  panel.game_object().set_active(false);
  if (engine::GameObject* container = rewardPanel.get()) container->set_active(false);
  Constant& host = Constant::instance();
  // The screen code goes out only after the dialog and its container are hidden, and only for
  // dialogs that ask for it.
  if (panel.isChangeState) host.changeState(panel.panelState);
  host.closeNativeIcon();
}

void RewardCanvas::OnGetRewardBtnClick(RewardPanel& panel) {
  OnCloseBtnClick(panel);
  const int state = panel.panelState;
  // The callback captures a copy of the screen code and not the panel, so it does not depend on
  // the dialog still existing when the reward is run.
  Constant::instance().openVideo([state] {
    engine::log::info("领取奖励");
    if (state == kLevelListScreen) engine::log::info("222");
    if (state == kCompleteScreen) {
      if (data_utility* d = data_utility::instance.get()) {
        // Saved at once, so the cash does not wait for a later save: 1200 becomes 6200 in the
        // record and in what save_data() writes.
        d->total_cash += kFreeRewardCash;
        d->save_data();
      }
    }
  });
}

void RewardCanvas::OnDoubleRewardBtnClick(RewardPanel& panel) {
  OnCloseBtnClick(panel);
  const int state = panel.panelState;
  Constant::instance().openVideo([state] {
    engine::log::info("领取双倍奖励");
    if (state == kLevelListScreen) engine::log::info("222");
    if (state == kMainMenuScreen) engine::log::info("111");
  });
}

// The first live dialog with the name decides; if its object carries no RewardPanel the result is
// null, as for an unknown name.
RewardPanel* RewardCanvas::dialog_named(std::string_view name) const {
  for (const auto& dialog : rewardPanels)
    if (engine::GameObject* d = dialog.get(); d && d->name() == name)
      return d->get_component<RewardPanel>();
  return nullptr;
}

void RewardCanvas::on_message(std::string_view method, std::string_view argument) {
  if (method == "ShowThisRewardPanel") return ShowThisRewardPanel(argument);
  const bool known = method == "OnCloseBtnClick" || method == "OnGetRewardBtnClick" ||
                     method == "OnDoubleRewardBtnClick";
  if (!known) return;
  RewardPanel* panel = dialog_named(argument);
  if (!panel) {
    engine::log::error("RewardCanvas on " + game_object().path() + ": " + std::string(method) +
                       " names no dialog \"" + std::string(argument) + "\"");
    return;
  }
  if (method == "OnCloseBtnClick") OnCloseBtnClick(*panel);
  if (method == "OnGetRewardBtnClick") OnGetRewardBtnClick(*panel);
  if (method == "OnDoubleRewardBtnClick") OnDoubleRewardBtnClick(*panel);
}

// ---------------------------------------------------------------- dialog

void RewardPanel::on_enable() {
  // Looked up once and kept in the handle; on_enable runs again each time the dialog is shown, and
  // the routine restarts the delay.
  if (!closeBtn) closeBtn = child_named(game_object(), "CloseBtn");
  if (!closeBtn) {
    engine::log::error("未找到指定对象，请添加后再试");
    return;
  }
  start_routine(show_close_button(closeBtn));
}

// Hides the button, waits delayTime if delays are on, then grows it from 0.1 by 0.1 to full size,
// about nine steps or 0.045 s. Unlike pop_up it has no overshoot.
engine::Routine RewardPanel::show_close_button(engine::Handle<engine::GameObject> button) {
  if (engine::GameObject* b = button.get()) b->set_active(false);
  if (delay_close_buttons()) co_await engine::wait_realtime(delayTime);
  engine::GameObject* b = button.get();
  if (!b) co_return;
  if (!show_animations()) {
    b->set_active(true);
    co_return;
  }
  set_scale_xy(b->transform(), kPopStart);
  b->set_active(true);
  while ((b = button.get()) && b->transform().local_scale().x < kPopRest) {
    co_await engine::wait_realtime(kCloseStepSeconds);
    if (!(b = button.get())) co_return;
    b->transform().set_local_scale(b->transform().local_scale() +
                                   engine::Vec3{kCloseGrow, kCloseGrow, 0});
  }
}

// The argument is ignored because the dialog passes itself, so its buttons need not name it.
// Without a canvas among its parents the click does nothing.
void RewardPanel::on_message(std::string_view method, std::string_view) {
  RewardCanvas* canvas = game_object().get_component_in_parent<RewardCanvas>();
  if (!canvas) return;
  if (method == "OnCloseBtnClick") canvas->OnCloseBtnClick(*this);
  if (method == "OnGetRewardBtnClick") canvas->OnGetRewardBtnClick(*this);
  if (method == "OnDoubleRewardBtnClick") canvas->OnDoubleRewardBtnClick(*this);
}

}  // namespace game
