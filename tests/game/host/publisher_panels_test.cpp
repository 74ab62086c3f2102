// The publisher's panels: the advice screen at launch by channel, and the reward dialogs with
// their pop-up, their close button and their rewards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/host_activity.h"
#include "engine/platform/preferences.h"
#include "game/data/data_utility.h"
#include "game/data/register.h"
#include "game/host/button_scale_eff.h"
#include "game/host/constant.h"
#include "game/host/health.h"
#include "game/host/register.h"
#include "game/host/reward_controller.h"
#include "tests/support/runtime_fixture.h"

namespace {

using engine::GameObject;
using game::RewardCanvas;
using game::RewardController;
using game::RewardPanel;

// Drives the advice screen, the reward dialogs and the pulsing button through a headless runtime,
// frame by frame, with a host bridge that answers from plain fields and records what it is told. A
// test builds its object tree inactive, sets fields, activates it and steps frames, then reads the
// scene, the scales, the log and the recorded calls. The fixture keeps a raw pointer to the
// attached host, so a test can change the answers before the components start. Rewards pass
// through the shared Constant instance and end in data_utility's cash, so a test that checks cash
// creates that object first.
class Host final : public engine::HostActivity {
 public:
  std::string channel = "xiaomi";
  bool reward = true;
  std::vector<int> screens;
  int videos = 0, icons_opened = 0, icons_closed = 0;
  int get_status() override { return 0; }
  bool get_ad_proj() override { return false; }
  bool get_reward() override { return reward; }
  std::string get_channel() override { return channel; }
  int get_age() override { return 18; }
  int get_plan() override { return 0; }
  void exit() override {}
  void more_game() override {}
  void click_ys() override {}
  void change_state(int s) override { screens.push_back(s); }
  void show_tip(std::string_view) override {}
  void wuchu() override {}
  void open_native_icon() override { ++icons_opened; }
  void close_native_icon() override { ++icons_closed; }
  void open_video() override { ++videos; }
};

class PublisherPanels : public testing_support::RuntimeTest {
 protected:
  // The host is attached before the runtime starts, so code that asks for the channel during
  // startup already gets this host's answer. Everything that uses runtime comes after the base
  // SetUp.
  void SetUp() override {
    game::register_data_components();
    game::register_host_components();
    game::Constant::test_build = false;
    auto h = std::make_unique<Host>();
    // Ownership moves to HostActivity two lines below, so this raw pointer is good only until the
    // host is detached or replaced.
    host = h.get();
    engine::HostActivity::attach(std::move(h));
    RuntimeTest::SetUp();
    runtime->world().scenes_dir = temp.file("scenes");
    // Scene loads by name need a file to find. These hold no objects, so after a load only the
    // active scene's name changes and nothing new joins the test.
    for (const char* name : {"health", "splashscreen"})
      testing_support::write_text(temp.file(std::string("scenes/") + name + ".json"),
                                  "{\"objects\": []}");
    engine::log::set_echo(false);
    // Drops what startup logged, so a later contains() can match only messages from the test
    // itself.
    engine::log::clear_capture();
  }
  // Reverse order of SetUp: the runtime and its objects go first, while the host is still attached
  // for whatever they call on their way out.
  void TearDown() override {
    RuntimeTest::TearDown();
    engine::HostActivity::detach();
    engine::log::set_echo(true);
  }
  // Pass active = false when components need fields or children before they start; the caller then
  // activates the object once the tree is complete.
  GameObject* object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    GameObject* o = GameObject::create(name);
    if (parent) o->transform().set_parent(&parent->transform(), false);
    o->set_active(active);
    return o;
  }
  // The controller with both canvases; the portrait one holds the "FreeReward" dialog
  // (screen 6) and a second dialog.
  void make_controller(bool show_animations = true) {
    // Kept inactive until both canvases, their dialogs and the fields are in place, because
    // activating the root is what starts the components.
    GameObject* root = object("RewardController", nullptr, false);
    controller = root->add_component<RewardController>();
    controller->isShowAni = show_animations;
    GameObject* portrait = object("RewardCanvas_Portrait", root);
    canvas = portrait->add_component<RewardCanvas>();
    container = object("RewardPanel", portrait);
    free_reward = object("FreeReward", container);
    panel = free_reward->add_component<RewardPanel>();
    // This is the number the dialog sends to the host when it closes, and it matches the 6 the
    // tests pass to ChangeThePanelState.
    panel->panelState = 6;
    close_button = object("CloseBtn", free_reward);
    other = object("Other", container);
    // A second dialog in the same container shows that opening one by name leaves its neighbour
    // hidden.
    other->add_component<RewardPanel>();
    object("CloseBtn", other);
    canvas->rewardPanels = {free_reward, other};
    GameObject* landscape = object("RewardCanvas_Landscape", root);
    landscape->add_component<RewardCanvas>();
    root->set_active(true);
    step();
  }
  // Reads through the shared instance, so the test must have created a data_utility object
  // beforehand.
  int cash() const { return game::data_utility::instance->total_cash; }

