/*
 * Owns the game objects and drives their lifecycle, frame stages and scene switches.
 * refresh_component() compares the state a component should have with the one it has, calls awake,
 * on_enable or on_disable to match, and queues start for run_pending_starts(). destroy() just
 * queues a target; process_destruction() frees what is due and then performs at most one scene
 * switch. behaviours_ holds plain pointers in the order of attachment, and releasing a behaviour
 * nulls its entry, so loops over the list must test for null.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <unordered_set>

#include "engine/core/asset.h"
#include "engine/core/detail/scheduler_entries.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// The World constructed last. A destructor clears it only if it still points to that same World.
World* g_world = nullptr;

// Visits a parent before its children. The child list is copied after f(o) returns, so children
// that f adds to o are visited as well.
void for_subtree(GameObject& o, const std::function<void(GameObject&)>& f) {
  f(o);
  // Copy: callbacks may reparent or create children.
  const std::vector<Transform*> children = o.transform().children();
  for (Transform* c : children) for_subtree(c->game_object(), f);
}
}  // namespace

World* current_world() { return g_world; }

World::World() {
  g_world = this;
  active_scene_ = std::make_unique<Scene>("", -1);
  kept_scene_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

World::~World() {
  // Makes refresh_component() return at once, so hooks run during teardown cannot awaken or enable
  // anything.
  tearing_down_ = true;
  // Lifecycle ends in order: every live component hears on_disable, then on_destroy.
  for (GameObject* root : roots()) destroy_tree(*root);
  routines_.clear();
  invokes_.clear();
  objects_.clear();
  if (g_world == this) g_world = nullptr;
}

// ---------------------------------------------------------------- objects

GameObject* World::create_object(std::string name, Transform* parent, bool active) {
  auto owned = std::unique_ptr<GameObject>(new GameObject());
  GameObject* o = owned.get();
  o->name_ = std::move(name);
  o->active_ = active;
  o->scene_ = parent ? parent->game_object().scene() : active_scene_.get();
  // The Transform is wired up by hand, without awake or on_enable, and takes slot 0.
  // destroy_tree() and clone() rely on that slot when they leave out index 0.
  auto t = std::unique_ptr<Transform>(new Transform());
  o->transform_ = t.get();
  t->game_object_ = o;
  t->awoken_ = true;
  t->live_ = true;
  o->components_.push_back(std::move(t));
  objects_.push_back(std::move(owned));
  GameObject::note_lookup_change();
  if (parent) {
    // Linked directly instead of through set_parent(), so the new object keeps its default local
    // pose under the parent and no world pose is preserved.
    o->transform_->parent_ = parent;
    parent->children_.push_back(o->transform_);
  }
  structure_changed_ = true;
  return o;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->transform_->parent_) out.push_back(o.get());
  return out;
}

void World::for_each_live_behaviour(const std::function<void(Behaviour&)>& f) {
  // The count is fixed up front, so behaviours attached by f are left for the next call; the
  // second test covers a list that shrinks meanwhile.
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n && i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->live_ && b->started_) f(*b);
  }
}

void World::on_component_attached(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) behaviours_.push_back(b);
  refresh_component(c);
}

void World::awake_component(Component& c) {
  // Set before the hook, so a refresh triggered from inside awake() does not call it a second
  // time.
  c.awoken_ = true;
  c.awake();
}

void World::refresh_component(Component& c) {
  if (c.destroyed_ || tearing_down_) return;
  GameObject& o = *c.game_object_;
  const bool object_active = o.active_in_hierarchy();
  // Depends on the object alone: a disabled component on an active object is still awoken, but
  // gets no on_enable.
  if (object_active && !c.awoken_) {
    awake_component(c);
    if (c.destroyed_) return;
  }
  const bool want = object_active && c.enabled_ && c.awoken_ && !o.destroy_pending_;
  if (want && !c.live_) {
    c.live_ = true;
    c.on_enable();
    // start runs once in a lifetime, so enabling again does not queue it, and start_pending_
    // prevents a double entry when the component is toggled before its start.
    if (!c.started_ && !c.start_pending_) {
      c.start_pending_ = true;
      pending_start_.push_back(Handle<Component>(&c));
    }
  } else if (!want && c.live_) {
    c.live_ = false;
    c.on_disable();
  }
}

void World::refresh_activity(GameObject& root) {
  for_subtree(root, [&](GameObject& o) {
    // Index loop: awake may add components.
    for (size_t i = 0; i < o.components_.size(); ++i) refresh_component(*o.components_[i]);
    // refresh_component() leaves routines alone, so they are stopped here once the object is
    // inactive. Delayed calls stay queued.
    if (!o.active_in_hierarchy())
      for (auto& c : o.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) stop_routines(*b);
  });
}

// Queues the target by handle with a due time in game time: a delay of 2 at time 10 is due at 12,
// and a negative delay counts as 0. An object without delay is marked pending at once, which keeps
// refresh_component() from enabling its components before it is freed.
void World::destroy(Object* target, bool is_component, float delay) {
  if (!target) return;
  if (!is_component) {
    auto* o = static_cast<GameObject*>(target);
    if (delay <= 0.0f) o->destroy_pending_ = true;
    GameObject::note_lookup_change();
  }
  doomed_.push_back(
      {Handle<Object>(target), is_component, detail::clock().time + std::max(0.0f, delay)});
}

void World::release_component(Component& c) {
  if (c.live_) {
    c.live_ = false;
    c.on_disable();
  }
  // A component that never awoke gets no on_destroy. The flag is set before the hook so that a
  // nested release does not call it again.
  if (c.awoken_ && !c.destroyed_) {
    c.destroyed_ = true;
    c.on_destroy();
  }
  c.destroyed_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    stop_routines(*b);
    cancel_invokes(*b, {}, true);
    auto it = std::find(behaviours_.begin(), behaviours_.end(), b);
    // Nulled instead of erased, so index loops running over behaviours_ neither skip nor repeat an
    // entry.
    if (it != behaviours_.end()) *it = nullptr;
  }
}

// Runs the closing hooks for a whole subtree but frees nothing. Components go in reverse order and
// the loop stops before slot 0, so the Transform remains usable in on_destroy.
void World::destroy_tree(GameObject& object) {
  std::vector<GameObject*> doomed;
  for_subtree(object, [&](GameObject& o) { doomed.push_back(&o); });
  GameObject::note_lookup_change();
  for (GameObject* o : doomed) {
    o->destroy_pending_ = true;
    for (size_t i = o->components_.size(); i-- > 1;) release_component(*o->components_[i]);
  }
}

void World::destroy_now(GameObject* object) {
  if (!object) return;
  Handle<GameObject> alive(object);
  destroy_tree(*object);
  if (!alive) return;  // an on_destroy destroyed it first
  // Collected again because the hooks may have added, moved or removed children since
  // destroy_tree() made its own list.
  std::vector<GameObject*> doomed;
  for_subtree(*object, [&](GameObject& o) { doomed.push_back(&o); });
  if (Transform* p = object->transform_->parent_) {
    auto& siblings = p->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), object->transform_),
                   siblings.end());
    object->transform_->parent_ = nullptr;
  }
  // Move the doomed objects out first: their destructors must not run while
  // objects_ is being rearranged.
  std::vector<std::unique_ptr<GameObject>> graveyard;
  graveyard.reserve(doomed.size());
  for (GameObject* o : doomed)
    if (auto owned = objects_.take(o)) graveyard.push_back(std::move(owned));
  // Child lists are emptied first, so none of them points to a freed Transform while the graveyard
  // is cleared.
  for (auto& o : graveyard) o->transform_->children_.clear();
  graveyard.clear();
  GameObject::note_lookup_change();
  structure_changed_ = true;
}

void World::destroy_now(Component* component) {
  if (!component) return;
  GameObject& o = *component->game_object_;
  if (component == o.transform_) {
    log::error("Destroying the Transform of '" + o.name_ +
               "' is not allowed; destroy the object instead.");
    return;
  }
  release_component(*component);
  auto& list = o.components_;
  auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; });
  if (it != list.end()) {
    // Taken out of the list before it is destroyed, so the destructor runs when components_ no
    // longer contains it.
    std::unique_ptr<Component> gone = std::move(*it);
    list.erase(it);
  }
}

void World::keep_across_loads(GameObject* object) {
  if (!object) return;
  GameObject* root = &object->transform_->root()->game_object();
  if (root != object)
    log::warning("dont_destroy_on_load on '" + object->name_ +
                 "', which is not a root object: keeping its root '" + root->name_ + "'");
  // The whole tree changes scene, although switch_scene() looks at the root's scene_ to decide
  // what survives.
  for_subtree(*root, [&](GameObject& o) { o.scene_ = kept_scene_.get(); });
}

GameObject* World::clone(const GameObject& original, Transform* parent, const Vec3* position,
                         const Quat* rotation) {
  // Copying takes two passes. The first creates the objects and components and fills remap from
  // originals to copies; the second copies component data once remap is complete, so a reference
  // to a part created later can be resolved too.
  RemapTable remap;
  std::vector<std::pair<const Component*, Component*>> pairs;
  std::function<GameObject*(const GameObject&, Transform*, bool)> copy =
      [&](const GameObject& src, Transform* into, bool is_root) -> GameObject* {
    // The root starts inactive and components skip on_component_attached(), so no awake() runs
    // before the data is in place.
    GameObject* dst = create_object(is_root ? src.name_ + "(Clone)" : src.name_, into,
                                    is_root ? false : src.active_);
    dst->tag_ = src.tag_;
    dst->static_ = src.static_;
    dst->layer_ = src.layer_;
    Transform& t = *dst->transform_;
    t.local_position_ = src.transform_->local_position_;
    t.local_rotation_ = src.transform_->local_rotation_;
    t.local_scale_ = src.transform_->local_scale_;
    remap[&src] = dst;
    remap[src.transform_] = dst->transform_;
    for (size_t i = 1; i < src.components_.size(); ++i) {
      const Component& sc = *src.components_[i];
      // typeid on a reference gives the dynamic type, which selects the registered factory. An
      // unregistered component is logged and left out while the rest of the copy goes on.
      const ComponentType* type = find_component_type(std::type_index(typeid(sc)));
      if (!type) {
        log::error("Cannot copy component of '" + src.path() + "': its type is not registered");
        continue;
      }
      std::unique_ptr<Component> dc = type->create();
      dc->type_name_ = sc.type_name_;
      dc->enabled_ = sc.enabled_;
      dc->game_object_ = dst;
      Component* raw = dc.get();
      dst->components_.push_back(std::move(dc));
      if (auto* b = dynamic_cast<Behaviour*>(raw)) behaviours_.push_back(b);
      remap[&sc] = raw;
      pairs.emplace_back(&sc, raw);
    }
    for (Transform* child : src.transform_->children_)
      copy(child->game_object(), dst->transform_, false);
    return dst;
  };
  GameObject* root = copy(original, parent, true);
  // These are world values and replace the copied local pose. Without them the copy has the
  // original's local pose under its new parent.
  if (position) root->transform_->set_position(*position);
  if (rotation) root->transform_->set_rotation(*rotation);
  for (auto& [src, dst] : pairs)
    find_component_type(std::type_index(typeid(*src)))->clone(*src, *dst, remap);
  GameObject::note_lookup_change();  // the copies' tags and the root's activity were set in place
  // Activation comes last and triggers awake and on_enable across the finished copy. A copy of an
  // inactive original stays inactive.
  if (original.active_) {
    root->active_ = true;
    refresh_activity(*root);
  }
  return root;
}

// ---------------------------------------------------------------- frame stages

void World::run_pending_starts() {
  // The size is read again on every turn, so components enabled by a start() get their own start
  // in the same pass.
  for (size_t i = 0; i < pending_start_.size(); ++i) {
    Component* c = pending_start_[i].get();
    if (!c) continue;
    c->start_pending_ = false;
    // A component disabled before its start is dropped from the queue; with start_pending_
    // cleared, refresh_component() queues it again when it next goes live.
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    c->start();
  }
  pending_start_.clear();
}

namespace {
// Runs one frame stage. Behaviours attached during the stage wait for the next one, and the entry
// is checked just before its call because an earlier callback may have released or disabled it.
template <class F>
void each_started(std::vector<Behaviour*>& list, F f) {
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (b && b->is_active_and_enabled() && ComponentAccess::started(*b)) f(*b);
  }
}
}  // namespace

void World::fixed_updates() {
  each_started(behaviours_, [](Behaviour& b) { b.fixed_update(); });
}
void World::updates() {
  each_started(behaviours_, [](Behaviour& b) { b.update(); });
}
void World::late_updates() {
  each_started(behaviours_, [](Behaviour& b) { b.late_update(); });
}

void World::process_destruction() {
  const double now = detail::clock().time;
  // Entries added by hooks are reached in the same pass, so an undelayed destroy() from on_destroy
  // takes effect now.
  for (size_t i = 0; i < doomed_.size(); ++i) {
    if (doomed_[i].due > now + 1e-9) continue;
    // Copied because a hook may append to doomed_ and move its storage. Resetting the stored
    // handle marks the entry as handled for the erase below.
    Doomed d = doomed_[i];
    doomed_[i].target.reset();
    Object* target = d.target.get();
    if (!target) continue;
    if (d.is_component)
      destroy_now(static_cast<Component*>(target));
    else
      destroy_now(static_cast<GameObject*>(target));
  }
  std::erase_if(doomed_, [](const Doomed& d) { return !d.target.is_set() || !d.target; });

  if (load_request_) {
    // A plain load takes precedence over background ones. The request is cleared before the
    // switch, so a load requested while the new scene is loading is kept for the next call.
    std::string name = *load_request_;
    load_request_.reset();
    async_requests_.clear();
    switch_scene(name);
    return;
  }
  for (size_t i = 0; i < async_requests_.size(); ++i) {
    AsyncRequest& a = async_requests_[i];
    // The first call sets progress to 0.9 and the second makes the switch. Requests behind it in
    // the queue then wait for a later call.
    if (++a.frames == 1) {
      a.op->progress = 0.9f;
      continue;
    }
    // Name and handle are copied out because the erase invalidates the reference a.
    std::shared_ptr<AsyncLoad> op = a.op;
    std::string name = a.name;
    async_requests_.erase(async_requests_.begin() + long(i));
    switch_scene(name);
    op->progress = 1.0f;
    op->is_done = true;
    return;
  }
}

// ---------------------------------------------------------------- scenes

void World::request_load(std::string name) { load_request_ = std::move(name); }

std::shared_ptr<const AsyncLoad> World::request_async_load(std::string name) {
  auto op = std::make_shared<AsyncLoad>();
  // The queue and the caller share op, which is how the caller sees progress change.
  async_requests_.push_back({std::move(name), op, 0});
  return op;
}

void World::reset_active_scene(std::string name, int build_index) {
  active_scene_ = std::make_unique<Scene>(std::move(name), build_index);
}

void World::switch_scene(const std::string& name) {
  const std::string file = scenes_dir + "/" + name + ".json";
  // With an error code, a failed file query gives false instead of throwing. Both checks come
  // before anything is destroyed, so a refused load leaves the current scene intact.
  std::error_code ec;
  if (!Assets::is_safe_path(name)) {
    log::error("Scene '" + name + "' is refused: its name leaves the scenes folder");
    last_load_failed = true;
    return;
  }
  if (!std::filesystem::is_regular_file(file, ec)) {
    // Keep playing the current scene rather than dropping into an empty one.
    log::error("Scene '" + name + "' cannot be loaded: no file " + file);
    last_load_failed = true;
    return;
  }
  if (on_scene_unloading) on_scene_unloading();
  for (GameObject* root : roots())
    if (root->scene_ != kept_scene_.get()) destroy_now(root);
  doomed_.clear();
  const auto it = std::find(scene_list.begin(), scene_list.end(), name);
  // A scene missing from scene_list can still be loaded by name; its build index is then -1.
  const int index = it == scene_list.end() ? -1 : int(it - scene_list.begin());
  Scene* old = active_scene_.get();
  // Built while the old scene still exists, so pointers to the old one can be redirected before it
  // is freed.
  auto fresh = std::make_unique<Scene>(name, index);
  // Survivors that still point at the old scene object (none should) move to the new one.
  for (auto& o : objects_)
    if (o->scene_ == old) o->scene_ = fresh.get();
  // Installed before the file is read, because create_object() puts objects without a parent into
  // active_scene_.
  active_scene_ = std::move(fresh);
  level_load_time = detail::clock().time;
  last_load_failed = !load_scene_file(file).read;
  if (on_scene_loaded) on_scene_loaded();
}

}  // namespace engine
