#pragma once
// Small components on the level's dialogues that tell the host which screen is up, each time
// their object is shown: the pause dialogue (5), the riding screen (7), the respawn dialogue (8),
// and the complete dialogue, which also asks for the publisher's free-reward panel.
#include "engine/core/behaviour.h"

namespace game {

class Pause_Panel : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

 protected:
  void on_enable() override;
};

class playGameStart : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

 protected:
  void on_enable() override;
};

class Respawn_panel : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

 protected:
  void on_enable() override;
};

class Complete_Panel : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

 protected:
  void on_enable() override;
};

}  // namespace game
