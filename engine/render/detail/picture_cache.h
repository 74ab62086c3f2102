#pragma once
// Generated pictures (materials, the sky's clouds) kept on disk between runs:
// a launch reads a course's pictures in a millisecond or two instead of
// spending tens of milliseconds of noise on them before its first frame.
// Files are named after the picture and a hash of the code that makes them
// (see engine/core/cache_file.h for where they live and how damage is caught).
#include <functional>
#include <string_view>

#include "engine/render/image.h"

namespace engine::detail {

// The picture called `name` from the cache, or made by `make` and stored.
Image cached_picture(std::string_view name, const std::function<Image()>& make);

}  // namespace engine::detail
