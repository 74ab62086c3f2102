#pragma once
// A moving course object, every frame, in one of three modes: spinning about its own axes,
// bobbing up and down between two heights, or gliding once to a height while told to.
#include <cstdint>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/reflect.h"

namespace game {

enum class status : int32_t {
  rotate = 0,     // turn by (x, y, z) degrees per second about the object's own axes
  move = 1,       // bob between center_val and center_val + ping_pong_val (world heights)
  move_once = 2,  // while move_once_ is set, glide towards the world height y
};

class rotate_ : public engine::Behaviour {
 public:
  float x = 0.0f;  // degrees per second about the object's own x axis (rotate)
  float y = 0.0f;  // degrees per second about y (rotate); the target height in m (move_once)
  float z = 0.0f;  // degrees per second about z (rotate)
  float delta_val = 0.0f;      // s: the last frame's scaled duration
  float ping_pong_val = 0.0f;  // m: height of the up-and-down travel (move)
  float center_val = 0.0f;     // m: lowest height of the travel (move)
  status obj_status = status::rotate;
  float speed = 1.2f;       // speed factor of move and move_once
  bool move_once_ = false;  // move_once moves only while set; cleared on the first frame

  template <class F>
  void fields(F& f) {
    f("x", x);
    f("y", y);
    f("z", z);
    f("delta_val", delta_val);
    f("ping_pong_val", ping_pong_val);
    f("center_val", center_val);
    f("obj_status", obj_status);
    f("speed", speed);
    f("move_once_", move_once_);
  }

  // Scene call "move_once_" with "true" or "false" sets the flag.
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void start() override;
  void update() override;
};

}  // namespace game

ENGINE_ENUM_NAMES(game::status, {game::status::rotate, "rotate"}, {game::status::move, "move"},
                  {game::status::move_once, "move_once"});
