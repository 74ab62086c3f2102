#pragma once
// A numbered level button with its own progress key, for lists of levels whose scenes are
// named by their number ("3"). "UnlockLevel" (1 when absent) is the highest number open;
// pressing an open button loads its scene and records it in "Current_Level". Pressing the next
// locked one offers a rewarded video that opens it; other locked ones show a tip. It shares no
// key with the level list of the main menu.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace game {

class LevelSelectBtn : public engine::Behaviour {
 public:
  int levelName = 1;                           // the level's number, and its scene's name
  engine::Handle<engine::GameObject> lockImg;  // the child "Lock" when not set
  engine::Handle<engine::ui::Text> buttonNum;  // the label of the child "Num" when not set

  template <class F>
  void fields(F& f) {
    f("levelName", levelName);
    f("lockImg", lockImg);
    f("buttonNum", buttonNum);
  }

  void LoadSelectScene();

 protected:
  void start() override;
  void fixed_update() override;
};

}  // namespace game
