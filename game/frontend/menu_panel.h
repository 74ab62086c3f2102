#pragma once
// Small pieces of the main menu: the panel that tells the host the main menu shows, the
// pulsing button, and the quit button that asks the host to close the game.
#include <string_view>

#include "engine/core/behaviour.h"

namespace game {

// Tells the host "main menu" (screen 1) each time its object shows.
class menuPanel : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

 protected:
  void on_enable() override;
};

// Swells to 1.1 and shrinks back in a one-second cycle, starting enlarged.
class animate_btn : public engine::Behaviour {
 public:
  static constexpr float kFirstFlip = 1.0f;  // seconds of game time in the first enlarged phase
  static constexpr float kPhase = 0.5f;      // seconds of each later phase
  static constexpr float kEnlarged = 1.1f;
  static constexpr float kFollow = 5.0f;  // scale follows its target at this rate (1/s)

  bool isOut = true;  // in the enlarged phase

  template <class F>
  void fields(F& f) {
    f("isOut", isOut);
  }

  void set_isOut() { isOut = !isOut; }

 protected:
  void start() override;
  void update() override;
};

// The quit button: the host's exit screen.
class Quit : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

  void MainQuit();
  void on_message(std::string_view method, std::string_view argument) override;
};

}  // namespace game
