#pragma once
// The ghost of a best run: a see-through copy of the bike and rider that rides the recorded run
// alongside the player. It is drawn from the run's pose track only (the parts' poses sampled
// while the run was ridden), so it has no body, no collider and no controls: nothing of it can
// touch the player's bike or the course.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/replay/run_file.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class GhostRider : public engine::Behaviour {
 public:
  // How see-through the ghost is (alpha of its parts' colour).
  static constexpr float kAlpha = 0.35f;

  // Puts the ghost of `run` in the level, its parts copied from `model` (the run's bike as the
  // level holds it). `run_time` tells how many seconds into the run the player is.
  static GhostRider* place(engine::GameObject& model, std::shared_ptr<const RunFile> run,
                           std::function<double()> run_time);

  // The pose at `seconds` into the run, between the two samples around it.
  void pose_at(double seconds);

 protected:
  void late_update() override;

 private:
  std::shared_ptr<const RunFile> run_;
  std::function<double()> run_time_;
  std::vector<engine::Handle<engine::Transform>> parts_;
  // The two samples around the pose shown, the pose between them and its world poses, kept so
  // that a frame allocates nothing.
  PoseSample s0_, s1_, between_;
  std::vector<PartPose> world_;
};

}  // namespace game
