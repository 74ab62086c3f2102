// The host bridge's log lines and answers in its three situations, and rewarded videos through
// the desktop host's reward break and the receiver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/host_activity.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/data/data_utility.h"
#include "game/host/constant.h"
#include "game/host/desktop_host.h"
#include "game/host/desktop_host_screen.h"
#include "game/host/register.h"
#include "game/host/reward_node.h"
#include "tests/support/runtime_fixture.h"

namespace {

using game::Constant;
using game::DesktopHost;
using game::DesktopHostScreen;
using game::DesktopHostSettings;
using game::VideoOutcome;
using testing_support::write_text;

// The host and the test_build flag are static and outlive a runtime, so they are cleared before
// and after each test. Host messages travel by object name, so a test that expects a reward needs
// a receiver object as well as a host.
class HostBridge : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    // Scene files name their components by type, so "RewardNode" must be registered before a scene
    // that uses it is loaded.
    game::register_host_components();
    Constant::test_build = false;
    engine::HostActivity::detach();
    RuntimeTest::SetUp();
    // Drops the lines of the start, so that the exact line lists below hold just what the test
    // caused. The bridge's own "Constant Start" comes later, when instance() is first called.
    engine::log::clear_capture();
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    engine::HostActivity::detach();
    Constant::test_build = false;
  }

  // Needs a running runtime for the screen size. The cast holds because attach_desktop_host() has
  // just made a DesktopHost the current host.
  DesktopHost& attach(DesktopHostSettings s = {}) {
    // A known surface for the overlays (and for clicking their buttons).
    runtime->system<engine::ui::UiSystem>().set_headless_screen_size(1280, 720);
    // With no channel chosen the host goes by the locale, and the answers would then depend on the
    // machine running the tests.
    if (s.channel.empty()) s.channel = "oppo";
    game::attach_desktop_host(s);
    return static_cast<DesktopHost&>(*engine::HostActivity::current());
  }
  // The name matters as much as the component: "RewardSuccess" is posted to an object called
  // RewardNode.
  game::RewardNode* make_receiver() {
    return engine::GameObject::create(std::string(game::RewardNode::kObjectName))
        ->add_component<game::RewardNode>();
  }
  // The bridge's own lines since the last clear (the desktop host's notes left out).
  static std::vector<std::string> bridge_lines() {
    std::vector<std::string> out;
    for (const auto& l : engine::log::captured())
      if (!l.text.starts_with("Desktop host: ")) out.push_back(l.text);
    return out;
  }
  // Matches whole lines, so text that merely contains the wanted words is not counted.
  static int count(std::string_view text) {
    int n = 0;
    for (const auto& l : engine::log::captured()) n += l.text == text;
    return n;
  }
};

// The values index Row::line, Row::answer and mode_names, so all of them must keep this order.
enum Mode { kTestMode, kPhone, kOffPhone };

