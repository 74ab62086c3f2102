#pragma once
// The objects of every loaded scene, their lifecycle, the scheduler of delayed
// calls and routines, and scene switching. The runtime drives it; engine
// systems may enumerate behaviours (the interface pass calls every on_gui).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/detail/clock.h"
#include "engine/core/detail/object_list.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

namespace engine {

class World {
 public:
  World();
  ~World();

  // --- objects ---
  GameObject* create_object(std::string name, Transform* parent = nullptr, bool active = true);
  // Every object in creation order (iterate it; entries are unique_ptrs).
  const detail::ObjectList& objects() const { return objects_; }
  // Root objects in creation order (both the active scene's and the survivors').
  std::vector<GameObject*> roots() const;
  // Behaviours in creation order; entries may be null where one was destroyed.
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
  // Calls f for every behaviour that is active and enabled, in creation order,
  // safe against objects created or destroyed by f.
  void for_each_live_behaviour(const std::function<void(Behaviour&)>& f);

  void destroy(Object* target, bool is_component, float delay);
  void destroy_now(GameObject* object);
  void destroy_now(Component* component);
  void keep_across_loads(GameObject* object);
  // With a pose, the copy's root is placed before it wakes.
  GameObject* clone(const GameObject& original, Transform* parent, const Vec3* position = nullptr,
                    const Quat* rotation = nullptr);

  // Lifecycle: awake/enable/disable as activity changes under `root`.
  void refresh_activity(GameObject& root);
  void on_component_attached(Component& c);
  void refresh_component(Component& c);

  // --- frame stages ---
  void run_pending_starts();
  void fixed_updates();
  void updates();
  void late_updates();
  void run_scheduler();        // routines, then delayed calls
  void process_destruction();  // destructions due, then a requested scene switch

  // --- scheduler ---
  void add_invoke(Behaviour& owner, std::string name, float delay, float rate,
                  std::function<void()> call);
  void cancel_invokes(const Behaviour& owner, std::string_view name, bool all);
  bool has_invoke(const Behaviour& owner, std::string_view name, bool any) const;
  RoutineId start_routine(Behaviour& owner, Routine routine);
  void stop_routine(const Behaviour& owner, RoutineId id);
  void stop_routines(const Behaviour& owner);
  // Starts a child routine for an awaiting parent; returns its id.
  RoutineId start_child_routine(Routine::Handle child, uint64_t parent_owner_slot);

  // --- scenes ---
  Scene& active_scene() { return *active_scene_; }
  Scene& kept_scene() { return *kept_scene_; }
  void request_load(std::string name);
  std::shared_ptr<const AsyncLoad> request_async_load(std::string name);
  // Replaces the active scene with an empty one of this name (tests, samples).
  void reset_active_scene(std::string name, int build_index);
  // Scene list from assets/build.json.
  std::vector<std::string> scene_list;
  std::string scenes_dir;  // folder of <name>.json scene files
  std::function<void()> on_scene_unloading, on_scene_loaded;
  double level_load_time = 0.0;
  // The last scene switch found no readable scene (no file, or a file that is not a scene).
  bool last_load_failed = false;

  struct Invoke;
  struct RoutineEntry;

 private:
  void awake_component(Component& c);
  void destroy_tree(GameObject& object);
  void release_component(Component& c);
  void switch_scene(const std::string& name);
  bool resume(RoutineEntry& r);

  detail::ObjectList objects_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Handle<Component>> pending_start_;
  struct Doomed {
    Handle<Object> target;
    bool is_component;
    double due;
  };
  std::vector<Doomed> doomed_;
  std::vector<std::unique_ptr<Invoke>> invokes_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  uint64_t next_routine_id_ = 1;
  uint64_t next_invoke_seq_ = 1;
  std::unique_ptr<Scene> active_scene_;
  std::unique_ptr<Scene> kept_scene_;
  std::optional<std::string> load_request_;
  struct AsyncRequest {
    std::string name;
    std::shared_ptr<AsyncLoad> op;
    int frames = 0;
  };
  std::vector<AsyncRequest> async_requests_;
  bool tearing_down_ = false;
  bool structure_changed_ = false;
};

// The world of the current runtime (null when none runs).
World* current_world();

}  // namespace engine
