/*
 * Runs the main menu: panel changes with their clips, the sound, music and quality settings, and
 * the state the screen starts in. Panels open at once and play forward; they close by playing
 * backward, and an invoke timed to the clip's length hides them afterwards. Going between menu and
 * levels times the next panel by that same length, so one leaves before the other comes. While
 * isClickable is false the navigation buttons ignore presses. Changed settings go into the
 * data_utility record, which is saved at once.
 */
#include "game/frontend/menu_manager.h"

#include <string>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/application.h"
#include "engine/render/render_system.h"
#include "game/data/data_utility.h"
#include "game/frontend/frontend_util.h"
#include "game/language/localization_manager.h"
#include "game/level/game_manager.h"
#include "game/sound/play_sound.h"

namespace game {

engine::Handle<Menu_Manager> Menu_Manager::instance;

namespace {

const engine::StaticReset kReset([] { Menu_Manager::instance.reset(); });

constexpr std::string_view kMenuClip = "menu";
constexpr std::string_view kLevelsClip = "levels";
constexpr std::string_view kQuitClip = "quit_panel";

void save_record() {
  if (data_utility* d = data_utility::instance.get()) d->save_data();
}

}  // namespace

// Speed and time are both set on each call, because the state keeps the values of its last run.
// Backward play has to start at the end: a 0.5 s clip runs from 0.5 to 0, whereas from 0 it would
// have nothing left to play. A panel without an Animation is left as it is.
void Menu_Manager::play_clip(engine::GameObject* panel, std::string_view clip, bool forward) {
  auto* player = panel ? panel->get_component<engine::Animation>() : nullptr;
  if (!player) return;
  engine::AnimationState* state = player->state(clip);
  if (!state) {
    player->play(clip);  // reports the unknown clip with the panel's path
    return;
  }
  state->speed = forward ? 1.0f : -1.0f;
  state->time = forward ? 0.0f : state->length;
  player->play(clip);
}

// Gives 0 when the panel, its Animation or the clip is missing, so the invokes timed by it then
// change panels without waiting for a clip.
float Menu_Manager::clip_length(const engine::GameObject* panel, std::string_view clip) {
  const auto* player = panel ? panel->get_component<engine::Animation>() : nullptr;
  const engine::AnimationState* state = player ? player->state(clip) : nullptr;
  return state ? state->length : 0.0f;
}

void Menu_Manager::start() {
  instance = this;
  // The previous scene may have left game time slowed or stopped, and the invoke guard below
  // counts in game time.
  engine::Time::set_time_scale(1.0f);
  const int music_switch = PlaySound::music_switch();
  // A value other than 0 or 1 leaves both icons as the scene set them.
  if (music_switch == 1 || music_switch == 0) {
    set_shown(musicOn, music_switch == 1);
    set_shown(musicOff, music_switch == 0);
  }
  const int sound_switch = PlaySound::sound_switch();
  if (sound_switch == 1 || sound_switch == 0) {
    set_shown(soundOn, sound_switch == 1);
    set_shown(soundOff, sound_switch == 0);
  }
  // The showcase bike is silent while effects are off.
  if (sound_switch != 1) car_sounds(false);

  // Opens straight on the level list, with the setting and quit dialogues left as the scene has
  // them.
  if (Game_Manager::isLevelShow) {
    set_shown(levelsDialogue, true);
    set_shown(menu, false);
    click();
  } else {
    set_shown(menu, true);
    set_shown(levelsDialogue, false);
    set_shown(settingDialogue, false);
    set_shown(quitDialogue, false);
  }

  localise_quality_options();
  // Skipped when the quality already matches. Otherwise the record's level is applied; while
  // measuring, or without a record, the level in force is simply taken over.
  if (current_quality_value != engine::Application::quality_level()) {
    // A first launch's renderer may still be measuring which level holds the frame rate; it
    // keeps its pick in the record itself, and setting a level now would cut it short.
    const engine::RenderSystem* render = engine::RenderSystem::find();
    const bool measuring = render && render->picking_quality();
    data_utility* d = data_utility::instance.get();
    const int q = d && !measuring ? d->quality_value : engine::Application::quality_level();
    if (!measuring) engine::Application::set_quality_level(q);
    current_quality_value = q;
    // Set without notifying, so showing the stored level does not count as a choice by the player.
    if (engine::ui::Dropdown* dropdown = quality_dropdown.get())
      dropdown->set_value_without_notify(q);
  }
  invoke("isClickable_setTrue", kStartGuard, [this] { isClickable_setTrue(); });
  ShowBanner_();
  engine::Application::set_keep_screen_awake(true);
}

void Menu_Manager::update() { localise_quality_options(); }

void Menu_Manager::on_destroy() {
  if (instance.get() == this) instance.reset();
}

void Menu_Manager::localise_quality_options() {
  engine::ui::Dropdown* dropdown = quality_dropdown.get();
  if (!dropdown || quality_option_keys.empty()) return;
  LocalizationManager& table = LocalizationManager::GetInstance();
  // This runs every frame, so the options are rebuilt only when the language differs from the last
  // one used.
  if (table.language == options_language_) return;
  options_language_ = table.language;
  std::vector<std::string> options;
  // The order of the keys matters: quality_Setting uses the option's index directly as the quality
  // level.
  for (const std::string& key : quality_option_keys)
    options.push_back(table.label_text(key, dropdown->game_object().path()));
  dropdown->options = std::move(options);
}

// ---------------------------------------------------------------- panels

void Menu_Manager::menu_animation(bool isFWD) {
  engine::GameObject* panel = menu.get();
  if (!panel) return;
  if (isFWD) {
    panel->set_active(true);
    play_clip(panel, kMenuClip, true);
  } else {
    play_clip(panel, kMenuClip, false);
    // The panel has to stay active until the clip ends, or the closing movement would not be seen.
    invoke("disable_menu", clip_length(panel, kMenuClip), [this] { disable_menu(); });
  }
}

void Menu_Manager::levels_animation(bool isFWD) {
  engine::GameObject* panel = levelsDialogue.get();
  if (!panel) return;
  if (isFWD) {
    panel->set_active(true);
    play_clip(panel, kLevelsClip, true);
  } else {
    play_clip(panel, kLevelsClip, false);
    invoke("disable_levels", clip_length(panel, kLevelsClip), [this] { disable_levels(); });
  }
}

void Menu_Manager::quit_animation(bool isFWD) {
  engine::GameObject* panel = quitDialogue.get();
  if (!panel) return;
  if (isFWD) {
    panel->set_active(true);
    play_clip(panel, kQuitClip, true);
  } else {
    play_clip(panel, kQuitClip, false);
    invoke("disable_quit", clip_length(panel, kQuitClip), [this] { disable_quit(); });
  }
}

void Menu_Manager::disable_menu() { set_shown(menu, false); }
void Menu_Manager::disable_levels() { set_shown(levelsDialogue, false); }

// Closing the quit dialogue leads back to the menu: noButton plays the clip backward, and this
// step follows when it ends.
void Menu_Manager::disable_quit() {
  set_shown(quitDialogue, false);
  menu_animation(true);
}

// ---------------------------------------------------------------- buttons

void Menu_Manager::play() {
  if (!isClickable) return;
  // Cleared first, so a second press during the change is ignored; the kPlayGuard invoke sets it
  // again.
  isClickable = false;
  menu_animation(false);
  // The same delay as the disable_menu queued by menu_animation, so the levels come in as the menu
  // is hidden.
  invoke("enable_levels", clip_length(menu.get(), kMenuClip), [this] { enable_levels(); });
  invoke("isClickable_setTrue", kPlayGuard, [this] { isClickable_setTrue(); });
  click();
  engine::log::info("insert 选择关卡");
}

void Menu_Manager::backToMenu() {
  if (!isClickable) return;
  levels_animation(false);
  invoke("enable_menu", clip_length(levelsDialogue.get(), kLevelsClip), [this] { enable_menu(); });
  set_shown(settingDialogue, false);
  click();
}

void Menu_Manager::setting() {
  if (!isClickable) return;
  set_shown(settingBar, true);
  click();
}

void Menu_Manager::more() {
  if (!isClickable) return;
  engine::Application::open_url(more_games_url);
  click();
}

void Menu_Manager::share() {
  if (!isClickable) return;
  click();
}

void Menu_Manager::fbShare() {
  engine::Application::open_url("");
  click();
}

void Menu_Manager::noButton() {
  if (!isClickable) return;
  quit_animation(false);
  click();
}

void Menu_Manager::yesButton() {
  if (!isClickable) return;
  engine::Application::quit();
  click();
}

// Acts on the bike's child "Sounds"; without a bike or that child nothing happens.
void Menu_Manager::car_sounds(bool on) {
  engine::GameObject* bike = car.get();
  if (!bike) return;
  if (engine::Transform* sounds = bike->transform().find("Sounds"))
    sounds->game_object().set_active(on);
}

// Does not test isClickable, so it works while the navigation buttons are held back. Without a
// record the icons and the bike still follow status, but nothing is stored.
void Menu_Manager::sound(bool status) {
  if (data_utility* d = data_utility::instance.get()) d->sound = status ? 1 : 0;
  save_record();
  set_shown(soundOff, !status);
  set_shown(soundOn, status);
  if (PlaySound* player = PlaySound::instance.get()) player->soundCheck();
  car_sounds(status);
  click();
}

void Menu_Manager::music(bool status) {
  if (data_utility* d = data_utility::instance.get()) d->music = status ? 1 : 0;
  save_record();
  if (PlaySound* player = PlaySound::instance.get()) player->BgMusicCheck();
  set_shown(musicOn, status);
  set_shown(musicOff, !status);
  click();
}

void Menu_Manager::quality_Setting() {
  engine::ui::Dropdown* dropdown = quality_dropdown.get();
  if (!dropdown) return;
  const int q = dropdown->value();
  if (q >= 0 && q < kQualityLevels) engine::Application::set_quality_level(q);
  current_quality_value = q;
  if (data_utility* d = data_utility::instance.get()) d->quality_value = q;
  save_record();
  click();
}

void Menu_Manager::on_message(std::string_view method, std::string_view argument) {
  const bool on = argument_is_true(argument);
  // These five take a flag, so they are matched one by one; the table below holds methods without
  // arguments.
  if (method == "sound") return sound(on);
  if (method == "music") return music(on);
  if (method == "menu_animation") return menu_animation(on);
  if (method == "levels_animation") return levels_animation(on);
  if (method == "quit_animation") return quit_animation(on);
  static const Dispatch<Menu_Manager> table = {
      {"isClickable_setTrue", &Menu_Manager::isClickable_setTrue},
      {"isClickable_setFalse", &Menu_Manager::isClickable_setFalse},
      {"disable_menu", &Menu_Manager::disable_menu},
      {"enable_menu", &Menu_Manager::enable_menu},
      {"disable_levels", &Menu_Manager::disable_levels},
      {"enable_levels", &Menu_Manager::enable_levels},
      {"disable_quit", &Menu_Manager::disable_quit},
      {"enable_quit", &Menu_Manager::enable_quit},
      {"play", &Menu_Manager::play},
      {"backToMenu", &Menu_Manager::backToMenu},
      {"setting", &Menu_Manager::setting},
      {"more", &Menu_Manager::more},
      {"share", &Menu_Manager::share},
      {"fbShare", &Menu_Manager::fbShare},
      {"noButton", &Menu_Manager::noButton},
      {"yesButton", &Menu_Manager::yesButton},
      {"quality_Setting", &Menu_Manager::quality_Setting},
  };
  dispatch(table, *this, method);
}

}  // namespace game
