#pragma once
// The countdown of a time-based level. It counts while the level controller's isCount_Down is
// set (from the hand-over 2.4 s after the bike appears), shows minutes:seconds on the label
// named "timer_text", raises the pitch of the main camera's sound at 0:40 and fails the level
// when the time is over. A watched video adds a minute.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class Timer : public engine::Behaviour {
 public:
  static engine::Handle<Timer> timer_instance;  // the timer of the current level

  engine::Handle<engine::ui::Text> timer_text;      // found by name at start
  float minutes = 5.0f;                             // whole minutes left
  float seconds = 0.0f;                             // whole seconds left in this minute
  float miliseconds = 0.0f;                         // hundredths left in this second
  engine::Handle<engine::AudioSource> main_camera;  // found by the "MainCamera" tag at start

  template <class F>
  void fields(F& f) {
    f("timer_text", timer_text);
    f("minutes", minutes);
    f("seconds", seconds);
    f("miliseconds", miliseconds);
    f("main_camera", main_camera);
  }

  // Asks for a rewarded video; a watched one adds a minute.
  void AddTime();

 protected:
  void start() override;
  void update() override;
};

}  // namespace game
