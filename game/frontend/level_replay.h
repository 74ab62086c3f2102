#pragma once
// A level button's replay controls: once the level has a best run, "Replay" watches it and
// "Export" copies its file where the player can find it (and says where). The best run shown is
// that of the bike with the level's best time.
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class LevelReplay : public engine::Behaviour {
 public:
  std::string level;  // the level's scene name, "Level1" … "Level12"

  template <class F>
  void fields(F& f) {
    f("level", level);
  }

  // The best run's file of the level, "" when it has none.
  std::string best_run_file() const;
  void watch();
  void export_file();

 protected:
  void start() override;
  void update() override;

 private:
  void build();
  std::optional<float> shown_best_;
  bool looked_ = false;
  std::string file_;
  engine::Handle<engine::GameObject> buttons_;
};

}  // namespace game
