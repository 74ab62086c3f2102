/*
 * Stores each pose relative to the parent and works out world values by recursing up the parent
 * chain on every read. World setters go the other way: they convert into the parent's space, then
 * store local values. Pose writes are counted through note_change(), which readers that cache
 * world values depend on, so a new setter must call it too. set_parent() relinks the hierarchy and
 * can re-express the old world pose under the new parent.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void Transform::set_local_rotation(Quat q) {
  local_rotation_ = glm::normalize(q);
  note_change();
}

Vec3 Transform::position() const {
  return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

void Transform::set_position(Vec3 p) {
  local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
  note_change();
}

Quat Transform::rotation() const {
  // The parent's rotation goes on the left because the local one is applied first. Normalizing at
  // each level stops rounding errors from building up along a deep chain.
  return parent_ ? glm::normalize(parent_->rotation() * local_rotation_) : local_rotation_;
}

void Transform::set_rotation(Quat q) {
  local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  note_change();
}

// Gives the same pose as set_position() followed by set_rotation(), but walks the parents once and
// counts one change instead of two.
void Transform::set_position_and_rotation(Vec3 p, Quat q) {
  if (parent_) {
    Quat parent_rotation;
    parent_->to_local(p, local_position_, parent_rotation);
    local_rotation_ = glm::normalize(glm::inverse(parent_rotation) * q);
  } else {
    local_position_ = p;
    local_rotation_ = glm::normalize(q);
  }
  note_change();
}

// inverse_transform_point and rotation() in one walk up the chain, each worked out exactly as
// they work it out on their own: placing a limb of the rider reads both from the same parents.
void Transform::to_local(Vec3 world_point, Vec3& local_point, Quat& world_rotation) const {
  Vec3 in_parent = world_point;
  world_rotation = local_rotation_;
  if (parent_) {
    Quat parent_rotation;
    parent_->to_local(world_point, in_parent, parent_rotation);
    world_rotation = glm::normalize(parent_rotation * local_rotation_);
  }
  const Vec3 s = local_scale_;
  const Vec3 unrotated = glm::inverse(local_rotation_) * (in_parent - local_position_);
  local_point = Vec3{s.x != 0 ? unrotated.x / s.x : 0, s.y != 0 ? unrotated.y / s.y : 0,
                     s.z != 0 ? unrotated.z / s.z : 0};
}

// Multiplies scales axis by axis and ignores rotation, so the skew that a rotated child gets under
// an unevenly scaled parent is not represented.
Vec3 Transform::lossy_scale() const {
  return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
}

Vec3 Transform::forward() const { return rotation() * Vec3{0, 0, 1}; }
Vec3 Transform::right() const { return rotation() * Vec3{1, 0, 0}; }
Vec3 Transform::up() const { return rotation() * Vec3{0, 1, 0}; }

glm::mat4 Transform::local_to_world() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position_) *
                    glm::mat4_cast(local_rotation_) * glm::scale(glm::mat4(1.0f), local_scale_);
  return parent_ ? parent_->local_to_world() * local : local;
}

glm::mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

Vec3 Transform::transform_point(Vec3 p) const {
  // Scale, then rotate, then move: with scale 2, no rotation and position (5, 0, 0), the point (1,
  // 0, 0) becomes (7, 0, 0).
  const Vec3 local = local_rotation_ * (local_scale_ * p) + local_position_;
  return parent_ ? parent_->transform_point(local) : local;
}

Vec3 Transform::inverse_transform_point(Vec3 p) const {
  const Vec3 in_parent = parent_ ? parent_->inverse_transform_point(p) : p;
  const Vec3 s = local_scale_;
  const Vec3 unrotated = glm::inverse(local_rotation_) * (in_parent - local_position_);
  // Undoes transform_point() in reverse order, so x = 7 in that example gives (7 - 5) / 2 = 1. An
  // axis with zero scale cannot be undone and yields 0 instead of a division by zero.
  return Vec3{s.x != 0 ? unrotated.x / s.x : 0, s.y != 0 ? unrotated.y / s.y : 0,
              s.z != 0 ? unrotated.z / s.z : 0};
}

Vec3 Transform::transform_direction(Vec3 d) const { return rotation() * d; }
Vec3 Transform::inverse_transform_direction(Vec3 d) const { return glm::inverse(rotation()) * d; }

Vec3 Transform::transform_vector(Vec3 v) const {
  const Vec3 local = local_rotation_ * (local_scale_ * v);
  return parent_ ? parent_->transform_vector(local) : local;
}

void Transform::translate(Vec3 delta, Space space) {
  // In self space the delta is rotated but not scaled, so the distance moved in the world is the
  // length of delta.
  set_position(position() + (space == Space::self ? transform_direction(delta) : delta));
}

void Transform::rotate(Vec3 euler_degrees, Space space) {
  // Multiplying on the right turns about the object's own axes; multiplying the world rotation on
  // the left turns about the world axes.
  const Quat q = euler(euler_degrees);
  if (space == Space::self)
    set_local_rotation(local_rotation_ * q);
  else
    set_rotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
  const Quat q = angle_axis(degrees, axis);
  if (space == Space::self)
    set_local_rotation(local_rotation_ * q);
  else
    set_rotation(q * rotation());
}

void Transform::look_at(Vec3 target, Vec3 world_up) {
  const Vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (glm::length(d) < 1e-6f) return;
  set_rotation(look_rotation(d, world_up));
}

void Transform::set_parent(Transform* parent, bool world_position_stays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->is_child_of(*this))) return;  // would make a loop
  // The world pose has to be read while the old parent is still linked.
  const Vec3 p = position();
  const Quat r = rotation();
  const Vec3 s = lossy_scale();
  ++hierarchy_epoch_;
  GameObject::note_lookup_change();  // activity in the hierarchy goes with the parent
  if (parent_) {
    // The old hierarchy loses this subtree: that counts as a change there too.
    for (Transform* t = parent_; t; t = t->parent_) ++t->subtree_changes_;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  // Relinked before note_change() so that its walk counts the new ancestors; the loop above has
  // already counted the old ones.
  parent_ = parent;
  note_change();
  if (parent_) {
    parent_->children_.push_back(this);
    game_object().scene_ = parent_->game_object().scene_;
  }
  if (world_position_stays) {
    set_position(p);
    set_rotation(r);
    // Divides out the new parent's scale: world scale 2 under a parent of scale 4 becomes local
    // 0.5. Where the parent's axis is 0, the world value is stored as it is.
    const Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3{1.0f};
    local_scale_ = Vec3{ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                        ps.z != 0 ? s.z / ps.z : s.z};
  }
  // Activity in the hierarchy may have changed with the new parent.
  if (World* w = current_world()) w->refresh_activity(game_object());
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::find(std::string_view path) const {
  if (path.empty()) return const_cast<Transform*>(this);
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->game_object().name() != head) continue;
    if (slash == std::string_view::npos) return c;
    // If the rest of the path fails under this child, the loop goes on, so a later sibling with
    // the same name can still match.
    if (Transform* t = c->find(path.substr(slash + 1))) return t;
  }
  return nullptr;
}

bool Transform::is_child_of(const Transform& ancestor) const {
  // The walk starts at this transform, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

int Transform::sibling_index() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::set_sibling_index(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so the index refers to the list without this transform: among three
  // siblings, index 9 becomes 2, the last place.
  index = std::clamp(index, 0, int(sib.size()));
  sib.insert(sib.begin() + index, this);
}

}  // namespace engine
