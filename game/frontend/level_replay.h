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

struct RunFile;

class LevelReplay : public engine::Behaviour {
 public:
  std::string level;  // the level's scene name, "Level1" … "Level12"

  template <class F>
  void fields(F& f) {
    f("level", level);
  }

  // The bike whose best run the buttons offer, or -1 when the level has none.
  int best_run_bike() const;
  void watch();
  void export_file();

 protected:
  void start() override;
  void update() override;

 private:
  void build();
  std::optional<float> shown_best_;
  bool looked_ = false;
  int bike_ = -1;
  // The best run, read and checked (a damaged one is reported, set aside and no longer offered).
  bool read_run(RunFile& run);
  engine::Handle<engine::GameObject> buttons_;
};

}  // namespace game
