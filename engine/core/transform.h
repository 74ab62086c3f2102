#pragma once
// Position, rotation and scale of an object relative to its parent, and the
// hierarchy itself. World values are composed from the parents on each read.
#include <glm/mat4x4.hpp>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"

namespace engine {

enum class Space { world, self };

class Transform final : public Component {
 public:
  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 p) {
    local_position_ = p;
    note_change();
  }
  Quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(Quat q);
  Vec3 local_scale() const { return local_scale_; }
  void set_local_scale(Vec3 s) {
    local_scale_ = s;
    note_change();
  }
  Vec3 local_euler_angles() const { return to_euler(local_rotation_); }  // 0 … 360
  void set_local_euler_angles(Vec3 degrees) { set_local_rotation(euler(degrees)); }

  Vec3 position() const;
  void set_position(Vec3 p);
  Quat rotation() const;
  void set_rotation(Quat q);
  Vec3 euler_angles() const { return to_euler(rotation()); }  // 0 … 360
  void set_euler_angles(Vec3 degrees) { set_rotation(euler(degrees)); }
  void set_position_and_rotation(Vec3 p, Quat q);
  Vec3 lossy_scale() const;

  Vec3 forward() const;  // +z in world
  Vec3 right() const;    // +x in world
  Vec3 up() const;       // +y in world

  glm::mat4 local_to_world() const;
  glm::mat4 world_to_local() const;
  Vec3 transform_point(Vec3 p) const;
  Vec3 inverse_transform_point(Vec3 p) const;
  Vec3 transform_direction(Vec3 d) const;  // rotation only
  Vec3 inverse_transform_direction(Vec3 d) const;
  Vec3 transform_vector(Vec3 v) const;  // rotation and scale

  void translate(Vec3 delta, Space space = Space::self);
  void rotate(Vec3 euler_degrees, Space space = Space::self);
  void rotate(Vec3 axis, float degrees, Space space = Space::self);
  void look_at(Vec3 target, Vec3 world_up = Vec3{0, 1, 0});

  Transform* parent() const { return parent_; }
  // Reparents; with world_position_stays the object keeps where it is in the world.
  void set_parent(Transform* parent, bool world_position_stays = true);
  Transform* root();
  size_t child_count() const { return children_.size(); }
  Transform* child(size_t i) const { return children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  // A child by name, or a path of names ("Wheels/Front"); inactive children count.
  Transform* find(std::string_view path) const;
  bool is_child_of(const Transform& ancestor) const;
  int sibling_index() const;
  void set_sibling_index(int index);

  // Grows whenever this transform or one above it is moved, turned, scaled or
  // reparented: an unchanged count means an unchanged world pose (for the same
  // chain of parents), so readers that cache world values (scenery colliders)
  // can skip recomputing them.
  uint64_t change_count() const {
    uint64_t n = 0;
    for (const Transform* t = this; t; t = t->parent_) n += t->changes_;
    return n;
  }
  // This transform's own share of change_count(), for readers that walk the chain anyway.
  uint64_t own_change_count() const { return changes_; }
  // Grows whenever this transform or any below it is moved, turned, scaled or reparented: while
  // a root's count and the hierarchy epoch stand, nothing in that hierarchy has moved, so readers
  // that cache world values of many objects under one root (scenery colliders) can skip them
  // without walking each one's parents.
  uint64_t subtree_change_count() const { return subtree_changes_; }
  // Grows with every reparenting anywhere: while it stands, every transform keeps its parents.
  static uint64_t hierarchy_epoch() { return hierarchy_epoch_; }

 private:
  friend class GameObject;
  friend class World;
  // A world point in this transform's space, and this transform's world rotation.
  void to_local(Vec3 world_point, Vec3& local_point, Quat& world_rotation) const;
  // Counts a change of this transform in its own count and in the subtree counts of it and of
  // every transform above it.
  void note_change() {
    ++changes_;
    for (Transform* t = this; t; t = t->parent_) ++t->subtree_changes_;
  }
  Vec3 local_position_{0.0f};
  Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 local_scale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t changes_ = 0;          // see change_count
  uint64_t subtree_changes_ = 0;  // see subtree_change_count
  static inline uint64_t hierarchy_epoch_ = 0;
};

}  // namespace engine
