/*
 * Carries out what a GameObject and the free functions beside it offer, mostly by passing the work
 * to the current World, which makes, destroys, clones and refreshes objects. Lookups by name, path
 * or tag walk the world's roots or its whole object list and skip objects inactive in the
 * hierarchy. One lookup by tag is remembered between calls and is reused while lookup_changes_ has
 * not moved, so code that alters tags or activity must raise that count.
 */
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Aborts rather than returning when no world is current, so callers use the reference unchecked.
World& world() {
  World* w = current_world();
  if (!w) {
    log::error("No runtime is running: objects need one");
    std::abort();
  }
  return *w;
}
}  // namespace

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject* GameObject::create(std::string name) { return world().create_object(std::move(name)); }

bool GameObject::active_in_hierarchy() const {
  // Starts at this object and climbs, so one inactive ancestor is enough to make the answer false.
  for (const GameObject* o = this; o; o = o->parent_object())
    if (!o->active_) return false;
  return true;
}

void GameObject::set_active(bool active) {
  if (active_ == active) return;
  active_ = active;
  // Counted before the refresh, so a tag lookup made during it cannot get the answer remembered
  // from before the change.
  note_lookup_change();
  world().refresh_activity(*this);
}

GameObject* GameObject::parent_object() const {
  return transform_->parent() ? &transform_->parent()->game_object() : nullptr;
}

std::string GameObject::path() const {
  const GameObject* p = parent_object();
  return p ? p->path() + "/" + name_ : name_;
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->game_object_ = this;
  // A name set earlier, by ComponentSetup::prepare or add_component, is kept; otherwise the
  // concrete class is looked up. The pointer aims into the registry's record, which must outlive
  // the component.
  if (!c->type_name_)
    if (const ComponentType* t = find_component_type(std::type_index(typeid(*c))))
      c->type_name_ = &t->name;
  // Ownership moves into the list before the world is told, so the component can already be found
  // on its object by then.
  components_.push_back(std::move(component));
  world().on_component_attached(*c);
  return c;
}

Component* GameObject::add_component(std::string_view type_name) {
  const ComponentType* t = find_component_type(type_name);
  if (!t) return nullptr;
  std::unique_ptr<Component> c = t->create();
  c->type_name_ = &t->name;
  return attach(std::move(c));
}

GameObject* GameObject::find(std::string_view name_or_path) {
  World& w = world();
  const size_t slash = name_or_path.find('/');
  // "Canvas/Pause" splits into the root name "Canvas" and the rest "Pause". Roots may share a
  // name, so a failed match moves on to the next one.
  if (slash != std::string_view::npos) {
    const std::string_view first = name_or_path.substr(0, slash);
    for (GameObject* root : w.roots()) {
      if (root->name_ != first) continue;
      Transform* t = root->transform_->find(name_or_path.substr(slash + 1));
      if (t && t->game_object().active_in_hierarchy()) return &t->game_object();
    }
    return nullptr;
  }
  for (const auto& o : w.objects())
    if (o->name_ == name_or_path && !o->destroy_pending_ && o->active_in_hierarchy())
      return o.get();
  return nullptr;
}

namespace {
// The last answer of find_with_tag (the chase camera asks for its bike every frame).
struct TagLookup {
  const World* world = nullptr;
  uint64_t changes = 0;
  std::string tag;
  GameObject* found = nullptr;
};
TagLookup last_tag_lookup;
}  // namespace

GameObject* GameObject::find_with_tag(std::string_view tag) {
  World& w = world();
  TagLookup& last = last_tag_lookup;
  if (last.world == &w && last.changes == lookup_changes_ && last.tag == tag) return last.found;
  GameObject* found = nullptr;
  for (const auto& o : w.objects())
    if (o->tag_ == tag && !o->destroy_pending_ && o->active_in_hierarchy()) {
      found = o.get();
      break;
    }
  last.world = &w;
  last.changes = lookup_changes_;
  last.tag.assign(tag);  // in the room it has: a steady frame allocates nothing
  // Null is stored as well, so repeated lookups of an absent tag also skip the walk.
  last.found = found;
  return found;
}

std::vector<GameObject*> GameObject::find_game_objects_with_tag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (const auto& o : world().objects())
    if (o->tag_ == tag && !o->destroy_pending_ && o->active_in_hierarchy()) out.push_back(o.get());
  return out;
}

// The flag tells the world whether the pointer is a component (true) or an object (false).
void destroy(GameObject* object, float delay) { world().destroy(object, false, delay); }
void destroy(Component* component, float delay) { world().destroy(component, true, delay); }
void destroy_immediate(GameObject* object) { world().destroy_now(object); }
void dont_destroy_on_load(GameObject* object) { world().keep_across_loads(object); }

GameObject* instantiate(const GameObject& original, Transform* parent) {
  return world().clone(original, parent);
}

GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation,
                        Transform* parent) {
  return world().clone(original, parent, &position, &rotation);
}

}  // namespace engine
