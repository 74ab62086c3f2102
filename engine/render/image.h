#pragma once
// A picture in memory: 8-bit RGBA, rows from the top down (as PNG files and
// pictures on screen read). Frame captures and loaded pictures use it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  bool empty() const { return width <= 0 || height <= 0; }
  // Colour of a pixel in 0 … 1; x from the left, y from the top.
  Color pixel(int x, int y) const;
  // Writes a PNG; false (and a log line) when the file cannot be written.
  bool write_png(const std::string& path) const;
  // Reads any picture stb understands; false with `error` filled on failure.
  static bool read(const std::string& path, Image& out, std::string& error);
};

}  // namespace engine