  Host* host = nullptr;
  RewardController* controller = nullptr;
  RewardCanvas* canvas = nullptr;
  RewardPanel* panel = nullptr;
  GameObject *container = nullptr, *free_reward = nullptr, *other = nullptr,
             *close_button = nullptr;
};

// Each channel gets its own runtime by calling SetUp and TearDown inside the loop, on top of the
// calls the test framework makes. Both must therefore tolerate running twice in a row.
TEST_F(PublisherPanels, AdviceScreenByChannel) {
  struct Case {
    const char* channel;
    bool advice_shown;
    float seconds_to_splash;
    const char* lang;
  };
  for (const Case c : {Case{"overseas", false, 0.0f, "en"}, Case{"none", false, 0.0f, "zh"},
                       Case{"hwedu", false, 0.0f, "zh"}, Case{"xiaomi", true, 3.0f, "zh"},
                       Case{"vivo", true, 3.0f, "zh"}}) {
    SCOPED_TRACE(c.channel);
    SetUp();
    host->channel = c.channel;
    // Starting from "en" makes the "zh" cases meaningful: the value can only have changed because
    // the launch code wrote it.
    engine::PreferenceStore::get().set_string("lang", "en");
    GameObject* screen = object("Health", nullptr, false);
    // The advice starts in the opposite state to the expected one, so the check fails if the
    // component leaves it alone.
    GameObject* advice = object("Advice", screen, !c.advice_shown);
    screen->add_component<game::Health>()->health = advice;
    screen->set_active(true);
    // The splash scene may destroy the advice object before the check below. The handle then tests
    // false, where the raw pointer would dangle.
    const engine::Handle<GameObject> advice_alive(advice);
    step();
    // Without the advice the splash scene loads at once, and the screen goes with its scene.
    EXPECT_EQ(advice_alive && advice->active_self(), c.advice_shown);
    EXPECT_EQ(engine::PreferenceStore::get().get_string("lang"), c.lang);
    if (c.seconds_to_splash > 0.0f) {
      EXPECT_EQ(engine::SceneManager::active_scene().name(), "");
      // At sixty frames a second, 3 s is 180 frames. One has already run, so 178 more make 179,
      // just short of the change, and the three after that reach 182.
      step(int(c.seconds_to_splash * 60.0f) - 2);
      EXPECT_EQ(engine::SceneManager::active_scene().name(), "");
      step(3);
    }
    EXPECT_EQ(engine::SceneManager::active_scene().name(), "splashscreen");
    TearDown();
  }
}

// Initialize only requests the scene, and the load shows after the next step. Calling it again
// while "health" is active must leave that scene in place.
TEST_F(PublisherPanels, EveryLaunchPassesThroughTheAdviceScene) {
  game::Health::Initialize();
  step();
  EXPECT_EQ(engine::SceneManager::active_scene().name(), "health");
  game::Health::Initialize();  // already there: nothing more is loaded
  engine::log::clear_capture();
  step();
  EXPECT_EQ(engine::SceneManager::active_scene().name(), "health");
}

TEST_F(PublisherPanels, WithoutVideosTheCompleteScreenIsOnlyReported) {
  // Set before the controller is built, so that it starts with the host already refusing videos.
  host->reward = false;
  make_controller();
  EXPECT_FALSE(controller->isReward);
  EXPECT_EQ(controller->currentCanvas.get(), canvas);
  EXPECT_FALSE(container->active_self()) << "the canvas hides its container at start";
  controller->ChangeThePanelState(6, "FreeReward");
  // Without a dialog there is no later close to send the number, so ChangeThePanelState passes it
  // to the host at once.
  EXPECT_EQ(host->screens, std::vector<int>{6});
  EXPECT_FALSE(free_reward->active_self());
  EXPECT_EQ(host->icons_opened, 0);
}

