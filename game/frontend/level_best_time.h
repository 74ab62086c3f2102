#pragma once
// The best time of one level on a level button: "Best 1:07.28" in the player's language, the
// best run on any garage bike, or nothing before the level has been finished.
#include <optional>
#include <string>

#include "engine/core/behaviour.h"

namespace game {

class LevelBestTime : public engine::Behaviour {
 public:
  std::string level;  // the level's scene name, "Level1" … "Level12"

  template <class F>
  void fields(F& f) {
    f("level", level);
  }

 protected:
  void start() override;
  void update() override;

 private:
  // What the label was last made from: it is made again only when one of them changes (a best
  // arrives only with a finished level, the language with the menu's switch).
  std::optional<float> shown_best_;
  std::string shown_language_;
  bool made_ = false;
};

}  // namespace game
