#pragma once
// A runtime with the physics components registered, small builders for scenes
// made in code, and a behaviour that writes down every contact callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/runtime_fixture.h"

namespace physics_test {

inline constexpr float kStep = 0.02f;  // s: frames of exactly one physics step

struct ContactEntry {
  std::string kind;   // "collision_enter", "trigger_stay", ...
  std::string other;  // path of the other collider's object
  int step = 0;       // physics steps run before the callback
  size_t points = 0;
  engine::Vec3 normal{0.0f};  // of the first contact point
  engine::Vec3 relative_velocity{0.0f};
  engine::Rigidbody* other_body = nullptr;
  engine::GameObject* other_object = nullptr;  // Collision::game_object()
};

class ContactLog : public engine::Behaviour {
 public:
  std::vector<ContactEntry> entries;
  int steps = 0;

  int count(const std::string& kind) const {
    int n = 0;
    for (const auto& e : entries) n += e.kind == kind;
    return n;
  }
  const ContactEntry* first(const std::string& kind) const {
    for (const auto& e : entries)
      if (e.kind == kind) return &e;
    return nullptr;
  }

  void fixed_update() override { ++steps; }
  void on_collision_enter(const engine::Collision& c) override { add("collision_enter", c); }
  void on_collision_stay(const engine::Collision& c) override { add("collision_stay", c); }
  void on_collision_exit(const engine::Collision& c) override { add("collision_exit", c); }
  void on_trigger_enter(engine::Collider& c) override { add("trigger_enter", c); }
  void on_trigger_stay(engine::Collider& c) override { add("trigger_stay", c); }
  void on_trigger_exit(engine::Collider& c) override { add("trigger_exit", c); }

 private:
  void add(const char* kind, const engine::Collision& c) {
    ContactEntry e{kind, c.collider->game_object().path(), steps, c.contact_count()};
    if (c.contact_count() > 0) e.normal = c.get_contact(0).normal;
    e.relative_velocity = c.relative_velocity;
    e.other_body = c.rigidbody;
    e.other_object = &c.game_object();
    entries.push_back(e);
  }
  void add(const char* kind, engine::Collider& c) {
    entries.push_back(ContactEntry{kind, c.game_object().path(), steps});
  }
};

class PhysicsTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    engine::register_physics_components();
    RuntimeTest::SetUp();
  }

  engine::PhysicsWorld& physics() { return engine::PhysicsWorld::get(); }

  // Frames of one physics step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) runtime->step_frame(kStep);
  }
  void seconds(float s) { steps(int(s / kStep + 0.5f)); }

  engine::GameObject* object(const std::string& name, engine::Vec3 position,
                             engine::GameObject* parent = nullptr) {
    engine::GameObject* o = engine::GameObject::create(name);
    if (parent) o->transform().set_parent(&parent->transform(), false);
    o->transform().set_local_position(position);
    return o;
  }

  // A static box whose top face lies at y = top.
  engine::GameObject* ground(float top = 0.0f, engine::Vec3 size = {200.0f, 1.0f, 200.0f}) {
    engine::GameObject* g = object("Ground", {0.0f, top - 0.5f * size.y, 0.0f});
    g->add_component<engine::BoxCollider>()->set_size(size);
    return g;
  }
};

// Euler angle in −180 … 180 degrees.
inline float signed_angle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

}  // namespace physics_test
