// The main menu: the click guard, the way back from a level, the sound, music and quality
// settings, the quit dialogue, and the pulsing button.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/ui/dropdown.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/menu_panel.h"
#include "game/level/game_manager.h"
#include "game/sound/play_sound.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

using engine::GameObject;
using game::Menu_Manager;

// Tests that need the whole menu call open(), which fills the pointers below. The last two tests
// build their own object instead and leave those pointers null.
class MainMenu : public frontend_test::FrontendTest {
 protected:
  // The menu with its panels as the scene gives them (all shown: the menu sorts them out), and
  // a sound player without a click clip, so that every click logs its warning line.
  Menu_Manager& open() {
    // The player must exist before the menu starts, because a start with isLevelShow set already
    // makes one click.
    object("Sound")->add_component<game::PlaySound>();
    // Created inactive so that the menu does not start while its references are still null.
    // set_active(true) and the step after it run the start with everything in place.
    GameObject* root = object("Menu", nullptr, false);
    menu = root->add_component<Menu_Manager>();
    main_panel = object("Main");
    levels = object("Levels");
    quit = object("Quit");
    settings = object("Settings");
    bar = object("SettingBar", nullptr, false);
    sound_on = object("SoundOn");
    sound_off = object("SoundOff");
    music_on = object("MusicOn");
    music_off = object("MusicOff");
    dropdown = object("Quality")->add_component<engine::ui::Dropdown>();
    // Six entries, so the indices 1 and 3 that the quality test uses both exist.
    dropdown->options = {"0", "1", "2", "3", "4", "5"};
    menu->menu = main_panel;
    menu->levelsDialogue = levels;
    menu->quitDialogue = quit;
    menu->settingDialogue = settings;
    menu->settingBar = bar;
    menu->soundOn = sound_on;
    menu->soundOff = sound_off;
    menu->musicOn = music_on;
    menu->musicOff = music_off;
    menu->quality_dropdown = dropdown;
    root->set_active(true);
    step();
    return *menu;
  }
  // The count covers the whole capture, so it adds up within a test: 0, then 1, then 2 as presses
  // are accepted.
  static int clicks() { return count_log("Audio Clip Or AudioListner Missing!"); }

  Menu_Manager* menu = nullptr;
  GameObject *main_panel = nullptr, *levels = nullptr, *quit = nullptr, *settings = nullptr,
             *bar = nullptr, *sound_on = nullptr, *sound_off = nullptr, *music_on = nullptr,
             *music_off = nullptr;
  engine::ui::Dropdown* dropdown = nullptr;
};

TEST_F(MainMenu, StartsOnTheMainPanelBehindAOneSecondGuard) {
  open();
  EXPECT_TRUE(main_panel->active_self());
  EXPECT_FALSE(levels->active_self());
  EXPECT_FALSE(quit->active_self());
  EXPECT_FALSE(settings->active_self());
  // This press comes one step after the start, inside the guard. The guard is checked before the
  // sound, so a refused press leaves no click either.
  menu->play();
  step(2);
  EXPECT_TRUE(main_panel->active_self()) << "Play within the first second does nothing";
  EXPECT_EQ(clicks(), 0);
  wait(Menu_Manager::kStartGuard);
  menu->play();
  // The log line and the click come during the call itself. The panels change over the next
  // frames, and without clips two steps are enough for that.
  EXPECT_TRUE(engine::log::contains("insert 选择关卡"));
  EXPECT_EQ(clicks(), 1);
  step(2);
  EXPECT_FALSE(main_panel->active_self());
  EXPECT_TRUE(levels->active_self());

  // During the change to the list a second Play or Settings press is ignored.
  menu->setting();
  // Both refused presses leave the count at 1. Play's guard therefore covers Settings too, until
  // kPlayGuard has passed and the bar can open.
  menu->play();
  EXPECT_FALSE(bar->active_self());
  EXPECT_EQ(clicks(), 1);
  wait(Menu_Manager::kPlayGuard);
  menu->setting();
  EXPECT_TRUE(bar->active_self());
  EXPECT_EQ(clicks(), 2);
}

