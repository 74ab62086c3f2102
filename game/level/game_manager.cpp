/*
 * Runs a level as a state machine: update turns a failed or complete status into Halt and slow
 * motion, and the pause controls change status, time scale and panels together. Start-up is a
 * chain: awake picks the bike, start schedules activate_vehicle, and that schedules hand_over,
 * which starts the countdown on time-based levels. Both restart controls go through reset_all,
 * which rewinds the running scene instead of loading it again, while the menu exit loads another
 * scene. The scheduled delays run on game time, so they elapse only while the time scale is above
 * 0.
 */
#include "game/level/game_manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/ui/image.h"
#include "game/data/data_utility.h"
#include "game/data/level_handover.h"
#include "game/host/constant.h"
#include "game/level/timer.h"
#include "game/replay/run_tap.h"
#include "game/level/vehicle_kit.h"
#include "game/riding/bike_control.h"
#include "game/sound/play_sound.h"

namespace game {

engine::Handle<Game_Manager> Game_Manager::instance;
bool Game_Manager::isPause = false;
bool Game_Manager::isLevelShow = false;
bool Game_Manager::isLoadingADShow = false;

namespace {

// Puts these statics back to their initial values. next_level is not among them because it is only
// a reference to LevelHandover's string.
const engine::StaticReset reset_level_statics([] {
  Game_Manager::instance.reset();
  Game_Manager::isPause = false;
  Game_Manager::isLevelShow = false;
  Game_Manager::isLoadingADShow = false;
});

// The chosen bike appears a moment after the level's first frame, so that the course and its
// checkpoints are in place before the bike's set-up looks for them.
constexpr float kVehicleActivationDelay = 0.1f;  // s of game time
// The countdown waits while the player takes in the course and the bike settles.
constexpr float kHandOverDelay = 2.4f;  // s of game time after the activation
// Leaving for the menu shows the loading panel for this long first.
constexpr float kLeaveDelay = 3.0f;  // s of game time
// Slow motion after a failure or completion: 0.4 a frame up to 20, 51 frames at scale 0.2
// before the world stops.
constexpr float kSlowMotionScale = 0.2f;
constexpr float kFreezeStep = 0.4f;
constexpr float kFreezeEnd = 20.0f;
constexpr float kLevelMasterVolume = 0.5f;

}  // namespace

void Game_Manager::button_sound() {
  if (PlaySound* p = PlaySound::instance.get()) p->PlayButtonSound();
}

Timer* Game_Manager::level_timer() const {
  return timer ? timer.get() : Timer::timer_instance.get();
}

void Game_Manager::set_shown(const engine::Handle<engine::GameObject>& dialogue, bool shown) {
  if (engine::GameObject* o = dialogue.get()) o->set_active(shown);
}

// --- start-up ---

void Game_Manager::awake() {
  instance = this;
  const int index = LevelHandover::current_vehicle_no;
  engine::GameObject* chosen = nullptr;
  // A negative index is ruled out before the cast, which would turn it into a huge size_t. With
  // three bikes, index 2 picks the last and 3 fails the test; a failed test or an empty entry
  // leaves chosen null for the tag search.
  if (index >= 0 && size_t(index) < all_vehicles.size()) chosen = all_vehicles[size_t(index)].get();
  if (!chosen) {
    // A level that lacks the garage's bike still rides with whatever bike it has.
    chosen = engine::GameObject::find_with_tag("Player");
    engine::log::error(chosen ? chosen->name()
                              : "Game_Manager: no bike " + std::to_string(index) +
                                    " in all_vehicles and no object tagged Player");
  }
  current_car = chosen;
  current_Status = GameStatus::Game_Play;
  if (RunTap* tap = run_tap()) tap->level_loaded(*this);
}

void Game_Manager::on_enable() {
  Constant::instance().changeState(4);
  engine::Application::set_keep_screen_awake(true);
  isRespawnCheckPoint = false;
}

void Game_Manager::start() {
  const data_utility* record = data_utility::instance.get();
  // Without a player record the level is muted, just as with sound at 0; any other sound value
  // gives 0.5.
  engine::AudioListener::set_volume(record && record->sound != 0 ? kLevelMasterVolume : 0.0f);
  // freeze leaves the scale at 0, so a level started after one has to raise it here, or the
  // activation delay below would never run out.
  engine::Time::set_time_scale(1.0f);
  isPause = false;
  isLevelShow = false;
  isLoadingADShow = false;
  next_level.clear();
  show_play_screen();
  invoke("activate_vehicle", kVehicleActivationDelay, [this] { activate_vehicle(); });
  // Drops a leftover request for extra time, which the first plain restart would otherwise grant
  // through reset_all.
  if (data_utility* r = data_utility::instance.get()) r->istiemr = false;
}

void Game_Manager::activate_vehicle() {
  if (engine::GameObject* car = current_car.get()) car->set_active(true);
  // Timed from the activation, so the hand-over comes about 0.1 + 2.4 = 2.5 s of game time after
  // start.
  invoke("hand_over", kHandOverDelay, [this] { hand_over(); });
  if (BikeControl* b = bike()) b->spawn_point = engine::GameObject::find("StartCheckPoint");
}

void Game_Manager::hand_over() {
  run_started_ = engine::Time::time();
  if (RunTap* tap = run_tap()) tap->run_started();
  if (isTimeBased) {
    if (Timer* t = level_timer()) {
      // Captured before isCount_Down goes true, so that reset_time has the full starting time to
      // put back, not a partly used one.
      start_min = t->minutes;
      start_Sec = t->seconds;
    }
    isCount_Down = true;
  }
  // An animator on the bike object itself only poses it on the start line; the rider's own
  // animator sits on a child and stays.
  if (engine::GameObject* car = current_car.get())
    for (const auto& c : car->components())
      if (c->type_name() == "Animator") engine::destroy(c.get());
}

BikeControl* Game_Manager::bike() const {
  engine::GameObject* car = current_car.get();
  return car ? car->get_component<BikeControl>() : nullptr;
}

void Game_Manager::show_play_screen() {
  set_shown(gamePlayDialogue, true);
  set_shown(pauseDialogue, false);
  set_shown(completeDialogue, false);
  set_shown(failedDialogue, false);
}

// --- per frame ---

void Game_Manager::update() {
  // Escape (the phone's back key) and the pad's Start unless the player rebound pause.
  bool back = engine::Input::get_button_down("pause");
  if (RunTap* tap = run_tap()) tap->back_key(back);
  if (back) {
    // The key toggles pause only while riding or paused. In Halt it must not, since resuming would
    // set the scale back to 1 and show the riding controls over a level that has ended.
    if (current_Status == GameStatus::Game_Play || current_Status == GameStatus::Game_Pause) {
      isPause = !isPause;
      if (isPause) {
        isCount_Down = false;
        current_Status = GameStatus::Game_Pause;
        engine::Time::set_time_scale(0.0f);
        set_shown(pauseDialogue, true);
        set_shown(gamePlayDialogue, false);
        set_shown(completeDialogue, false);
        set_shown(failedDialogue, false);
      } else {
        isCount_Down = true;
        current_Status = GameStatus::Game_Play;
        engine::Time::set_time_scale(1.0f);
        show_play_screen();
      }
      button_sound();
    } else if (respawnDialogue && respawnDialogue->active_self()) {
      // Backing out of the open respawn dialogue gives up the run: the status set here is picked
      // up by the failure test below in this same update.
      set_shown(respawnDialogue, false);
      current_Status = GameStatus::Game_Failed;
      button_sound();
    }
  }

  if (current_Status == GameStatus::Game_Failed) {
    // Leaving Game_Failed at once makes this branch run a single time per failure; otherwise each
    // following frame would start another freeze.
    current_Status = GameStatus::Halt;
    isCount_Down = false;
    engine::Time::set_time_scale(kSlowMotionScale);
    set_shown(gamePlayDialogue, false);
    set_shown(failedDialogue, true);
    start_routine(freeze());
    engine::log::info("insert 失败");
    return;
  }
  if (current_Status == GameStatus::Game_Complete) {
    current_Status = GameStatus::Halt;
    isCount_Down = false;
    engine::Time::set_time_scale(kSlowMotionScale);
    level_completed();
    level_reward();
    start_routine(freeze());
  }
}

// Counts frames, not seconds, so the 0.2 scale does not stretch it: at 60 frames a second the 51
// frames last 0.85 s. The menu and restart controls stop it first, because its last step would
// otherwise halt the world after they had set the scale to 1.
engine::Routine Game_Manager::freeze() {
  float counter = 0.0f;
  while (counter < kFreezeEnd) {
    counter += kFreezeStep;
    co_await engine::next_frame();
  }
  engine::Time::set_time_scale(0.0f);
}

// --- controls ---

void Game_Manager::onPauseClick() {
  isCount_Down = false;
  current_Status = GameStatus::Game_Pause;
  isPause = !isPause;
  if (isPause) {
    set_shown(pauseDialogue, true);
    set_shown(gamePlayDialogue, false);
    set_shown(completeDialogue, false);
    set_shown(failedDialogue, false);
    engine::Time::set_time_scale(0.0f);
  }
  button_sound();
  engine::log::info("insert 暂停");
}

void Game_Manager::onResumeClick() {
  isCount_Down = true;
  current_Status = GameStatus::Game_Play;
  engine::Time::set_time_scale(1.0f);
  isPause = false;
  show_play_screen();
  button_sound();
}

void Game_Manager::onMenuClick() {
  // A freeze still counting would bring the scale to 0 and the 3 s leave delay would never end.
  // The scale is raised next for the same reason, as a pause or a finished freeze has left it at
  // 0.
  stop_all_routines();
  engine::Time::set_time_scale(1.0f);
  isLevelShow = true;
  next_level.clear();
  leave_for_menu();
}

void Game_Manager::leave_for_menu() {
  set_shown(loading_panel, true);
  invoke("start_loading", kLeaveDelay, [this] { start_loading(); });
  button_sound();
  engine::log::info("banner 返回菜单");
}

void Game_Manager::start_loading() { engine::SceneManager::load_scene(menuLevelName); }

void Game_Manager::onRestartClick() {
  stop_all_routines();
  engine::Time::set_time_scale(1.0f);
  reset_all();
  button_sound();
}

void Game_Manager::onRestartClicks() {
  stop_all_routines();
  engine::Time::set_time_scale(1.0f);
  if (data_utility* r = data_utility::instance.get()) r->istiemr = true;
  reset_all();
  button_sound();
}

void Game_Manager::reset_all() {
  engine::Time::set_time_scale(1.0f);
  isPause = false;
  isLevelShow = false;
  isLoadingADShow = false;
  next_level.clear();
  repositionChance = 3;
  reset_chance = 1;
  show_play_screen();
  set_shown(respawnDialogue, false);
  set_shown(repositionDialogue, false);
  if (BikeControl* b = bike()) {
    // Checkpoints move spawn_point during the ride, so it goes back to the start marker before the
    // reset; in the other order the bike would return to the last checkpoint passed.
    b->spawn_point = engine::GameObject::find("StartCheckPoint");
    b->resetCar_at_CheckPoint();
  }
  start_routine(respawn_delay());
  reset_time();
  current_Status = GameStatus::Game_Play;
  run_started_ = engine::Time::time();
  if (RunTap* tap = run_tap()) tap->run_started();
  data_utility* record = data_utility::instance.get();
  // Comes after reset_time, which puts the starting time back and would wipe out an earlier
  // addition. Clearing the flag keeps a later plain restart from adding time again.
  if (record && record->istiemr) {
    if (Timer* t = level_timer()) t->AddTime();
    record->istiemr = false;
  }
}

void Game_Manager::switch_control() {
  // m is the mode applied by this press, and the field then holds the mode for the next one. From
  // the initial 1, presses give tilt (1), steering wheel (2), neither of them (0), then tilt
  // again, because case 2 sets the field back to 0.
  const int m = vehicle_control_number;
  vehicle_control_number = m + 1;
  engine::GameObject* car = current_car.get();
  VehicleSteering* steering = car ? car->get_component<VehicleSteering>() : nullptr;
  auto icon = [this](size_t i) {
    engine::ui::Image* image = control_switch_Button.get();
    if (image && i < control_switch_sprites.size()) image->texture = control_switch_sprites[i];
  };
  switch (m) {
    case 0:
      if (steering) steering->steer_by_tilt = steering->steering_wheel = false;
      icon(0);
      set_shown(button_bg_image, true);
      break;
    case 1:
      if (steering) {
        steering->steer_by_tilt = true;
        steering->steering_wheel = false;
      }
      icon(1);
      set_shown(button_bg_image, false);
      break;
    case 2:
      if (steering) {
        steering->steer_by_tilt = false;
        steering->steering_wheel = true;
      }
      vehicle_control_number = 0;
      icon(2);
      set_shown(button_bg_image, false);
      break;
    default: break;
  }
}

void Game_Manager::switch_Camera() {
  engine::GameObject* car = current_car.get();
  if (VehicleCameraConfig* cameras = car ? car->get_component<VehicleCameraConfig>() : nullptr)
    cameras->next_camera();
}

void Game_Manager::on_message(std::string_view method, std::string_view argument) {
  (void)argument;
  using Op = void (Game_Manager::*)();
  // Maps the names that scene buttons send to operations without parameters, which is why the
  // argument is ignored. A new button operation needs a row here: a name without a match runs
  // through the search and does nothing, with no log entry.
  static constexpr std::pair<std::string_view, Op> kOps[] = {
      {"onPauseClick", &Game_Manager::onPauseClick},
      {"onResumeClick", &Game_Manager::onResumeClick},
      {"onMenuClick", &Game_Manager::onMenuClick},
      {"onRestartClick", &Game_Manager::onRestartClick},
      {"onRestartClicks", &Game_Manager::onRestartClicks},
      {"switch_control", &Game_Manager::switch_control},
      {"switch_Camera", &Game_Manager::switch_Camera},
      {"Revive_chance", &Game_Manager::Revive_chance},
      {"Reposition_Vehicle", &Game_Manager::Reposition_Vehicle},
      {"hide_RepositionDialogue", &Game_Manager::hide_RepositionDialogue},
      {"watch_video_revive", &Game_Manager::watch_video_revive},
      {"watch_video_reposition", &Game_Manager::watch_video_reposition},
      {"onNextClick", &Game_Manager::onNextClick},
      {"onNextClicks", &Game_Manager::onNextClicks},
      {"fbShare", &Game_Manager::fbShare},
  };
  for (const auto& [name, op] : kOps)
    if (name == method) return (this->*op)();
}

}  // namespace game
