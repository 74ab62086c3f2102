#pragma once
// Video unlocks over the level list: `Unlocks[k]` covers the level that the preference
// "unlock" + k opens (Level k+2) and shows while that key is not 1. Pressing one offers a
// rewarded video that writes the key. It shares its keys with Level_Screen.
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

class LevelsPanel : public engine::Behaviour {
 public:
  std::vector<engine::Handle<engine::GameObject>> Unlocks;

  template <class F>
  void fields(F& f) {
    f("Unlocks", Unlocks);
  }

  // Shows every overlay whose key is not 1 and hides the others.
  void UpdateUnlock();
  // The overlay of key `value`: a video that writes the key when the key reads 0; a key
  // holding anything else than 0 or 1 offers nothing. The overlays are brought up to date at
  // once, and again when the video's reward arrives.
  void UnlockOpen(int value);

  // Scene-bound calls: "UnlockOpen" with the index as its argument, "UpdateUnlock".
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void on_enable() override;
  void start() override;
};

}  // namespace game
