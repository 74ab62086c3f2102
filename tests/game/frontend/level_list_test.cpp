// The level list: which overlays hide and which levels may be chosen, the scroll after a
// completed level, the video unlocks, the numbered level buttons and the loading bar.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/data/pref_keys.h"
#include "game/frontend/level_screen.h"
#include "game/frontend/level_select_btn.h"
#include "game/frontend/levels_panel.h"
#include "game/frontend/load_level.h"
#include "game/frontend/store_manager.h"
#include "game/host/reward_controller.h"
#include "game/language/localization_manager.h"
#include "game/level/game_manager.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

using engine::GameObject;
using game::Game_Manager;
using game::Level_Screen;
using game::Store_Manager;

class LevelList : public frontend_test::FrontendTest {
 protected:
  // Builds the list with nine overlays on an object that is still inactive, so that every
  // reference is set before activation lets Level_Screen run. Overlay n sits at index n - 1, in
  // both locks and locked_level. Locks are appended, so a test that calls this again has to clear
  // them first.
  Level_Screen& open() {
    GameObject* root = object("Levels", nullptr, false);
    list = root->add_component<Level_Screen>();
    for (int n = 1; n <= 9; ++n) {
      locks.push_back(object("Lock" + std::to_string(n)));
      list->locked_level.push_back(locks.back());
    }
    loading = object("Loading", nullptr, false);
    more = object("More", nullptr, false);
    bar = object("Bar")->add_component<engine::ui::Scrollbar>();
    list->loadingPanel = loading;
    list->more_levels_text = more;
    list->level_scrollbar = bar;
    root->set_active(true);
    step();
    return *list;
  }
  // Which overlays are hidden, as "1 2 …".
  std::string open_overlays() const {
    std::string out;
    for (size_t i = 0; i < locks.size(); ++i)
      if (!locks[i]->active_self()) out += (out.empty() ? "" : " ") + std::to_string(i + 1);
    return out;
  }
  // Whether choosing the level reaches the garage.
  bool chooses(const std::string& level) {
    // selected_level is static and keeps the last choice, so it is first set to a value that no
    // level has. If Load_level refuses, it stays "none" and the comparison is false.
    Store_Manager::selected_level = "none";
    list->Load_level(level);
    return Store_Manager::selected_level == level;
  }

  Level_Screen* list = nullptr;
  std::vector<GameObject*> locks;
  GameObject *loading = nullptr, *more = nullptr;
  engine::ui::Scrollbar* bar = nullptr;
};

