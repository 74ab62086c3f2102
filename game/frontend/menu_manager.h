#pragma once
// The main menu, controller of the scene "Menu": the main panel, the level list (its contents
// are Level_Screen's), the settings (sound, music, graphics quality), the quit dialogue and the
// link to the maker's other games. Panels come and go with their clips ("menu", "levels",
// "quit_panel", on each panel's own clip player). A click guard keeps the guarded buttons inert
// for the first second of the scene and while the main panel gives way to the level list.
//
// Coming back from a level (Game_Manager::isLevelShow) opens the level list at once.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/dropdown.h"

namespace game {

class Menu_Manager : public engine::Behaviour {
 public:
  // Seconds of game time the guard stays on: at the start of the scene, and after Play.
  static constexpr float kStartGuard = 1.0f;
  static constexpr float kPlayGuard = 1.9f;
  static constexpr int kQualityLevels = 6;

  static engine::Handle<Menu_Manager> instance;

  engine::Handle<engine::GameObject> menu;             // clip "menu"
  engine::Handle<engine::GameObject> quitDialogue;     // clip "quit_panel"
  engine::Handle<engine::GameObject> levelsDialogue;   // clip "levels"
  engine::Handle<engine::GameObject> settingDialogue;  // the graphics dialogue
  engine::Handle<engine::GameObject> settingBar;       // opened by the settings button
  engine::Handle<engine::GameObject> soundOn, soundOff;
  engine::Handle<engine::GameObject> musicOn, musicOff;
  // The showcase bike (optional); its engine sounds follow the sound switch.
  engine::Handle<engine::GameObject> car;
  engine::Handle<engine::ui::Dropdown> quality_dropdown;
  // The quality index last applied; none (-1) until the menu applies one, so the first menu
  // of a run always applies the saved quality.
  int current_quality_value = -1;
  bool isClickable = false;
  // The maker's page in the app store, opened by More Games (https only).
  std::string more_games_url = "https://play.google.com/store/search?q=stunt%20bike&c=apps";
  // Text-table keys of the quality entries 0 … 5, shown in the player's language.
  std::vector<std::string> quality_option_keys;

  template <class F>
  void fields(F& f) {
    f("menu", menu);
    f("quitDialogue", quitDialogue);
    f("levelsDialogue", levelsDialogue);
    f("settingDialogue", settingDialogue);
    f("settingBar", settingBar);
    f("soundOn", soundOn);
    f("soundOff", soundOff);
    f("musicOn", musicOn);
    f("musicOff", musicOff);
    f("car", car);
    f("quality_dropdown", quality_dropdown);
    f("current_quality_value", current_quality_value);
    f("isClickable", isClickable);
    f("more_games_url", more_games_url);
    f("quality_option_keys", quality_option_keys);
  }

  void isClickable_setTrue() { isClickable = true; }
  void isClickable_setFalse() { isClickable = false; }
  void menu_animation(bool isFWD);
  void levels_animation(bool isFWD);
  void quit_animation(bool isFWD);
  void disable_menu();
  void enable_menu() { menu_animation(true); }
  void disable_levels();
  void enable_levels() { levels_animation(true); }
  void disable_quit();
  void enable_quit() { quit_animation(true); }

  // Guarded buttons: they do nothing while isClickable is false.
  void play();
  void backToMenu();
  void setting();
  void more();
  void share();
  void noButton();
  void yesButton();
  // Unguarded.
  void fbShare();
  void sound(bool status);
  void music(bool status);
  void quality_Setting();
  // Hooks of the phone build's advert layer; nothing here.
  void ShowBanner_() {}
  void HideBanner() {}
  void show_NativeLarge() {}
  void hide_NativeLarge() {}

  // Scene-bound calls by operation name; "sound", "music" and the three animations take
  // "true" or "false".
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void start() override;
  void update() override;
  void on_destroy() override;

 private:
  // Plays `panel`'s clip forward from its start, or backward from its end.
  static void play_clip(engine::GameObject* panel, std::string_view clip, bool forward);
  // The clip's length in seconds (0 without a clip player or clip).
  static float clip_length(const engine::GameObject* panel, std::string_view clip);
  void car_sounds(bool on);
  void localise_quality_options();
  std::string options_language_;  // the language the quality entries were last written in
};

}  // namespace game
