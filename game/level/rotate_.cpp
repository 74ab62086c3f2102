/*
 * Drives one object's transform each frame in the mode set by obj_status. Turning and gliding
 * advance by the frame's scaled duration, while bobbing is worked out afresh from the clock and so
 * gathers no error.
 */
#include "game/level/rotate_.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace game {

void rotate_::start() { move_once_ = false; }

void rotate_::update() {
  delta_val = engine::Time::delta_time();
  engine::Transform& t = transform();
  switch (obj_status) {
    case status::rotate: t.rotate(engine::Vec3{x, y, z} * delta_val, engine::Space::self); break;
    case status::move: {
      const engine::Vec3 p = t.position();
      // With center_val 2, ping_pong_val 3 and speed 1.2, the height is 4.4 at 2 s and, on the way
      // down, 3.2 at 4 s.
      const float height =
          center_val + engine::ping_pong(engine::Time::time() * speed, ping_pong_val);
      t.set_position({p.x, height, p.z});
      break;
    }
    case status::move_once: {
      if (!move_once_) break;
      const engine::Vec3 p = t.position();
      // Each frame closes a share of the gap left, 2.4 % for 0.02 s at speed 1.2, so the glide
      // slows as it nears y.
      t.set_position(engine::lerp(p, engine::Vec3{p.x, y, p.z}, delta_val * speed));
      break;
    }
  }
}

void rotate_::on_message(std::string_view method, std::string_view argument) {
  if (method != "move_once_") return;
  if (argument == "true" || argument == "false")
    move_once_ = argument == "true";
  else
    engine::log::warning(game_object().path() + ": move_once_ needs \"true\" or \"false\", not '" +
                         std::string(argument) + "'");
}

}  // namespace game