TEST_F(LevelList, OverlaysAndChoosingFollowTheRecordAndTheKeys) {
  struct Case {
    const char* name;
    std::function<void()> given;
    const char* overlays_hidden;  // after 0.1 s
    std::vector<std::string> chosen;
    std::vector<std::string> refused;
  };
  // The key "unlock" + k opens level k + 2, independently of the other keys: unlock6 hides overlay
  // 8 while Level7 stays refused. unlock7 hides overlay 9, yet Level9 still counts as refused,
  // because choosing it does not lead to the garage.
  const std::vector<Case> cases = {
      {"no keys", [] {}, "1", {"Level1", "", "sample"}, {"Level2", "Level9", "Level10", "Level12"}},
      // Completing level 1 opens level 2 for this run: its overlay hides, but only the key
      // written by Next lets it be chosen.
      {"level 1 completed", [this] { record().level2 = 1; }, "1 2", {"Level1"}, {"Level2"}},
      {"unlock0", [this] { set_pref("unlock0", 1); }, "1 2", {"Level1", "Level2"}, {"Level3"}},
      {"unlock6", [this] { set_pref("unlock6", 1); }, "1 8", {"Level8"}, {"Level7"}},
      {"unlock7", [this] { set_pref("unlock7", 1); }, "1 9", {"Level1"}, {"Level9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp and TearDown run once more for each case, inside the pair that the test framework runs
    // itself. So SetUp must work over a runtime that is already up, and TearDown on one that is
    // already gone.
    SetUp();
    // The condition is applied after SetUp, which wipes the preferences and makes a new record,
    // and before open(), so it is in place when the list first runs.
    c.given();
    // Without this, the second case would hold 18 entries, the first nine pointing at objects of a
    // runtime that is gone.
    locks.clear();
    open();
    EXPECT_EQ(open_overlays(), "");
    wait(Level_Screen::kUnlockDelay);
    EXPECT_EQ(open_overlays(), c.overlays_hidden);
    for (const std::string& level : c.chosen) EXPECT_TRUE(chooses(level)) << level;
    for (const std::string& level : c.refused) EXPECT_FALSE(chooses(level)) << level;
    TearDown();
  }
}

TEST_F(LevelList, ChoosingShowsLoadingAndOpensTheGarageFourSecondsLater) {
  open();
  list->Load_level("Level1");
  EXPECT_TRUE(loading->active_self());
  EXPECT_EQ(Store_Manager::selected_level, "Level1");
  // With a delay of 4 s this runs 234 + 1 = 235 frames, short of the 240 needed, and the second
  // wait adds 7 and passes them.
  wait(Level_Screen::kStoreDelay - 0.1f);
  EXPECT_EQ(scene(), "");
  wait(0.1f);
  EXPECT_EQ(scene(), "Store");
}

TEST_F(LevelList, LevelNineShowsTheMoreLevelsTextForASecondOnlyWhenOpen) {
  open();
  list->Load_level("Level9");
  EXPECT_FALSE(more->active_self());
  // The key is set while the list is already open, so this also shows that Load_level reads it at
  // the moment of the choice.
  set_pref("unlock7", 1);
  list->Load_level("Level9");
  EXPECT_TRUE(more->active_self());
  EXPECT_FALSE(loading->active_self());
  wait(Level_Screen::kMoreLevelsSeconds);
  EXPECT_FALSE(more->active_self());
  wait(Level_Screen::kStoreDelay);
  EXPECT_EQ(scene(), "") << "Level9 never starts";
}

TEST_F(LevelList, BackFromACompletedLevelScrollsToTheLaterHalfOnlyForLevelsFiveToEight) {
  struct Case {
    const char* next_level;
    bool completed;
    float scroll;
  };
  // The scroll depends on the range and on the flag together: Level5 and Level8 are its two ends,
  // Level2 and Level9 lie outside it, and the last Level5 has the flag off.
  for (const Case c :
       {Case{"Level5", true, 0.51f}, Case{"Level8", true, 0.51f}, Case{"Level2", true, 0.0f},
        Case{"Level9", true, 0.0f}, Case{"Level5", false, 0.0f}}) {
    SCOPED_TRACE(c.next_level);
    SetUp();
    Game_Manager::next_level = c.next_level;
    Game_Manager::isLoadingADShow = c.completed;
    locks.clear();
    open();
    // The button and its hidden marker are made after open(), so the list must look them up later,
    // within kScrollDelay. The marker follows the flag alone: it shows for Level2 and Level9 too,
    // where the list does not scroll.
    GameObject* button = object(c.next_level);
    GameObject* marker = object("New", button, false);
    wait(Level_Screen::kScrollDelay);
    EXPECT_FLOAT_EQ(bar->value(), c.scroll);
    EXPECT_EQ(marker->active_self(), c.completed) << "the level just opened is marked new";
    TearDown();
  }
}

TEST_F(LevelList, FirstChoiceAfterACompletedLevelClearsTheFlag) {
  Game_Manager::isLoadingADShow = true;
  open();
  EXPECT_FALSE(chooses("Level2"));
  EXPECT_TRUE(Game_Manager::isLoadingADShow) << "a refused choice consumes nothing";
  EXPECT_TRUE(chooses("Level1"));
  EXPECT_FALSE(Game_Manager::isLoadingADShow);
}

// ---------------------------------------------------------------- video unlocks

TEST_F(LevelList, VideoUnlockWritesTheKeyOnlyForAWatchedVideo) {
  GameObject* root = object("Panel", nullptr, false);
  auto* panel = root->add_component<game::LevelsPanel>();
  std::vector<GameObject*> overlays;
  for (int k = 0; k < 8; ++k) {
    overlays.push_back(object("Unlock" + std::to_string(k)));
    panel->Unlocks.push_back(overlays.back());
  }
  set_pref("unlock3", 1);
  set_pref("unlock5", 2);  // a value no writer of the game leaves
  root->set_active(true);
  step();
  EXPECT_EQ(host().screens, std::vector<int>{2});
  EXPECT_FALSE(overlays[3]->active_self());
  EXPECT_TRUE(overlays[0]->active_self());
  EXPECT_TRUE(overlays[5]->active_self());

  // Asking for the unlock only opens the video; the key is written when the reward runs, so a
  // video that is not watched to the end changes nothing.
  panel->UnlockOpen(0);
  EXPECT_EQ(host().videos_opened, 1);
  EXPECT_EQ(pref("unlock0"), 0);
  EXPECT_TRUE(overlays[0]->active_self());
  finish_video();
  EXPECT_EQ(pref("unlock0"), 1);
  EXPECT_FALSE(overlays[0]->active_self()) << "shown open as soon as the reward arrives";

  // Lock 5 holds 2, lock 3 is open already, and 8 and -1 lie outside the valid indices 0 to 7.
  for (int refused : {5, 3, 8, -1}) panel->UnlockOpen(refused);
  EXPECT_EQ(host().videos_opened, 1) << "no video for an odd key, an open one, or no lock";
  EXPECT_EQ(pref("unlock5"), 2);
  panel->on_message("UnlockOpen", "two");
  EXPECT_TRUE(
      engine::log::contains("LevelsPanel on Panel: UnlockOpen needs a lock index, not \"two\""));
}

class NumberedButtons : public frontend_test::FrontendTest {
 protected:
  // The level and the children are set before the button is activated, and the step() after that
  // lets the lock and number take their state. The members lock and label point at the button made
  // last.
  game::LevelSelectBtn& button(int level) {
    GameObject* b = object("Level" + std::to_string(level), nullptr, false);
    b->add_component<engine::ui::Button>();
    lock = object("Lock", b);
    label = object("Num", b)->add_component<engine::ui::Text>();
    auto* btn = b->add_component<game::LevelSelectBtn>();
    btn->levelName = level;
    b->set_active(true);
    step();
    return *btn;
  }
  // Has to come before button(), whose step() starts the controller, and after SetUp, which
  // attaches a new host with reward true.
  void videos(bool offered) {
    host().reward = offered;  // the controller asks the host when it starts
    object("RewardController")->add_component<game::RewardController>();
  }
  GameObject* lock = nullptr;
  engine::ui::Text* label = nullptr;
};

TEST_F(NumberedButtons, OpenLevelLoadsItsNumberedSceneAndRecordsIt) {
  set_pref(game::prefs::kUnlockLevel, 0);
  game::LevelSelectBtn& first = button(1);
  EXPECT_EQ(pref(game::prefs::kUnlockLevel, 1), 1) << "a stored 0 is repaired at start";
  EXPECT_EQ(label->text, "1");
  EXPECT_FALSE(lock->active_self());
  first.LoadSelectScene();
  step();
  // No scene of that name in the fixture: the load is refused with its reason.
  EXPECT_TRUE(engine::log::contains("Scene '1' cannot be loaded: no file " + temp.file("scenes") +
                                    "/1.json"));
  EXPECT_EQ(pref(game::prefs::kCurrentLevel), 1);
}

TEST_F(NumberedButtons, NextLockedLevelOpensByVideoAndItsLockFollowsTheKey) {
  // Levels 1 and 2 are open, so 3 is just one past the last open level and may be had for a video.
  // The reward then raises the key to 3.
  set_pref(game::prefs::kUnlockLevel, 2);
  videos(true);
  game::LevelSelectBtn& third = button(3);
  EXPECT_TRUE(lock->active_self());
  third.LoadSelectScene();
  EXPECT_EQ(host().videos_opened, 1);
  finish_video();
  EXPECT_TRUE(engine::log::contains("解锁新关卡"));
  EXPECT_EQ(pref(game::prefs::kUnlockLevel), 3);
  step(3);  // a few physics steps
  EXPECT_FALSE(lock->active_self());
}

TEST_F(NumberedButtons, LockedLevelsTipInThePlayersLanguage) {
  struct Case {
    bool videos;
    const char* lang;
    const char* tip;
  };
  for (const Case c :
       {Case{true, "zh", "请先解锁之前的关卡"},
        Case{true, "en", "Please unlock the previous level first"},
        Case{false, "zh", "关卡还未解锁"}, Case{false, "en", "Levels have not been unlocked"}}) {
    SCOPED_TRACE(std::string(c.lang) + (c.videos ? " with videos" : " without videos"));
    SetUp();
    game::LocalizationManager::GetInstance().setLang(c.lang);
    videos(c.videos);
    button(3).LoadSelectScene();  // "UnlockLevel" absent: 1 is open, 3 is two past it
    ASSERT_EQ(host().tips.size(), 1u);
    EXPECT_EQ(host().tips[0], c.tip);
    EXPECT_EQ(host().videos_opened, 0);
    TearDown();
  }
}

// ---------------------------------------------------------------- loading bar

TEST_F(LevelList, LoadingBarFillsInOneHundredAndOneFramesThenLoadsAfterOneAndAHalfSeconds) {
  GameObject* panel = object("LoadingPanel", nullptr, false);
  auto* loader = panel->add_component<game::Load_level>();
  auto* slider = object("Bar", panel)->add_component<engine::ui::Slider>();
  loader->loading_slider = slider;
  loader->level_name = "Store";
  panel->set_active(true);
  EXPECT_FLOAT_EQ(slider->value(), 0.01f) << "the first step runs as the panel shows";
  // Activation made step 1, so these bring it to step 100. Added up in float, 0.01 a hundred times
  // ends just below 1, and step 101 is the one that fills the bar.
  step(99);
  EXPECT_LT(slider->value(), 1.0f) << "100 steps of 0.01 stay below 1";
  step(1);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  EXPECT_FALSE(loader->is_invoking("load_level_"));
  step(1);
  EXPECT_TRUE(loader->is_invoking("load_level_")) << "the wait starts after step 101";
  // With a delay of 1.5 s, or 90 frames, this wait runs 87 + 1 = 88 and stays short; the next one
  // adds 4.
  wait(game::Load_level::kLoadDelay - 0.05f);
  EXPECT_EQ(scene(), "");
  wait(0.05f);
  EXPECT_EQ(scene(), "Store");
}

TEST_F(LevelList, LoadingBarWithoutASceneOnlyFillsAndRestartsWhenShownAgain) {
  GameObject* panel = object("LoadingPanel", nullptr, false);
  auto* loader = panel->add_component<game::Load_level>();
  auto* slider = object("Bar", panel)->add_component<engine::ui::Slider>();
  loader->loading_slider = slider;
  panel->set_active(true);
  // With the first step that makes 51, so the bar stands near 0.51 when it is hidden; showing it
  // again starts over from 0.01.
  step(50);
  panel->set_active(false);
  panel->set_active(true);
  EXPECT_FLOAT_EQ(slider->value(), 0.01f);
  // 241 frames are more than the 101 for filling and the 90 for the wait, so a load would have
  // happened by now. level_name was left unset, so none does.
  wait(4.0f);
  EXPECT_EQ(scene(), "");
}

}  // namespace
