#pragma once
// Two settings toggles kept under the preferences "SFX" and "BackgroundSound". The statics take
// the progress record's switches when the component starts; each toggle writes the opposite of
// its static and flushes at once. The statics themselves do not change, so toggling twice before
// the next start writes the same value twice.
#include <string_view>

#include "engine/core/behaviour.h"

namespace game {

class AudioSetting : public engine::Behaviour {
 public:
  // The effect and background switches as taken at start; 1 until then.
  static int soundEffects;
  static int background;

  template <class F>
  void fields(F&) {}

  // "SFX" = 1 − soundEffects, flushed; returns the value now stored under "SFX".
  static int ToggleSaveSoundEffectsSettings();
  // "BackgroundSound" = 1 − background, flushed; returns the value now stored.
  static int ToggleSaveBackgroundSoundSettings();

  // Scene-bound calls by the toggles' names.
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void start() override;
};

}  // namespace game
