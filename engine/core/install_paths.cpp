/*
 * Finds the assets folder by testing candidate folders for a build.json, working from the
 * executable's path as Linux reports it through /proc/self/exe.
 */
#include "engine/core/install_paths.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace {
bool holds_scene_list(const std::filesystem::path& dir) {
  std::error_code ec;
  // With the error code passed, a folder that is missing or cannot be read counts as false instead
  // of throwing.
  return std::filesystem::is_regular_file(dir / "build.json", ec);
}
}  // namespace

std::string executable_dir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
}

std::string default_assets_dir() {
  const std::string exe = executable_dir();
  std::filesystem::path installed;
  if (!exe.empty()) {
    const std::filesystem::path here(exe);
    // Resolves ".." in the text alone: /opt/game/bin gives /opt/game/share/stuntbike/assets.
    installed = (here / ".." / "share" / "stuntbike" / "assets").lexically_normal();
    if (holds_scene_list(installed)) return installed.string();
    if (holds_scene_list(here / "assets")) return (here / "assets").string();
  }
  if (holds_scene_list(STUNTBIKE_ASSETS_DIR)) return STUNTBIKE_ASSETS_DIR;
  return installed.empty() ? std::string(STUNTBIKE_ASSETS_DIR) : installed.string();
}

}  // namespace engine
