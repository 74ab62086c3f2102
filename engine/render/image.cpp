/*
 * Reads single pixels from an RGBA picture and moves whole pictures to and from files, with stb
 * encoding the PNG.
 */
#include "engine/render/image.h"

#include <stb_image_write.h>

#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/resources.h"

namespace engine {

Color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color{0.0f};
  // Rows are packed without padding: in a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 +
  // 3) * 4 = 92.
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return Color{p[0], p[1], p[2], p[3]} / 255.0f;
}

bool Image::write_png(const std::string& path) const {
  if (empty()) {
    log::error("Screenshot " + path + " not written: the picture is empty");
    return false;
  }
  // The error code only stops a throw; a folder that could not be made shows up as the failed
  // write.
  std::error_code ec;
  auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    log::error("Screenshot " + path + " not written: cannot write the file");
    return false;
  }
  return true;
}

bool Image::read(const std::string& path, Image& out, std::string& error) {
  Picture picture;
  if (!read_picture_file(path, picture, error)) return false;
  out.width = picture.width;
  out.height = picture.height;
  out.rgba = std::move(picture.rgba);
  return true;
}

}  // namespace engine