TEST_F(HostBridge, EveryOperationLogsItsLineAndAnswersByMode) {
  struct Row {
    const char* op;
    // Operations without a result are wrapped to return an empty text, so that one comparison
    // serves all rows.
    std::function<std::string(Constant&)> call;  // the answer as text, "" for none
    // Line logged and answer given in test mode, on the phone path, off the phone; a null line
    // is no line.
    const char* line[3];
    const char* answer[3];
  };
  auto text = [](bool b) { return std::string(b ? "true" : "false"); };
  // Where line and answer differ, the line holds the cached value. getAge logs 8 in all three
  // modes, but answers 18 in test mode, 12 from the host and 8 off the phone. The rows also leave
  // marks that are checked after the loop: the state 4, the tip and the request to quit.
  const std::vector<Row> rows = {
      {"getStatus",
       [](Constant& c) { return std::to_string(c.getStatus()); },
       {"getStatus0", "getStatus0", "getStatus0"},
       {"0", "0", "0"}},
      {"getAdProj",
       [&](Constant& c) { return text(c.getAdProj()); },
       {"getAdProjTrue", "getAdProjTrue", "getAdProjTrue"},
       {"false", "false", "true"}},
      {"getReward",
       [&](Constant& c) { return text(c.getReward()); },
       {"getReward：True", "getReward：True", "getReward：True"},
       {"false", "true", "true"}},
      {"getChannel",
       [](Constant& c) { return c.getChannel(); },
       {"getChannel：xiaomi", "getChannel：xiaomi", "getChannel：xiaomi"},
       {"none", "oppo", "xiaomi"}},
      {"getAge",
       [](Constant& c) { return std::to_string(c.getAge()); },
       {"getAge：8", "getAge：8", "getAge：8"},
       {"18", "12", "8"}},
      {"getPlan",
       [](Constant& c) { return std::to_string(c.getPlan()); },
       {"getPlan0", "getPlan0", "getPlan0"},
       {"0", "0", "0"}},
      {"moreGame",
       [](Constant& c) { return c.moreGame(), std::string(); },
       {"moreGame", "moreGame", "moreGame"},
       {"", "", ""}},
      {"clickYS",
       [](Constant& c) { return c.clickYS(), std::string(); },
       {nullptr, "clickYS", "clickYS"},
       {"", "", ""}},
      {"changeState",
       [](Constant& c) { return c.changeState(4), std::string(); },
       {"changeState4", "changeState4", "changeState4"},
       {"", "", ""}},
      {"showTip",
       [](Constant& c) { return c.showTip("满100解锁"), std::string(); },
       {nullptr, "showTip：满100解锁", "showTip：满100解锁"},
       {"", "", ""}},
      {"wuchu",
       [](Constant& c) { return c.wuchu(), std::string(); },
       {nullptr, "wuchu", "wuchu"},
       {"", "", ""}},
      {"openNativeIcon",
       [](Constant& c) { return c.openNativeIcon(), std::string(); },
       {nullptr, "openNativeIcon", "openNativeIcon"},
       {"", "", ""}},
      {"closeNativeIcon",
       [](Constant& c) { return c.closeNativeIcon(), std::string(); },
       {nullptr, "closeNativeIcon", "closeNativeIcon"},
       {"", "", ""}},
      {"exit",
       [](Constant& c) { return c.exit(), std::string(); },
       {"exit", "exit", "exit"},
       {"", "", ""}},
  };
  const char* mode_names[] = {"test mode", "phone path", "off the phone"};
  for (Mode mode : {kTestMode, kPhone, kOffPhone}) {
    SCOPED_TRACE(mode_names[mode]);
    // A fresh runtime for each mode. The phone path keeps the host's answers, so without it "oppo"
    // and 12 would turn up in the mode that follows, where "xiaomi" and 8 are expected.
    start();
    DesktopHostSettings s;
    // Differs from the cached 8 and from test mode's 18, so the answer shows where it came from.
    s.age = 12;
    // Test mode gets a host too. That its screen stays 0 then proves that the bridge held the call
    // back, not that nobody was there to take it.
    DesktopHost* host = mode == kOffPhone ? nullptr : &attach(s);
    if (mode == kOffPhone) engine::HostActivity::detach();
    // Fetched before the rows run, because creating the bridge logs a line that would otherwise
    // land in the first row's list.
    Constant& bridge = Constant::instance();
    bridge.isTest = mode == kTestMode;
    EXPECT_EQ(bridge.on_phone_path(), mode == kPhone);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.op);
      engine::log::clear_capture();
      EXPECT_EQ(row.call(bridge), row.answer[mode]);
      const std::vector<std::string> expected =
          row.line[mode] ? std::vector<std::string>{row.line[mode]} : std::vector<std::string>{};
      EXPECT_EQ(bridge_lines(), expected);
    }
    // Only the phone path reaches the host; test mode's exit quits the game itself.
    if (host) {
      EXPECT_EQ(host->screen(), mode == kPhone ? 4 : 0);
    }
    EXPECT_EQ(DesktopHostScreen::get().tip(), mode == kPhone ? "满100解锁" : "");
    // Off the phone exit() logs its line and leaves the game running.
    EXPECT_EQ(runtime->quit_requested(), mode != kOffPhone);
  }
}

TEST_F(HostBridge, PhonePathLogsTheCachedValueAndThenKeepsTheHostsAnswer) {
  attach();
  Constant& bridge = Constant::instance();
  // The line is written before the host is asked. The first call logs the cached "xiaomi" and
  // answers "oppo"; the second logs the "oppo" that the first one stored.
  EXPECT_EQ(bridge.getChannel(), "oppo");
  EXPECT_EQ(bridge.getChannel(), "oppo");
  EXPECT_EQ(bridge_lines(),
            (std::vector<std::string>{"Constant Start", "getChannel：xiaomi", "getChannel：oppo"}));
}

