/*
 * Turns a resource path into a file under the runtime's assets folder, then reads it as text or as
 * pixels. Both loaders go through locate, which refuses paths that leave the folder, and both give
 * an empty result on failure.
 */
#include "engine/platform/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <stb_image.h>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace fs = std::filesystem;

bool Resources::is_safe_path(const std::string& path) { return Assets::is_safe_path(path); }

std::optional<std::string> Resources::locate(const std::string& path) {
  if (!is_safe_path(path)) {
    log::error("Resource path '" + path + "' is refused: it leaves the assets folder");
    return std::nullopt;
  }
  const std::string base = Runtime::current().assets_dir() + "/" + path;
  // The exact name is tried first and the order settles ties: "My/lang" with both a .txt and a
  // .json file gives the .txt.
  for (const char* ext : {"", ".txt", ".json", ".png", ".jpg"}) {
    std::error_code ec;
    const std::string candidate = base + ext;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::load_text(const std::string& path) {
  auto file = locate(path);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool read_picture_file(const std::string& file, Picture& out, std::string& error) {
  int w = 0, h = 0, n = 0;
  // The final 4 asks for four channels whatever the file holds; n receives the file's own count
  // and is not used.
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = file + ": " + (why ? why : "unreadable picture");
    return false;
  }
  out.width = w;
  out.height = h;
  // Widened before multiplying so the product is not computed in int. A 2 by 3 picture gives 24
  // bytes.
  out.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return true;
}

std::optional<Picture> Resources::load_picture(const std::string& path) {
  auto file = locate(path);
  if (!file) return std::nullopt;
  Picture p;
  std::string error;
  if (!read_picture_file(*file, p, error)) {
    log::error("The picture cannot be read: " + error);
    return std::nullopt;
  }
  return p;
}

}  // namespace engine
