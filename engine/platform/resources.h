#pragma once
// Resources by path under assets/: the game names them without an extension
// ("My/lang", "My/Textrues/12"), as its data and code give them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel
};

// Reads any picture file stb understands into 8-bit RGBA; false with `error`
// ("<file>: <why>") filled on failure.
bool read_picture_file(const std::string& file, Picture& out, std::string& error);

struct Resources {
  // The file for a resource path: the path itself, or with .txt, .json, .png or .jpg.
  static std::optional<std::string> locate(const std::string& path);
  static std::optional<std::string> load_text(const std::string& path);
  static std::optional<Picture> load_picture(const std::string& path);
  // Paths leaving the assets folder ("..", absolute paths) are refused.
  static bool is_safe_path(const std::string& path);
};

}  // namespace engine