TEST_F(HostBridge, DesktopChannelComesFromTheLocale) {
  EXPECT_EQ(game::channel_for_locale("zh_CN.UTF-8"), "xiaomi");
  EXPECT_EQ(game::channel_for_locale("zh_TW"), "xiaomi");
  EXPECT_EQ(game::channel_for_locale("zh"), "xiaomi");
  EXPECT_EQ(game::channel_for_locale("en_US.UTF-8"), "overseas");
  // Begins with z but is not Chinese, so looking at the first letter alone would give the wrong
  // channel.
  EXPECT_EQ(game::channel_for_locale("zu_ZA.UTF-8"), "overseas");
  EXPECT_EQ(game::channel_for_locale("C"), "overseas");
  EXPECT_EQ(game::channel_for_locale(""), "overseas");

  // `set` tells a variable that was absent from one that was empty, so that the end of the test
  // can restore either state.
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"LC_ALL", "", false}, {"LC_MESSAGES", "", false}, {"LANG", "", false}};
  for (Saved& v : saved)
    if (const char* x = std::getenv(v.name)) v.value = x, v.set = true;
  setenv("LANG", "en_GB.UTF-8", 1);
  setenv("LC_MESSAGES", "zh_CN.UTF-8", 1);
  // Must be absent for this check, since LC_ALL would win over the two variables set above.
  unsetenv("LC_ALL");
  EXPECT_EQ(DesktopHost({}).get_channel(), "xiaomi") << "LC_MESSAGES comes before LANG";
  setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_EQ(DesktopHost({}).get_channel(), "overseas") << "LC_ALL comes first";
  DesktopHostSettings chosen;
  chosen.channel = "vivo";
  EXPECT_EQ(DesktopHost(chosen).get_channel(), "vivo") << "a chosen channel wins";
  // The environment belongs to the whole process, so later tests would see these values. A failed
  // EXPECT does not end the test, so this line is reached after a failure too.
  for (const Saved& v : saved) v.set ? setenv(v.name, v.value.c_str(), 1) : unsetenv(v.name);
}

// A watched break takes its length in real time, also at time scale 0, and its success reaches
// the receiver after a scene load; the reward runs once, whatever repeats the message.
TEST_F(HostBridge, WatchedRewardBreakGrantsOnceWhilePausedAndAcrossASceneLoad) {
  engine::RuntimeOptions o = base_options();
  o.assets_dir = temp.file("assets");
  write_text(temp.file("assets/scenes/Menu.json"),
             R"({"objects": [{"name": "RewardNode", "components": [{"type": "RewardNode"}]}]})");
  // This scene has no receiver of its own, so the reward can arrive only if the one from Menu
  // lives through the load.
  write_text(temp.file("assets/scenes/Level1.json"), R"({"objects": [{"name": "Course"}]})");
  // SetUp() has already started a runtime, but without this assets folder, so it is started again
  // once the scene files are written.
  start(o);
  attach();
  engine::SceneManager::load_scene("Menu");
  step();
  int granted = 0;
  // Stops game time. A break that counted scaled time would never finish.
  engine::Time::set_time_scale(0.0f);
  Constant::instance().openVideo([&] { ++granted; });
  EXPECT_TRUE(DesktopHostScreen::get().reward_break().showing());
  engine::SceneManager::load_scene("Level1");
  step(179);  // 2.98 s of the 3 s break
  EXPECT_EQ(granted, 0);
  // The countdown rounds up: with about 0.02 s left it still shows 1.
  EXPECT_EQ(DesktopHostScreen::get().reward_break().seconds_left(), 1);
  // Frame 180 completes the 3 s, and the reward arrives within that same step.
  step();
  EXPECT_EQ(granted, 1);
  EXPECT_FALSE(DesktopHostScreen::get().reward_break().showing());
  EXPECT_EQ(count("RewardSuccess"), 1);

  // Sent by hand, as if the host had reported twice. The reward was dropped when it ran, so the
  // message finds nothing to grant.
  runtime->post_message("RewardNode", "RewardSuccess");
  step();
  EXPECT_EQ(granted, 1) << "the reward runs once only";
  EXPECT_EQ(count("RewardSuccess"), 2) << "the receiver still logs each message";
}

TEST_F(HostBridge, BreakThatIsNotWatchedGrantsNothing) {
  struct Case {
    const char* why;
    VideoOutcome outcome;
  } cases[] = {
      {"every break is skipped", VideoOutcome::skip},
      {"the host never reports", VideoOutcome::never},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new runtime and an empty log for each outcome, so that the count of "RewardSuccess" begins
    // at 0.
    start();
    DesktopHostSettings s;
    s.outcome = c.outcome;
    attach(s);
    make_receiver();
    int granted = 0;
    Constant::instance().openVideo([&] { ++granted; });
    // 300 frames are 5 s, well past a 3 s break, so a late reward would show up here.
    step(300);
    EXPECT_FALSE(DesktopHostScreen::get().reward_break().showing());
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(count("RewardSuccess"), 0);
  }
}

