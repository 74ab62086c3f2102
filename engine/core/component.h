#pragma once
// A Component lives on one GameObject and is owned by it. The lifecycle hooks
// here are what every component may need (an audio source registering with the
// mixer, a collider with the physics world); per-frame callbacks belong to
// Behaviour.
#include <string>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
struct ComponentType;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& game_object() const { return *game_object_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool compare_tag(const std::string& tag) const;

  template <class T>
  T* get_component() const;

  // The registered type name ("Rigidbody"), empty for types that were never registered.
  const std::string& type_name() const;

  // Components that can be switched off (behaviours, colliders, renderers, sources).
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled, on an object active in the hierarchy, and past its on_enable.
  bool is_active_and_enabled() const { return live_; }

 protected:
  Component() = default;

  // Once, when the object is first active in the hierarchy (enabled or not).
  virtual void awake() {}
  // Each time the component becomes enabled on an object active in the hierarchy.
  virtual void on_enable() {}
  virtual void on_disable() {}
  // Once, before the first update (Behaviour) — kept here so the runtime can
  // treat every component alike.
  virtual void start() {}
  // When the component or its object is destroyed, if it was ever awake.
  virtual void on_destroy() {}

 private:
  friend class GameObject;
  friend class Runtime;
  friend class World;
  friend struct ComponentAccess;
  friend struct ComponentSetup;

  GameObject* game_object_ = nullptr;
  const std::string* type_name_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
  bool started_ = false;
  bool start_pending_ = false;
  bool destroyed_ = false;
};

// Used by the scene loader before a component is attached.
struct ComponentSetup {
  static void prepare(Component& c, const ComponentType* type, bool enabled);
};

// Read access to lifecycle state for the runtime's own loops.
struct ComponentAccess {
  static bool started(const Component& c) { return c.started_; }
  static bool awoken(const Component& c) { return c.awoken_; }
};

}  // namespace engine
