#pragma once
// The in-level bike offer: two buttons that win garage bike 1 or bike 2 for a rewarded video,
// and a follow-up panel (`obj`) that either takes the player to the garage to switch to the new
// bike, with a way back to this same level, or lets them carry on riding.
//
// The level opens it: the offer sits in the level's pause dialogue and failed dialogue (the
// level rig), so it is on screen exactly while the level is paused or has just been failed,
// and time stands still behind it. "Carry on" resumes the level at normal speed.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
}
}  // namespace engine

namespace game {

class ChangeMotorbike : public engine::Behaviour {
 public:
  engine::Handle<engine::ui::Button> car1;  // win bike 1 by video
  engine::Handle<engine::ui::Button> car2;  // win bike 2 by video
  engine::Handle<engine::GameObject> obj;   // the follow-up panel: garage or carry on

  template <class F>
  void fields(F& f) {
    f("car1", car1);
    f("car2", car2);
    f("obj", obj);
  }

  // The garage, with the way back to this level: remembers the level's place in the scene
  // list and that the garage was entered from a level, then loads "Store".
  void ChangeCar();
  // Back to riding at normal speed; the follow-up panel goes.
  void GameOn();

  // Scene calls "ChangeCar" and "GameOn" (the follow-up panel's buttons).
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void start() override;

 private:
  // Asks for a video; on its reward garage bike `bike` (1 or 2) is owned for good.
  void offer(int bike);
  void granted(int bike);
  engine::ui::Button* button(int bike) const;
};

}  // namespace game