TEST_F(MainMenu, BackFromALevelOpensTheLevelListAtOnceWithOneClick) {
  // The flag is static and is read as the menu starts, so it has to be set before open().
  game::Game_Manager::isLevelShow = true;
  open();
  EXPECT_TRUE(levels->active_self());
  EXPECT_FALSE(main_panel->active_self());
  // This click comes from the start itself, which opens the list without waiting for the start
  // guard.
  EXPECT_EQ(clicks(), 1);
  wait(Menu_Manager::kStartGuard);
  menu->backToMenu();
  step(2);
  EXPECT_FALSE(levels->active_self());
  EXPECT_TRUE(main_panel->active_self());
  EXPECT_FALSE(settings->active_self());
}

TEST_F(MainMenu, SwitchesShowTheRecordAndChangeIt) {
  // Set before open(), since the start copies the record to the switches: 0 shows the "off" object
  // and 1 the "on" object.
  record().music = 0;
  record().sound = 0;
  open();
  EXPECT_FALSE(music_on->active_self());
  EXPECT_TRUE(music_off->active_self());
  EXPECT_FALSE(sound_on->active_self());
  EXPECT_TRUE(sound_off->active_self());
  // The switch arrives as a method name and a text argument. It must change the record and swap
  // the two objects, just as a direct call such as sound(false) below does.
  menu->on_message("music", "true");
  EXPECT_EQ(record().music, 1);
  EXPECT_TRUE(music_on->active_self());
  EXPECT_FALSE(music_off->active_self());
  EXPECT_EQ(clicks(), 0) << "the click obeys the effect switch, still off";
  menu->on_message("sound", "true");
  EXPECT_EQ(record().sound, 1);
  EXPECT_TRUE(sound_on->active_self());
  // The record is changed before the click is played, so the press that turns the sound on is
  // itself heard and the count goes from 0 to 1.
  EXPECT_EQ(clicks(), 1);
  menu->sound(false);
  EXPECT_EQ(record().sound, 0);
  EXPECT_TRUE(sound_off->active_self());
}

TEST_F(MainMenu, QualityIsAppliedStoredAndReappliedAtTheNextMenu) {
  open();
  EXPECT_EQ(engine::Application::quality_level(), 1) << "the record's default quality";
  EXPECT_EQ(dropdown->value(), 1);
  dropdown->set_value(3);  // the player's choice: the drop-down calls quality_Setting
  // Called by hand in place of the drop-down's own call. It takes no argument, so the 3 has to
  // come from the drop-down's value.
  menu->quality_Setting();
  EXPECT_EQ(engine::Application::quality_level(), 3);
  EXPECT_EQ(record().quality_value, 3);
  EXPECT_EQ(menu->current_quality_value, 3);

  // Something else changed the engine's level; the next menu puts the choice back.
  engine::Application::set_quality_level(0);
  // This menu has just its drop-down set, and its start must cope with the other references being
  // null. The engine stands at 0 by now, so a level of 3 shows that the start applied the choice
  // again.
  GameObject* again = object("Menu2", nullptr, false);
  auto* second = again->add_component<Menu_Manager>();
  second->quality_dropdown = dropdown;
  again->set_active(true);
  step();
  EXPECT_EQ(engine::Application::quality_level(), 3);
  EXPECT_EQ(second->current_quality_value, 3);
}

// A clip player with one clip that slides its panel in from the left in `length` seconds.
void give_clip(GameObject* panel, const char* name, float length) {
  auto* player = panel->add_component<engine::Animation>();
  // With automatic play the slide would begin with the panel, not when the menu asks for it, and
  // the times checked below would not hold.
  player->play_automatically = false;
  engine::AnimationClip clip;
  clip.name = name;
  clip.length = length;
  engine::AnimationCurve slide;
  slide.property = engine::AnimatedProperty::position;
  // x goes from -1300 at time 0 to 0 at `length`. The main panel has the same slide for leaving,
  // so it is expected to move towards -1300 on its way out.
  slide.keys = {{0.0f, {-1300.0f, 0.0f, 0.0f}, true}, {length, {0.0f, 0.0f, 0.0f}, true}};
  clip.curves.push_back(slide);
  player->clips.push_back(clip);
}