// The break covers the game: a click on it does not reach the game's button beneath, its
// countdown follows real time, and its skip button closes it with no reward.
TEST_F(HostBridge, RewardBreakOverlayCoversTheGameAndItsSkipButtonForfeitsTheReward) {
  namespace ui = engine::ui;
  attach();
  make_receiver();
  engine::GameObject* menu = engine::GameObject::create("Menu");
  menu->add_component<ui::Canvas>();
  engine::GameObject* play = engine::GameObject::create("Play");
  play->transform().set_parent(&menu->transform(), false);
  auto* rect = play->add_component<ui::UiRect>();
  // Anchors from 0 to 1 with no extra size stretch the button over the whole canvas, so a click
  // that got past the break would be sure to hit it.
  rect->anchor_min = {0.0f, 0.0f};
  rect->anchor_max = {1.0f, 1.0f};
  rect->size_delta = {0.0f, 0.0f};
  play->add_component<ui::Image>();
  int game_clicks = 0;
  play->add_component<ui::Button>()->on_click.add([&] { ++game_clicks; });
  // Press and release get a frame each, since a click needs both. A point is found for a covered
  // button too, which lets the test click beneath the break. A failed ASSERT leaves just this
  // lambda, not the test.
  auto click = [&](const std::string& path) {
    engine::Vec2 at{0.0f};
    std::string why;
    ASSERT_TRUE(runtime->system<ui::UiSystem>().locate(path, at, why)) << why;
    engine::Input::pointer_down(engine::kMousePointer, at);
    step();
    engine::Input::pointer_up(engine::kMousePointer, at);
    step();
  };
  // Gives "(none)" when there is no overlay, so a comparison fails with a readable text and no
  // null pointer is followed.
  auto countdown = [] {
    engine::GameObject* o = engine::GameObject::find("DesktopHostRewardBreak/Countdown");
    return o ? o->get_component<ui::Text>()->text : std::string("(none)");
  };
  step();
  click("Menu/Play");
  ASSERT_EQ(game_clicks, 1) << "the game's button works before the break";

  int granted = 0;
  Constant::instance().openVideo([&] { ++granted; });
  step();
  // One frame into the break nearly 3 s are left, which rounds up to 3.
  EXPECT_EQ(countdown(), "3");
  click("Menu/Play");
  EXPECT_EQ(game_clicks, 1) << "the break takes the click";
  // With the frame before and the two of the click, 63 frames have run: 3 - 1.05 = 1.95 s are
  // left, shown as 2.
  step(60);
  EXPECT_EQ(countdown(), "2");
  click("DesktopHostRewardBreak/Skip");
  EXPECT_FALSE(DesktopHostScreen::get().reward_break().showing());
  // The overlay must be gone altogether and not just hidden from view, or it could go on taking
  // clicks meant for the game.
  EXPECT_EQ(engine::GameObject::find("DesktopHostRewardBreak"), nullptr);
  // Runs past the time at which the break would have ended, to show that a skipped break does not
  // pay out later.
  step(300);
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(count("RewardSuccess"), 0);
  click("Menu/Play");
  EXPECT_EQ(game_clicks, 2) << "the game has its clicks back";

  Constant::instance().showTip("tip");
  step();
  EXPECT_NE(engine::GameObject::find("DesktopHostTip"), nullptr);
  // The step above counts as well, so the tip's full time has passed by the end of this one.
  step(int(DesktopHostScreen::kTipSeconds * 60));
  EXPECT_EQ(engine::GameObject::find("DesktopHostTip"), nullptr);
}

TEST_F(HostBridge, NewerOpenVideoReplacesThePendingReward) {
  DesktopHostSettings s;
  s.video_seconds = 1.0f;  // 60 frames
  attach(s);
  make_receiver();
  std::vector<std::string> granted;
  Constant::instance().openVideo([&] { granted.push_back("first"); });
  step(30);
  // The bridge holds one pending reward, and this call comes halfway through the first break. By
  // the end 90 frames have run, enough for either break, yet "first" is never granted.
  Constant::instance().openVideo([&] { granted.push_back("second"); });
  step(60);
  EXPECT_EQ(granted, std::vector<std::string>{"second"});

  // Off the phone the reward comes at once, and the next request starts afresh.
  engine::HostActivity::detach();
  // No step follows: with no host the reward runs inside the call.
  Constant::instance().openVideo([&] { granted.push_back("third"); });
  EXPECT_EQ(granted, (std::vector<std::string>{"second", "third"}));
  // Runs whatever is pending, as a success message would. The third reward was removed when it
  // ran, so the list keeps its two entries.
  Constant::instance().run_reward();
  EXPECT_EQ(granted.size(), 2u) << "nothing is left pending";
}

