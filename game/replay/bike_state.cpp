/*
 * Reads a bike in two ways. bike_state_sum() feeds its physical values, in a fixed order, into a
 * running hash. BikeParts::find() walks the hierarchy once and stores parts, paths and parent
 * indices side by side; sample() then reads those parts on each call, so find() has to come first.
 */
#include "game/replay/bike_state.h"

#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/riding/bike_control.h"

namespace game {

namespace {

// Xors in a byte, then multiplies, so the order of the values counts. Changing the order, the
// start value or the multiplier changes the sums, and earlier ones no longer match.
class Hash {
 public:
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 1099511628211ull;
    }
  }
  // Hashes the bits, not the value: 0.0 and -0.0 compare equal but give different sums.
  void f(float v) { bytes(&v, sizeof v); }
  void v3(engine::Vec3 v) { f(v.x), f(v.y), f(v.z); }
  void q(engine::Quat r) { f(r.w), f(r.x), f(r.y), f(r.z); }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

// Climbs from the part and puts each name in front: a "Rim" under "Wheel" under the root gives
// "Wheel/Rim". The root itself gives an empty path.
std::string path_below(const engine::Transform& part, const engine::Transform& root) {
  std::string path;
  for (const engine::Transform* t = &part; t && t != &root; t = t->parent())
    path = path.empty() ? t->game_object().name() : t->game_object().name() + "/" + path;
  return path;
}

}  // namespace

uint64_t bike_state_sum(const BikeControl& bike) {
  Hash h;
  const engine::Transform& t = bike.transform();
  h.v3(t.position());
  h.q(t.rotation());
  if (const engine::Rigidbody* body = bike.myRigidbody.get()) {
    h.v3(body->velocity());
    h.v3(body->angular_velocity());
  }
  for (const WheelComponent& w : bike.wheels) {
    if (const engine::WheelCollider* wc = w.collider.get()) h.f(wc->rpm());
    h.f(w.rotation);
  }
  h.bytes(&bike.currentGear, sizeof bike.currentGear);
  h.f(bike.motorRPM);
  h.f(bike.steer);
  return h.value();
}

void BikeParts::find(engine::GameObject& bike) {
  root_ = &bike.transform();
  parts_.clear();
  paths_.clear();
  parents_.clear();
  // The bike itself is not among the parts; -1 marks a part that hangs straight from it.
  for (engine::Transform* child : bike.transform().children()) add(*child, bike.transform(), -1);
}

void BikeParts::add(engine::Transform& t, const engine::Transform& root, int parent) {
  // Only what is drawn, and what it hangs from, is part of the ghost.
  if (t.game_object().get_components_in_children<engine::MeshRenderer>(true).empty()) return;
  // Taken before the push, so a parent's index is always lower than its children's. sample()
  // relies on this to find the parent's pose already worked out.
  const int index = int(parts_.size());
  parts_.emplace_back(&t);
  paths_.push_back(path_below(t, root));
  parents_.push_back(parent);
  for (engine::Transform* child : t.children()) add(*child, root, index);
}

void BikeParts::sample(PoseSample& s) const {
  s.parts.clear();
  const engine::Transform* root = root_.get();
  if (!root) {
    s.position = engine::Vec3{0.0f};
    s.rotation = engine::Quat{1.0f, 0.0f, 0.0f, 0.0f};
    return;
  }
  s.position = root->position();
  s.rotation = root->rotation();
  // Each part's world pose is worked out once, and read again by the parts that hang from it.
  world_.resize(parts_.size());
  for (size_t i = 0; i < parts_.size(); ++i) {
    const engine::Transform* t = parts_[i].get();
    const bool below_part = parents_[i] >= 0;
    const WorldPose from =
        below_part ? world_[size_t(parents_[i])] : WorldPose{root, true, s.position, s.rotation};
    WorldPose& w = world_[i];
    w.transform = t;
    // A part that no longer exists leaves its pose unset, and the parts recorded below it then get
    // a default pose too.
    w.set = t != nullptr;
    if (t) {
      w.position = t->position();
      // Hanging straight from the part it is sampled against, its rotation is that part's
      // turned by its own, as rotation() works it out.
      w.rotation = from.set && t->parent() == from.transform
                       ? glm::normalize(from.rotation * t->local_rotation())
                       : t->rotation();
    }
    PartPose p;
    if (t && from.set) {
      // Undoes the parent's turn, so the offset is in the parent's axes: parent at (10, 0, 0)
      // unturned and part at (10, 1, 0) give (0, 1, 0). Scale is not divided out.
      const engine::Quat inverse = glm::inverse(from.rotation);
      p.position = inverse * (w.position - from.position);
      p.rotation = inverse * w.rotation;
    }
    // Pushed for a lost part as well, so that s.parts keeps the same indices as paths_ and
    // parents_.
    s.parts.push_back(p);
  }
}

}  // namespace game
