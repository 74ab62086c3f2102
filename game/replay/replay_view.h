#pragma once
// Watching a replay in a window: a strip of controls in the game's interface style (pause, the
// speeds 0.25× to 4×, the camera view) with the run's clock, and the replay cameras. The level's
// own chase camera is one view; the trackside view watches the bike go by from spots beside the
// course ahead of it, and the overhead view looks down on it from above and behind. Keys: Space
// pauses, Up and Down change the speed, C changes the view, Escape ends the replay.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class RunPlayer;

class ReplayView : public engine::Behaviour {
 public:
  enum class View { chase, trackside, overhead };
  static constexpr float kSpeeds[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

  // Puts the controls on screen for `player`'s replay.
  static ReplayView& open(RunPlayer& player);

  bool paused() const { return paused_; }
  float speed() const { return kSpeeds[speed_index_]; }
  View view() const { return view_; }
  bool quit() const { return quit_; }

  void toggle_pause();
  void change_speed(int steps);
  void next_view();
  // The keys of this frame (after input was sampled).
  void read_keys();
  // The labels: speed, view, the run's clock and, at the end, the verdict.
  void refresh();
  // The replay camera of the chosen view (the chase view leaves the level's camera alone).
  void place_camera();

 protected:
  void late_update() override { place_camera(); }

 private:
  void build();

  RunPlayer* player_ = nullptr;  // the replay's system: it outlives every object
  bool paused_ = false;
  int speed_index_ = 2;
  View view_ = View::chase;
  bool quit_ = false;
  bool have_spot_ = false;
  engine::Vec3 spot_{0.0f};
  engine::Handle<engine::ui::Text> pause_label_, speed_label_, view_label_, clock_label_,
      title_label_;
  engine::Handle<engine::ui::Image> speed_buttons_[5];
};

}  // namespace game