TEST_F(MainMenu, PanelsGiveWayWhenTheirClipsEnd) {
  open();
  give_clip(main_panel, "menu", 0.5f);
  give_clip(levels, "levels", 0.4f);
  levels->set_active(false);
  wait(Menu_Manager::kStartGuard);
  menu->play();
  // 0.25 s is half of the main panel's 0.5 s clip: the panel has moved well to the left but must
  // stay active until the clip is over.
  wait(0.25f);
  EXPECT_TRUE(main_panel->active_self()) << "still sliding out";
  EXPECT_LT(main_panel->transform().local_position().x, -100.0f);
  EXPECT_FALSE(levels->active_self());
  // 0.25 + 0.3 = 0.55 s, just past the end of the 0.5 s clip, so the exchange has happened and the
  // list has begun its own slide.
  wait(0.3f);
  EXPECT_FALSE(main_panel->active_self());
  EXPECT_TRUE(levels->active_self()) << "the list comes in when the main panel's clip ends";
  // The list has now had about 0.55 s, more than its 0.4 s clip needs.
  wait(0.5f);
  EXPECT_NEAR(levels->transform().local_position().x, 0.0f, 1.0f) << "and comes to rest";
}

TEST_F(MainMenu, NoClosesTheQuitDialogueAndBringsBackTheMainPanel) {
  open();
  wait(Menu_Manager::kStartGuard);
  menu->enable_quit();
  EXPECT_TRUE(quit->active_self());
  // Hidden by hand, so that its return must be the work of noButton() and not the result of having
  // stayed active.
  main_panel->set_active(false);
  menu->noButton();
  wait(0.5f);
  EXPECT_FALSE(quit->active_self());
  EXPECT_TRUE(main_panel->active_self());
}

TEST_F(MainMenu, MoreGamesOpensTheMakersPageOnlyOverHttps) {
  open();
  wait(Menu_Manager::kStartGuard);
  menu->more();
  EXPECT_EQ(engine::Application::last_opened_url(), menu->more_games_url);
  // A local file path must not reach the platform. The check after the press says only that this
  // address was not opened, not what last_opened_url() holds instead.
  menu->more_games_url = "file:///etc/passwd";
  menu->more();
  EXPECT_NE(engine::Application::last_opened_url(), "file:///etc/passwd");
}

TEST_F(MainMenu, PulsingButtonIsEnlargedForASecondThenFlipsEveryHalfSecond) {
  GameObject* b = object("Play");
  auto* pulse = b->add_component<game::animate_btn>();
  std::vector<bool> phases;
  // The samples lie between the flips, which fall near 1.0, 1.5 and 2.0 s: 0.9 is in the first
  // phase (true), 1.2 after one flip (false), 1.7 after two (true) and 2.2 after three (false).
  for (float t : {0.9f, 1.2f, 1.7f, 2.2f}) {
    while (engine::Time::time() < t) step();
    phases.push_back(pulse->isOut);
  }
  EXPECT_EQ(phases, (std::vector<bool>{true, false, true, false}));
  // About 0.2 s after the last flip the button is still a little larger than 1, so the size
  // changes gradually within a phase. z keeps its value.
  EXPECT_GT(b->transform().local_scale().x, 1.0f);
  EXPECT_LT(b->transform().local_scale().x, 1.1f);
  EXPECT_FLOAT_EQ(b->transform().local_scale().z, 1.0f);
}

TEST_F(MainMenu, PanelsTellTheHostWhichScreenShows) {
  object("MainPanel")->add_component<game::menuPanel>();
  step();
  // Comparing the whole list also checks that the screen was reported once and not repeated.
  EXPECT_EQ(host().screens, std::vector<int>{1});
}

}  // namespace
