#pragma once
// The health-advice screen, shown at every launch before the splash. It writes the interface
// language from the channel ("en" on "overseas", else "zh") and moves on to the splash: at
// once on the channels that want no advice ("none", "overseas", "hwedu"), after 3 s on the
// others.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

class Health : public engine::Behaviour {
 public:
  static constexpr std::string_view kScene = "health";
  static constexpr std::string_view kNextScene = "splashscreen";
  static constexpr float kAdviceSeconds = 3.0f;  // game time the advice stays

  engine::Handle<engine::GameObject> health;  // the advice picture

  template <class F>
  void fields(F& f) {
    f("health", health);
  }

  // Once at launch, after the first scene has loaded: every launch goes through the advice
  // screen, so a first scene other than "health" makes way for it.
  static void Initialize();
  // Whether the channel skips the advice.
  static bool skips_advice(std::string_view channel);

  void DownHealth();
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void start() override;
};

}  // namespace game
