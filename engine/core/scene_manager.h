#pragma once
// The scene list (assets/build.json) and scene switching. A load asked for
// during a frame takes effect at the end of that frame: every object not kept
// by dont_destroy_on_load is destroyed, then the scene file is loaded.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

// A load in the background: the scene file is read on a later frame and the
// switch happens on the frame after; `progress` runs 0 → 0.9 → 1.
struct AsyncLoad {
  float progress = 0.0f;
  bool is_done = false;
};

struct SceneManager {
  static void load_scene(std::string_view name);
  static void load_scene(int build_index);
  static std::shared_ptr<const AsyncLoad> load_scene_async(int build_index);
  static const Scene& active_scene();
  static int scene_count_in_build();
  // Name at a position of the scene list, empty when out of range.
  static std::string scene_name_at(int build_index);
  static int build_index_of(std::string_view name);
  static const std::vector<std::string>& scene_list();
};

}  // namespace engine
