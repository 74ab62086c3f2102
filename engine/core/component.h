#pragma once
// A Component lives on one GameObject and is owned by it. The lifecycle hooks
// here are what every component may need (an audio source registering with the
// mixer, a collider with the physics world); per-frame callbacks belong to
// Behaviour.
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
struct ComponentType;
class Component;

namespace detail {
// What one concrete component class is: for each type it was asked about,
// whether it is one. Each answer is worked out once (a dynamic_cast) and then
// read from here, so lookups in a frame cost a short scan and allocate nothing.
struct ComponentClass {
  std::vector<std::pair<const void*, bool>> is_a;
};
// The address stands for T in those answers.
template <class T>
inline char component_key = 0;
ComponentClass& component_class_of(const Component& c);
}  // namespace detail

// `c` as a T, or null when it is not one: dynamic_cast's answer, remembered
// per concrete class and asked type.
template <class T>
T* component_cast(Component* c);
template <class T>
const T* component_cast(const Component* c) {
  return component_cast<T>(const_cast<Component*>(c));
}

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
  friend detail::ComponentClass& detail::component_class_of(const Component& c);

  GameObject* game_object_ = nullptr;
  const std::string* type_name_ = nullptr;
  mutable detail::ComponentClass* class_ = nullptr;  // found on the first lookup
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
  bool started_ = false;
  bool start_pending_ = false;
  bool destroyed_ = false;
};

template <class T>
T* component_cast(Component* c) {
  if (!c) return nullptr;
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
    return c;
  } else if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(c);  // an interface beside Component: no shortcut
  } else {
    detail::ComponentClass& k = detail::component_class_of(*c);
    const void* key = &detail::component_key<std::remove_cv_t<T>>;
    for (const auto& [asked, yes] : k.is_a)
      if (asked == key) return yes ? static_cast<T*>(c) : nullptr;
    T* t = dynamic_cast<T*>(c);
    k.is_a.emplace_back(key, t != nullptr);
    return t;
  }
}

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
