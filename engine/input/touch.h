#pragma once
// Pointers: the mouse and every finger on a touch screen. The mouse is pointer
// 0 and counts as one touch while its left button is held; fingers get the
// lowest free ids from 1 up. Positions are pixels of the drawing surface from
// its lower-left corner, as the camera's screen points are.
#include "engine/math/math.h"

namespace engine {

inline constexpr int kMousePointer = 0;

enum class TouchPhase { began, moved, stationary, ended, canceled };

struct Touch {
  int finger_id = 0;
  Vec2 position{0.0f};        // pixels from the lower-left corner
  Vec2 delta_position{0.0f};  // pixels moved since the last frame
  TouchPhase phase = TouchPhase::began;
};

enum class PointerPhase { down, move, up };

// One pointer change of this frame, in the order it happened; the interface
// dispatcher replays them so that a press and release within one frame still
// make a click.
struct PointerEvent {
  int pointer = kMousePointer;
  PointerPhase phase = PointerPhase::move;
  Vec2 position{0.0f};  // pixels from the lower-left corner
};

}  // namespace engine
