#pragma once
// The master sound switch: the preference "music" holds the engine's master volume at 1 or 0 and
// shows the matching one of two icons. It reads the key every frame, so a change made anywhere
// takes effect on the next frame; and because the master volume mutes everything, "music" = 0
// silences effects as well as music while a MusicManager is in the scene.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

class MusicManager : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> music_on;   // shown while sound is on
  engine::Handle<engine::GameObject> music_off;  // shown while sound is off

  template <class F>
  void fields(F& f) {
    f("music_on", music_on);
    f("music_off", music_off);
  }

  // Writes `num` to "music"; the scene's on and off buttons call it with 1 and 0.
  void setMusic(int num);

  // Scene-bound calls: "setMusic" with the value as its argument ("1", "0").
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  // Writes "music" = 1 on a first launch (the key absent).
  void awake() override;
  // 1: master volume 1, music_on shown; 0: master volume 0, music_off shown; other values
  // change nothing.
  void update() override;
};

}  // namespace game