TEST_F(HostBridge, DesktopHostWithoutVideosStartsNoBreak) {
  DesktopHostSettings s;
  s.videos_offered = false;
  attach(s);
  make_receiver();
  int granted = 0;
  Constant::instance().openVideo([&] { ++granted; });
  step(300);
  EXPECT_FALSE(DesktopHostScreen::get().reward_break().showing());
  EXPECT_EQ(granted, 0);
  // The bridge passes on the host's answer here. With the default settings the same call gives
  // true on the phone path.
  EXPECT_FALSE(Constant::instance().getReward());
}

TEST_F(HostBridge, DeleteKeyErasesOnlyAfterTheConfirmation) {
  auto* record = engine::GameObject::create("DataUtility")->add_component<game::data_utility>();
  record->total_cash = 300;
  // Writes the player's file, so that there is something on disk to lose, next to the preference
  // key set below.
  record->save_data();
  engine::PreferenceStore::get().set_int("unlock0", 1);
  const std::string saved = game::data_utility::player_data_path();
  ASSERT_TRUE(std::filesystem::exists(saved));
  game::RewardNode* node = make_receiver();
  engine::GameObject* dialogue = engine::GameObject::create("EraseDialogue");
  dialogue->transform().set_parent(&node->transform(), false);
  // Starts hidden, so that only the Delete key can be what shows it.
  dialogue->set_active(false);
  node->eraseDialogue = dialogue;
  // Lets the receiver start before the first key arrives.
  step();
  // Down for one frame and up for the next, so that a repeated Delete counts as a new press.
  auto tap = [&](const char* key) {
    engine::Input::press_key(key);
    step();
    engine::Input::release_key(key);
    step();
  };

  // Delete asks first; Escape and the cancel button keep everything.
  tap("delete");
  EXPECT_TRUE(dialogue->active_self());
  EXPECT_TRUE(engine::PreferenceStore::get().has_key("unlock0"));
  EXPECT_TRUE(std::filesystem::exists(saved));
  tap("escape");
  EXPECT_FALSE(dialogue->active_self());
  tap("delete");
  node->cancel_erase();
  EXPECT_FALSE(dialogue->active_self());
  EXPECT_TRUE(engine::PreferenceStore::get().has_key("unlock0"));

  tap("delete");
  node->confirm_erase();
  EXPECT_FALSE(dialogue->active_self());
  EXPECT_FALSE(engine::PreferenceStore::get().has_key("unlock0"));
  EXPECT_FALSE(std::filesystem::exists(saved));
  // The live record is reset along with the file and the preferences. If it still held 300, its
  // next save would write the old progress back.
  EXPECT_EQ(record->total_cash, 0);

  // A receiver without the dialogue erases nothing at all.
  engine::PreferenceStore::get().set_int("unlock0", 1);
  node->eraseDialogue = nullptr;
  tap("delete");
  EXPECT_TRUE(engine::PreferenceStore::get().has_key("unlock0"));
}

TEST_F(HostBridge, SetUpHostFollowsTheCommandLine) {
  game::HostSetup setup;
  setup.test_mode = true;
  setup.desktop.channel = "hw";
  // Created before the set-up runs, so the test can see that the flag reaches a bridge that
  // already exists.
  Constant& bridge = Constant::instance();
  game::set_up_host(setup);
  EXPECT_TRUE(bridge.isTest) << "applies to the live bridge too";
  EXPECT_TRUE(Constant::test_build);
  ASSERT_NE(engine::HostActivity::current(), nullptr);
  EXPECT_EQ(engine::HostActivity::current()->get_channel(), "hw");

  // A second set-up must undo the first one: the host goes and test mode ends.
  setup.attach_host = false;
  setup.test_mode = false;
  game::set_up_host(setup);
  EXPECT_EQ(engine::HostActivity::current(), nullptr);
  // Test mode would answer "none" and the host "hw", so this answer shows that both are gone and
  // that "hw" was never stored.
  EXPECT_EQ(bridge.getChannel(), "xiaomi") << "no host: the cached answer";
}

}  // namespace
