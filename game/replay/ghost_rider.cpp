/*
 * place() builds one object for each recorded part path, all directly under a single root, and
 * copies the look of the matching model part. From then on late_update() asks run_time_ for the
 * moment in the run, and pose_at() blends the two samples around it, turns them into world poses
 * and writes these to the parts.
 */
#include "game/replay/ghost_rider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

namespace game {

namespace {

// The ghost keeps its own colours, lightened towards white so it reads as a ghost on any course.
constexpr float kWhiten = 0.35f;

// Each channel moves 35% of its way to 1: 0.2 becomes 0.2 + 0.8 * 0.35 = 0.48, and 1 stays 1.
void copy_look(const engine::MeshRenderer& from, engine::MeshRenderer& to) {
  to.mesh = from.mesh;
  to.texture = from.texture;
  to.material = from.material;
  to.smoothness = from.smoothness;
  to.emission = from.emission;
  const engine::Color c = from.color;
  to.color = {c.r + (1.0f - c.r) * kWhiten, c.g + (1.0f - c.g) * kWhiten,
              c.b + (1.0f - c.b) * kWhiten, GhostRider::kAlpha};
  to.cast_shadows = false;
  to.receive_shadows = false;
}

}  // namespace

GhostRider* GhostRider::place(engine::GameObject& model, std::shared_ptr<const RunFile> run,
                              std::function<double()> run_time) {
  engine::GameObject* root = engine::GameObject::create("Ghost");
  auto* ghost = root->add_component<GhostRider>();
  for (size_t i = 0; i < run->poses.parts.size(); ++i) {
    const std::string& path = run->poses.parts[i];
    // An empty path stands for the model itself. A path the model lacks still gets an object, only
    // without a renderer, so parts_ keeps the track's indices.
    engine::Transform* original = path.empty() ? &model.transform() : model.transform().find(path);
    engine::GameObject* part = engine::GameObject::create("Part" + std::to_string(i));
    part->transform().set_parent(&root->transform(), false);
    if (original) {
      // The parts are not nested as in the model, so each takes the whole accumulated scale of its
      // original.
      part->transform().set_local_scale(original->lossy_scale());
      if (const auto* look = original->game_object().get_component<engine::MeshRenderer>())
        copy_look(*look, *part->add_component<engine::MeshRenderer>());
    }
    ghost->parts_.emplace_back(&part->transform());
  }
  // Moved only now, because the loop above still reads the run; pose_at() below needs it in place.
  ghost->run_ = std::move(run);
  ghost->run_time_ = std::move(run_time);
  ghost->pose_at(0.0);
  return ghost;
}

void GhostRider::late_update() {
  if (run_time_) pose_at(run_time_());
}

void GhostRider::pose_at(double seconds) {
  const PoseTrack& track = run_->poses;
  // Also keeps track.size() - 1 below from wrapping round at zero.
  if (track.empty()) return;
  // With an interval of 0.5 s, 1.25 s gives 2.5: samples 2 and 3, blended half and half. A time
  // before the start shows the first sample, one past the end holds the last.
  const double at = std::max(0.0, seconds) / double(track.interval);
  const size_t i0 = std::min(size_t(at), track.size() - 1);
  const size_t i1 = std::min(i0 + 1, track.size() - 1);
  const float a = i0 == i1 ? 0.0f : float(at - double(i0));
  PoseSample& s0 = s0_;
  PoseSample& s1 = s1_;
  track.sample(i0, s0);
  track.sample(i1, s1);
  PoseSample& between = between_;
  between.position = engine::lerp(s0.position, s1.position, a);
  between.rotation = engine::slerp(s0.rotation, s1.rotation, a);
  const size_t n = std::min(s0.parts.size(), s1.parts.size());
  between.parts.resize(n);
  for (size_t i = 0; i < n; ++i) {
    between.parts[i].position = engine::lerp(s0.parts[i].position, s1.parts[i].position, a);
    between.parts[i].rotation = engine::slerp(s0.parts[i].rotation, s1.parts[i].rotation, a);
  }
  // Blending is done relative to the parents and world poses are built afterwards, so a part keeps
  // to its parent while that turns.
  PoseTrack::world_poses(between, track.parents, world_);
  for (size_t i = 0; i < parts_.size() && i < world_.size(); ++i)
    if (engine::Transform* part = parts_[i].get())
      part->set_position_and_rotation(world_[i].position, world_[i].rotation);
}

}  // namespace game
