#include "game/level/timer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/host/constant.h"
#include "game/level/game_manager.h"

namespace game {

engine::Handle<Timer> Timer::timer_instance;

namespace {

const engine::StaticReset reset_timer_statics([] { Timer::timer_instance.reset(); });

constexpr float kHundredthsPerSecond = 100.0f;
constexpr float kHurryPitch = 1.5f;     // the camera's sound when 40 s are left
constexpr float kHurrySeconds = 40.0f;  // in the last minute

// A count as the label shows it: a plain number, no leading zeros, no decimals for whole values.
std::string plain(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

}  // namespace

void Timer::start() {
  timer_instance = this;
  if (Game_Manager* gm = Game_Manager::instance.get()) gm->isTimeBased = true;
  engine::GameObject* label = engine::GameObject::find("timer_text");
  timer_text = label ? label->get_component<engine::ui::Text>() : nullptr;
  engine::GameObject* camera = engine::GameObject::find_with_tag("MainCamera");
  main_camera = camera ? camera->get_component<engine::AudioSource>() : nullptr;
}

void Timer::update() {
  Game_Manager* gm = Game_Manager::instance.get();
  if (!gm || !gm->isCount_Down) return;
  if (miliseconds <= 0.0f) {
    if (seconds <= 0.0f) {
      if (minutes <= 0.0f) {
        gm->isCount_Down = false;
        gm->current_Status = GameStatus::Game_Failed;
        if (engine::AudioSource* s = main_camera.get()) s->pitch = 1.0f;
        return;
      }
      minutes -= 1.0f;
      seconds = 59.0f;
    } else {
      seconds -= 1.0f;
      engine::AudioSource* s = main_camera.get();
      if (s && minutes == 0.0f && seconds == kHurrySeconds) s->pitch = kHurryPitch;
    }
    // What the last frame overran is carried into the new second, so that a second of the
    // countdown lasts a second of game time whatever the frame rate.
    miliseconds += kHundredthsPerSecond;
  }
  miliseconds -= kHundredthsPerSecond * engine::Time::delta_time();
  engine::ui::Text* label = timer_text.get();
  if (!label) {
    gm->isCount_Down = false;
    engine::log::info("timer_text not Found!");
    return;
  }
  label->text = plain(minutes) + ":" + plain(seconds);
}

void Timer::AddTime() {
  engine::Handle<Timer> self(this);
  Constant::instance().openVideo([self] {
    Timer* t = self.get();
    if (!t) return;
    t->minutes += 1.0f;
    engine::log::error("加时间");
  });
}

void Game_Manager::reset_time() {
  if (!isTimeBased) return;
  if (Timer* t = level_timer()) {
    t->minutes = start_min;
    t->seconds = start_Sec;
  }
  isCount_Down = true;
}

}  // namespace game
