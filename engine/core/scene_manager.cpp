/*
 * Turns scene names and build positions into requests on the current World, and answers questions
 * about its scene_list. Loading just records a request; World::process_destruction() performs the
 * switch later. Apart from scene_list(), the methods dereference current_world() without a test,
 * so a World must exist before they are called.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
World& world() { return *current_world(); }
const std::vector<std::string> kEmpty;
}  // namespace

void SceneManager::load_scene(std::string_view name) { world().request_load(std::string(name)); }

void SceneManager::load_scene(int build_index) {
  const std::string name = scene_name_at(build_index);
  if (name.empty()) {
    log::error("Scene at position " + std::to_string(build_index) + " is not in the scene list");
    return;
  }
  world().request_load(name);
}

std::shared_ptr<const AsyncLoad> SceneManager::load_scene_async(int build_index) {
  const std::string name = scene_name_at(build_index);
  if (name.empty()) {
    log::error("Scene at position " + std::to_string(build_index) + " is not in the scene list");
    auto failed = std::make_shared<AsyncLoad>();
    return failed;
  }
  return world().request_async_load(name);
}

const Scene& SceneManager::active_scene() { return world().active_scene(); }
int SceneManager::scene_count_in_build() { return int(world().scene_list.size()); }

std::string SceneManager::scene_name_at(int i) {
  const auto& list = world().scene_list;
  // The sign is tested before the cast to size_t. The empty string marks a bad position, which
  // both index-based loads test for.
  return i >= 0 && i < int(list.size()) ? list[size_t(i)] : std::string();
}

int SceneManager::build_index_of(std::string_view name) {
  const auto& list = world().scene_list;
  auto it = std::find(list.begin(), list.end(), name);
  return it == list.end() ? -1 : int(it - list.begin());
}

const std::vector<std::string>& SceneManager::scene_list() {
  World* w = current_world();
  // kEmpty has static storage, so the returned reference stays valid even without a world.
  return w ? w->scene_list : kEmpty;
}

}  // namespace engine
