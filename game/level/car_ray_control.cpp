#include "game/level/car_ray_control.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace game {

void CarRayControl::on_collision_enter(const engine::Collision& c) {
  const float now = engine::Time::time_since_level_load();
  if (now - lastHitSoundTime < kHitInterval) return;
  lastHitSoundTime = now;
  // A finish line still takes the throttle above, so crossing it quiets the next half second.
  if (c.collider && c.collider->game_object().name().find("Finish") != std::string::npos) return;
  engine::GameObject* effect = hitParticlePrefab.get();
  if (!effect) return;
  for (const engine::ContactPoint& p : c.contacts) {
    engine::GameObject* copy = engine::instantiate(*effect, p.point, engine::kIdentity);
    if (!copy) continue;
    // The template may be kept switched off in its scene so that it never sparks by itself.
    copy->set_active(true);
    engine::destroy(copy, kSparkLifetime);
  }
}

}  // namespace game
