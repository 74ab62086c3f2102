#pragma once
// What a run keeps of the bike: a checksum of its physical state, to prove a replay rides the
// same, and the poses of its drawn parts, for the ghost.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/replay/run_file.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class BikeControl;

// The bike's position, rotation, velocities, wheel spin, gear and engine revolutions, hashed bit
// for bit: any difference in a ride shows as a different sum.
uint64_t bike_state_sum(const BikeControl& bike);

// The parts of a bike and its rider that are drawn, and those they hang from, found once while
// the rider still sits on the bike (a crash takes the rider off it), then sampled each relative
// to the part it hung from.
class BikeParts {
 public:
  void find(engine::GameObject& bike);
  const std::vector<std::string>& paths() const { return paths_; }
  const std::vector<int>& parents() const { return parents_; }
  // The parts' poses now, into `out` (its storage is reused from call to call).
  void sample(PoseSample& out) const;

 private:
  void add(engine::Transform& t, const engine::Transform& root, int parent);
  engine::Handle<engine::Transform> root_;
  std::vector<engine::Handle<engine::Transform>> parts_;
  std::vector<std::string> paths_;
  std::vector<int> parents_;
  // The parts' world poses during a sample, kept between samples so that sampling allocates
  // nothing of its own.
  struct WorldPose {
    const engine::Transform* transform = nullptr;
    bool set = false;
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  mutable std::vector<WorldPose> world_;
};

}  // namespace game
