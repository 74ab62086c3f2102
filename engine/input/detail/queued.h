#pragma once
// One change of input state, queued by the feeders (keys, pointers, SDL events, scripts)
// and applied at the start of the next frame.
#include <string>

#include "engine/input/input.h"

namespace engine {

struct Input::Queued {
  enum class Kind {
    key,
    mouse_button,
    pad_button,
    pad_axis,
    pointer,
    scroll,
    axis_set,
    axis_clear,
    release_all
  };
  Kind kind = Kind::key;
  int code = 0;  // key index, button or pointer id
  bool down = false;
  PointerPhase phase = PointerPhase::move;
  Vec2 v{0.0f};
  std::string name;
};

}  // namespace engine
