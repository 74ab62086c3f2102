// What a wheel on the ground shows and sounds like: dust on dusty surfaces, skid smoke and the
// skid or rolling clip, chosen by the tag of the ground it touches.
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/particle_system.h"
#include "game/riding/bike_control.h"
#include "game/riding/bike_rules.h"

namespace game {

void BikeControl::surface_effects(int index, const engine::WheelHit& hit, float dt) {
  engine::GameObject* prefab = bikeParticles.brakeParticlePrefab.get();
  if (!prefab) return;
  WheelComponent& w = wheels[size_t(index)];
  engine::Handle<engine::GameObject>& slot = Particle[size_t(index)];
  if (!slot) {
    const engine::Vec3 at = w.wheel ? w.wheel->position() : transform().position();
    engine::GameObject* made = engine::instantiate(*prefab, at, engine::kIdentity, &transform());
    made->set_name("WheelParticle");
    // A plain source that does not loop: a skid clip runs out by itself, which is what lets the
    // rolling clip take its place again once the wheel stops skidding.
    made->add_component<engine::AudioSource>();
    slot = made;
  }
  engine::GameObject& effect = *slot;
  auto* emitter = effect.get_component_in_children<engine::ParticleSystem>(true);
  auto* sound = effect.get_component<engine::AudioSource>();
  const engine::Collider* ground = hit.collider.get();

  bool dusty = false;
  if (ground) {
    const std::string& tag = ground->game_object().tag();
    for (const HitGround& e : bikeSetting.hitGround) {
      if (e.tag != tag) continue;
      dusty = e.grounded;
      if (sound) {
        if (bike::wants_skid_clip(brake, hit.sideways_slip, speed))
          sound->set_clip(e.brakeSound);
        else if (sound->clip() != e.groundSound && !sound->is_playing())
          sound->set_clip(e.groundSound);
      }
      if (emitter) emitter->start_color = e.brakeColor;
    }
  }

  switch (bike::choose_surface_effect(dusty, speed, brake, hit.sideways_slip, accel, index == 1)) {
    case bike::SurfaceEffect::dust:
      if (emitter) emitter->emission_enabled = true;
      if (sound) {
        sound->set_volume(0.5f);
        if (!sound->is_playing()) sound->play();
      }
      break;
    case bike::SurfaceEffect::skid:
      if (sound && !sound->is_playing()) sound->play();
      if (emitter) emitter->emission_enabled = true;
      if (sound) sound->set_volume(engine::clamp(speed / 60.0f, 0.0f, 1.0f));
      break;
    case bike::SurfaceEffect::keep: break;
    case bike::SurfaceEffect::fade:
      if (emitter) emitter->emission_enabled = false;
      if (sound) sound->set_volume(engine::lerp(sound->volume(), 0.0f, dt * 10.0f));
      break;
  }
}

}  // namespace game