TEST_F(PublisherPanels, FreeRewardPopsUpInRealTimeAndPaysOnce) {
  // Must exist before the reward is paid, since the payment lands in its total_cash.
  object("data_utility")->add_component<game::data_utility>();
  make_controller();
  ASSERT_TRUE(controller->isReward);
  // With scaled time stopped, any movement seen below must come from unscaled time or from
  // counting frames.
  engine::Time::set_time_scale(0.0f);  // the level is frozen behind the dialog
  controller->ChangeThePanelState(6, "FreeReward");
  EXPECT_TRUE(host->screens.empty()) << "the dialog reports its screen when it closes";
  EXPECT_EQ(host->icons_opened, 1);
  EXPECT_TRUE(container->active_self());
  EXPECT_TRUE(free_reward->active_self());
  EXPECT_FALSE(other->active_self());
  EXPECT_FLOAT_EQ(free_reward->transform().local_scale().x, 0.1f);
  EXPECT_FALSE(close_button->active_self());
  // Fifteen steps up to 1.225 and five down to 0.975, one a frame.
  float peak = 0.0f;
  // The rise from 0.1 to 1.225 averages 0.075 a step and the fall to 0.975 averages 0.05.
  // Twenty-five frames cover the twenty steps with five to spare, and the peak is tracked because
  // the scale has already dropped again by the end.
  for (int i = 0; i < 25; ++i) {
    step();
    peak = std::max(peak, free_reward->transform().local_scale().x);
  }
  EXPECT_NEAR(peak, 1.225f, 1e-4f);
  EXPECT_NEAR(free_reward->transform().local_scale().x, 0.975f, 1e-4f);
  EXPECT_FALSE(close_button->active_self()) << "the close button waits 3 s of real time";
  // Together with the 25 frames above this makes 195, or 3.25 s since the dialog opened, which is
  // past the 3 s wait.
  step(170);
  EXPECT_TRUE(close_button->active_self());
  step(10);
  EXPECT_NEAR(close_button->transform().local_scale().x, 1.0f, 1e-4f);

  // Taking the reward closes the dialog, reports screen 6 and closes the native icon at once, but
  // leaves the payment pending until run_reward.
  canvas->OnGetRewardBtnClick(*panel);
  EXPECT_FALSE(free_reward->active_self());
  EXPECT_FALSE(container->active_self());
  EXPECT_EQ(host->screens, std::vector<int>{6});
  EXPECT_EQ(host->icons_closed, 1);
  EXPECT_EQ(cash(), 0) << "nothing before the video is watched";
  game::Constant::instance().run_reward();
  EXPECT_EQ(cash(), 5000);
  EXPECT_TRUE(engine::log::contains("领取奖励"));
  // The first call used up the pending reward, so a second one finds nothing to pay and the cash
  // stays at 5000.
  game::Constant::instance().run_reward();
  EXPECT_EQ(cash(), 5000);
}

TEST_F(PublisherPanels, DoubleRewardOnlyLogsAndAQuietCloseSendsNoScreen) {
  object("data_utility")->add_component<game::data_utility>();
  make_controller(/*show_animations=*/false);
  controller->ChangeThePanelState(6, "FreeReward");
  // Read without a step in between: with isShowAni off the dialog is at full size as soon as it
  // opens.
  EXPECT_FLOAT_EQ(free_reward->transform().local_scale().x, 1.0f) << "no animation";
  canvas->OnDoubleRewardBtnClick(*panel);
  game::Constant::instance().run_reward();
  EXPECT_TRUE(engine::log::contains("领取双倍奖励"));
  EXPECT_EQ(cash(), 0);

  // Turns off only the report to the host; closing still hides the native icon.
  panel->isChangeState = false;
  controller->ChangeThePanelState(6, "FreeReward");
  // Discards what closing the first dialog sent, so the list shows only what the second close
  // does.
  host->screens.clear();
  canvas->OnCloseBtnClick(*panel);
  EXPECT_TRUE(host->screens.empty());
  // One close came from the double reward button and one from the close button.
  EXPECT_EQ(host->icons_closed, 2) << "the native icon still closes";
}

// The host offers videos here, so the dialog for screen 1 stays shut for another reason than in
// the test without videos. Screen 4, given with an empty dialog name, is likewise passed straight
// on.
TEST_F(PublisherPanels, MenuOnVivoIsOnlyReported) {
  host->channel = "vivo";
  make_controller();
  controller->ChangeThePanelState(1, "FreeReward");
  EXPECT_EQ(host->screens, std::vector<int>{1});
  EXPECT_FALSE(free_reward->active_self());
  controller->ChangeThePanelState(4, "");
  EXPECT_EQ(host->screens, (std::vector<int>{1, 4}));
}

