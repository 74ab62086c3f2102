#pragma once
// A named, tagged object in a scene: a Transform, components, children.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  // A new active object at the root of the active scene.
  static GameObject* create(std::string name = "GameObject");
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) {
    tag_ = std::move(tag);
    note_lookup_change();
  }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  bool is_static() const { return static_; }
  void set_static(bool s) { static_ = s; }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  bool active_self() const { return active_; }
  bool active_in_hierarchy() const;
  void set_active(bool active);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  // Names from the root down, joined by "/".
  std::string path() const;

  template <class T, class... Args>
  T* add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // Adds a component made from its registered type name; null for an unknown name.
  Component* add_component(std::string_view type_name);
  Component* attach(std::unique_ptr<Component> component);

  template <class T>
  T* get_component() const {
    for (const auto& c : components_)
      if (auto* t = component_cast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = component_cast<T>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->game_object().template get_component_in_children<T>(include_inactive))
        return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    collect_in_children<T>(out, include_inactive);
    return out;
  }
  template <class T>
  T* get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_object())
      if (T* t = o->get_component<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  GameObject* parent_object() const;

  // First object active in the hierarchy with this name, or at this path ("Canvas/Pause").
  static GameObject* find(std::string_view name_or_path);
  static GameObject* find_with_tag(std::string_view tag);
  static std::vector<GameObject*> find_game_objects_with_tag(std::string_view tag);

 private:
  friend class World;
  friend class Transform;
  GameObject();
  // Counts whatever may change what a lookup by tag finds: objects made or going, tags,
  // activity and parents. While the count stands, the last lookup's answer stands.
  static void note_lookup_change() { ++lookup_changes_; }
  static inline uint64_t lookup_changes_ = 0;
  template <class T>
  void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy()) return;
    for (const auto& c : components_)
      if (auto* t = component_cast<T>(c.get())) out.push_back(t);
    for (Transform* child : transform_->children())
      child->game_object().template collect_in_children<T>(out, include_inactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool static_ = false;
  bool destroy_pending_ = false;
  int layer_ = 0;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;  // also components_[0]
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::get_component() const {
  return game_object_->get_component<T>();
}

// Destruction at the end of this frame, or once `delay` seconds of game time
// have passed. Children go with their parent.
void destroy(GameObject* object, float delay = 0.0f);
void destroy(Component* component, float delay = 0.0f);
// Destruction now; handles to the object test false on return.
void destroy_immediate(GameObject* object);

// A copy of the object's hierarchy with every registered component; references
// that point inside the copied hierarchy are remapped to the copies.
GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
// Keeps a root object (and its children) alive across scene loads.
void dont_destroy_on_load(GameObject* object);

}  // namespace engine