TEST_F(PublisherPanels, MissingPartsAreReported) {
  GameObject* root = object("RewardController");
  // Added to an active object with no canvas children, so the controller finds neither canvas and
  // logs it.
  root->add_component<RewardController>();
  GameObject* bare = object("Bare", root);
  auto* lonely = bare->add_component<RewardCanvas>();
  step();
  EXPECT_TRUE(engine::log::contains("未找到指定 Canvas "));
  EXPECT_TRUE(engine::log::contains("未找到指定对象，无法初始化"));
  // The canvas has no container or dialogs, so the request must end in a log message and not in a
  // null access.
  lonely->ShowThisRewardPanel("FreeReward");
  EXPECT_TRUE(engine::log::contains("未找到指定对象，请添加后再试"));

  // A second controller in a later scene leaves the first one serving.
  RewardController* first = RewardController::Instance.get();
  object("Another")->add_component<RewardController>();
  // The step lets the removal of the second controller's object take effect, so that find returns
  // null afterwards.
  step();
  EXPECT_EQ(RewardController::Instance.get(), first);
  EXPECT_EQ(GameObject::find("Another"), nullptr);
}

TEST_F(PublisherPanels, PulsingButtonHandsOverToItsRealTimeAnimationWhenPaused) {
  // Inactive until both components are on it, because the pulse looks for the animator when it
  // starts.
  GameObject* button = object("Get", nullptr, false);
  auto* animation = button->add_component<game::ButtonScaleAnimator>();
  auto* pulse = button->add_component<game::ButtonScaleEff>();
  button->set_active(true);
  EXPECT_FALSE(animation->enabled()) << "switched off while the pulse runs";
  EXPECT_TRUE(animation->unscaled_time);
  EXPECT_FLOAT_EQ(animation->max_scale, 1.15f) << "taken from the controller resource";
  float low = 10.0f, high = 0.0f;
  // Ten seconds of frames give the pulse time to reach both ends of its range, 1.0 and 1.4.
  for (int i = 0; i < 600; ++i) {
    step();
    low = std::min(low, button->transform().local_scale().x);
    high = std::max(high, button->transform().local_scale().x);
  }
  EXPECT_NEAR(low, 1.0f, 0.05f);
  EXPECT_NEAR(high, 1.4f, 0.05f);

  engine::Time::set_time_scale(0.0f);
  step(2);
  EXPECT_TRUE(animation->enabled()) << "the paused game pulses in real time";
  const float paused_scale = button->transform().local_scale().x;
  step(20);
  EXPECT_NE(button->transform().local_scale().x, paused_scale);
  engine::Time::set_time_scale(1.0f);
  step(60);
  EXPECT_TRUE(animation->enabled()) << "unpausing does not bring the step pulse back";
  const float scale = button->transform().local_scale().x;
  // The two movements differ in reach: the step pulse climbs to 1.4 and the animation stops at
  // 1.15, so a larger scale would betray the pulse.
  EXPECT_LE(scale, 1.15f + 1e-4f) << "only the animation moves it now";
  (void)pulse;
}

TEST_F(PublisherPanels, PulsingButtonReportsBadSettingsAndAMissingController) {
  engine::RuntimeOptions o = base_options();
  // Nothing creates this directory, so the restarted runtime cannot find the animator controller
  // resource.
  o.assets_dir = temp.file("no-assets");
  start(o);
  engine::log::clear_capture();
  GameObject* button = object("Get", nullptr, false);
  button->add_component<game::ButtonScaleAnimator>();
  auto* pulse = button->add_component<game::ButtonScaleEff>();
  // A start above the end is not a usable range. The component logs it and puts both values back
  // to 1.0 and 1.4, not just the one that is out of order.
  pulse->scaleStartValue = 1.5f;
  pulse->scaleEndValue = 1.2f;
  button->set_active(true);
  EXPECT_TRUE(engine::log::contains("Resources 未找到指定 AnimatorController "));
  EXPECT_TRUE(engine::log::contains("缩放参数错误，请重新设置"));
  EXPECT_FLOAT_EQ(pulse->scaleStartValue, 1.0f);
  EXPECT_FLOAT_EQ(pulse->scaleEndValue, 1.4f);
}

}  // namespace
