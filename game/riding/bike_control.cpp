/*
 * Turns raw control input into wheel torques, steering, sound and the drawn pose of the bike,
 * leaving most of the formulas to the functions in `bike::` and keeping the state between steps
 * here. Set-up builds the two wheel colliders that the rest addresses as 0 front and 1 rear. In a
 * physics step the stages feed one another: controls, then the wheel passes, whose engine feedback
 * gives the revolutions, whose torque then goes to the driven wheel. The frame work reads the
 * smoothed steering and sets the roll target that the following physics steps hold, so the two
 * halves meet in member fields such as `steer`, `Wheelie` and `flipRotate`.
 */
#include "game/riding/bike_control.h"

#include <array>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "game/replay/run_tap.h"
#include "game/riding/bike_rules.h"

namespace game {

engine::Handle<BikeControl> BikeControl::instance;

namespace {

const engine::StaticReset reset_bike_statics([] { BikeControl::instance.reset(); });

// Friction curves written to both wheels at set-up; the extremum values keep the engine's.
constexpr float kForwardAsymptoteValue = 0.5f;
constexpr float kForwardExtremumSlip = 0.4f;
constexpr float kForwardAsymptoteSlip = 0.8f;
constexpr float kSidewaysAsymptoteValue = 0.75f;
constexpr float kSidewaysExtremumSlip = 0.2f;
constexpr float kSidewaysAsymptoteSlip = 0.5f;

// Rates of the boost's sound and exhaust blends (1/s of the physics step).
constexpr float kNitroFadeIn = 10.0f;
constexpr float kNitroFadeOut = 2.0f;
constexpr float kBoostEmitterBlend = 10.0f;

// Looks at the wheel object's own components, not its children, and takes the first collider that
// is not a WheelCollider. Returns null when the wheel is gone or carries no such collider;
// `wheel_pass` then has nothing to switch for a crash.
engine::Collider* visible_wheel_collider(const WheelComponent& w) {
  engine::Transform* wheel = w.wheel.get();
  if (!wheel) return nullptr;
  for (const auto& c : wheel->game_object().components()) {
    auto* collider = engine::component_cast<engine::Collider>(c.get());
    if (collider && !engine::component_cast<engine::WheelCollider>(collider)) return collider;
  }
  return nullptr;
}

}  // namespace

// --- set-up ---

void BikeControl::awake() {
  game_manager = engine::GameObject::find("Game_Manager");
  if (bikeSetting.automaticGear) NeutralGear = false;
  myRigidbody = get_component<engine::Rigidbody>();
  // The rest rotation has to be taken before the first frame turns the bar: `frame_pose` builds
  // each handlebar pose from it, so the steering angle never adds up from frame to frame.
  if (engine::Transform* bar = bikeSetting.bikeSteer.get()) SteerRotation = bar->local_rotation();

  const ConnectWheel& c = bikeWheels.wheels;
  // `SetWheelComponent` uses the wheel and the axle without a null check, so all four must be
  // there before it is called. On this early exit `wheels` is not filled here.
  if (!c.wheelFront || !c.wheelBack || !c.AxleFront || !c.AxleBack || !myRigidbody) {
    // A bike without its wheels or body cannot ride: say where, and leave it standing.
    engine::log::error(game_object().path() +
                       ": BikeControl needs a Rigidbody and bikeWheels.wheels "
                       "(wheelFront, wheelBack, AxleFront, AxleBack); the bike is switched off");
    set_enabled(false);
    return;
  }
  // Only a bike that can ride becomes the one the on-screen controls drive.
  if (!instance) instance = this;
  // The order of the two pushes is a rule: index 0 is the front wheel, which steers and is not
  // driven, and index 1 the rear, which is driven and has a steering limit of 0. `wheels` is also
  // a reflected field, so it is emptied first to keep those indices right.
  wheels.clear();
  wheels.push_back(
      SetWheelComponent(c.wheelFront.get(), c.AxleFront.get(), false, bikeSetting.maxSteerAngle));
  wheels.push_back(SetWheelComponent(c.wheelBack.get(), c.AxleBack.get(), true, 0.0f));

  // Puts both colliders on the bike's centre line, keeping height and distance along the bike. A
  // wheel model set slightly to one side would otherwise carry its load off centre.
  for (WheelComponent& w : wheels) {
    engine::Transform& t = w.collider->transform();
    const engine::Vec3 p = t.local_position();
    t.set_local_position({0.0f, p.y, p.z});
  }
  for (WheelComponent& w : wheels) {
    engine::WheelCollider& wc = *w.collider;
    wc.suspension_distance = bikeWheels.setting.Distance;
    wc.suspension_spring.spring = bikeSetting.springs;
    wc.suspension_spring.damper = bikeSetting.dampers;
    wc.radius = bikeWheels.setting.Radius;
    wc.mass = bikeWheels.setting.Weight;
    wc.forward_friction.asymptote_value = kForwardAsymptoteValue;
    wc.forward_friction.extremum_slip = kForwardExtremumSlip;
    wc.forward_friction.asymptote_slip = kForwardAsymptoteSlip;
    wc.forward_friction.stiffness = bikeSetting.stiffness;
    wc.sideways_friction.asymptote_value = kSidewaysAsymptoteValue;
    wc.sideways_friction.extremum_slip = kSidewaysExtremumSlip;
    wc.sideways_friction.asymptote_slip = kSidewaysAsymptoteSlip;
    wc.sideways_friction.stiffness = bikeSetting.stiffness;
  }
}

// The collider gets an object of its own under the bike because `wheel_pass` spins the visible
// wheel, and a collider on that object would spin with it. The holder takes the wheel's position
// but the bike's rotation, so a turned wheel model does not tilt the suspension. `startPos` is the
// axle's rest position, the middle of the travel that `wheel_pass` allows.
WheelComponent BikeControl::SetWheelComponent(engine::Transform* wheel, engine::Transform* axle,
                                              bool drive, float maxSteer) {
  WheelComponent w;
  engine::GameObject* holder = engine::GameObject::create(wheel->name() + "WheelCollider");
  holder->transform().set_parent(&transform(), false);
  holder->transform().set_position_and_rotation(wheel->position(), transform().rotation());
  w.collider = holder->add_component<engine::WheelCollider>();
  w.drive = drive;
  w.wheel = wheel;
  w.axle = axle;
  w.maxSteer = maxSteer;
  w.startPos = axle->local_position();
  return w;
}

// --- physics step ---

void BikeControl::fixed_update() {
  engine::Rigidbody* body = myRigidbody.get();
  if (!body || wheels.size() < 2 || !wheels[0].collider || !wheels[1].collider) return;
  const float dt = engine::Time::delta_time();

  speed = bike::speed_of(engine::magnitude(body->velocity()));
  // The centre of mass is written in each step, not just when `crash` changes, because
  // `wheel_pass` replaces it while both wheels are off the ground.
  if (crash) {
    if (body->constraints() != engine::RigidbodyConstraints::none)
      body->set_constraints(engine::RigidbodyConstraints::none);
    body->set_center_of_mass(engine::Vec3{0.0f});
  } else {
    if (body->constraints() != engine::RigidbodyConstraints::freeze_rotation_z)
      body->set_constraints(engine::RigidbodyConstraints::freeze_rotation_z);
    body->set_center_of_mass(bikeSetting.shiftCentre);
    hold_roll(*body);
  }

  read_controls();
  update_brake_lights();
  automatic_gearbox();
  apply_reverse_latch();
  // Needs this step's `accel`, so it follows the controls, and comes before the wheel passes,
  // whose brake stage reads it.
  wantedRPM = bike::next_wanted_rpm(wantedRPM, accel);
  // The wheel passes add to this sum and `update_engine_revs` uses it up, so it must be cleared
  // before the first pass.
  feedback_sum_ = 0.0f;
  feedback_count_ = 0;
  // Front before rear matters: both passes write `grounded`, and the value that remains has to be
  // the rear wheel's.
  wheel_pass(0, dt);
  wheel_pass(1, dt);
  update_engine_revs();
  drive_wheels();
  engine_sound();
  wheels_touch_bounds();
}

void BikeControl::read_controls() {
  if (!activeControl) {
    // Steering drops to zero at once here, without the smoothing used below, and the on-screen
    // brake and boost flags are cleared too.
    accel = 0.0f;
    steer = 0.0f;
    shift = false;
    brake = false;
    return;
  }
  RideInputs in;
  in.touch = controlMode == ControlMode::touch;
  if (in.touch) {
    in.steer = steerAmount;
    // The forward pedal wins when both are pressed: 0.6 forward with −1 back gives 0.6.
    in.accel = accelFwd != 0.0f ? accelFwd : accelBack;
    in.brake = brake;
    in.shift = shift;
  } else {
    in.steer = engine::Input::get_axis("Horizontal");
    in.accel = engine::Input::get_axis("Vertical");
    in.brake = engine::Input::get_button("Jump");
    in.shift = engine::Input::get_button("boost");  // the shift keys unless the player rebound it
  }
  // A run being recorded notes what the rules read; a replay gives back what they read then.
  if (RunTap* tap = run_tap()) tap->bike_inputs(in);
  // Tests `in.touch` and not `controlMode`, so what the tap left in `in` decides which branch
  // runs.
  if (in.touch) {
    accel = in.accel;
    steer = engine::move_towards(steer, in.steer, bike::kTouchSteerRate);
    brake = in.brake;
    shift = in.shift;
    return;
  }
  accel = 0.0f;
  shift = false;
  brake = false;
  if (crash) {
    steer = 0.0f;
    return;
  }
  steer = engine::move_towards(steer, in.steer, bike::kKeyboardSteerRate);
  accel = in.accel;
  brake = in.brake;
  shift = in.shift;
}

void BikeControl::update_brake_lights() {
  for (const auto& handle : bikeLights.brakeLights)
    if (engine::Light* light = handle.get())
      light->intensity = bike::brake_light_intensity(light->intensity, accel, speed);
}

void BikeControl::wheel_pass(int index, float dt) {
  WheelComponent& w = wheels[size_t(index)];
  engine::WheelCollider& wc = *w.collider;
  const bool front = index == 0;

  if (w.drive) {
    feedback_sum_ += bike::engine_feedback(NeutralGear, brake, currentGear, accel,
                                           bikeSetting.idleRPM, wc.rpm());
    feedback_count_ += 1;
  }

  // A crashed bike rolls on its visible wheels' colliders instead of the suspension.
  if (wc.enabled() == crash) wc.set_enabled(!crash);
  if (engine::Collider* loose = visible_wheel_collider(w); loose && loose->enabled() != crash)
    loose->set_enabled(crash);

  const bike::BrakeResult b = bike::brake_stage(
      slip, wantedRPM, brake, accel, speed, bikeSetting.slipBrake, bikeSetting.brakePower, front);
  // Rolling stores the wheel's drawn angle and braking puts it back in each step, so the spin does
  // not build up while the wheel is held. `w_rotate` is one value shared by both wheels. Any other
  // action leaves brake torque and angle as they were.
  if (b.action == bike::BrakeAction::roll) {
    wc.brake_torque = b.brake_torque;
    w_rotate = w.rotation;
  } else if (b.action == bike::BrakeAction::brake) {
    wc.brake_torque = b.brake_torque;
    w.rotation = w_rotate;
  }

  if (!front) {
    // `slip` divides the rear wheel's grip: a stiffness of 2 with a slip of 1.6 leaves 1.25. The
    // front wheel keeps the stiffness set in `awake`.
    wc.forward_friction.stiffness = bikeSetting.stiffness / slip;
    wc.sideways_friction.stiffness = bikeSetting.stiffness / slip;
  }

  boost_pass(dt);

  // One rpm is 6 degrees a second, so 300 rpm over a step of 0.02 s turns the wheel by 36 degrees;
  // the angle is wrapped at 360.
  w.rotation = engine::repeat(w.rotation + dt * wc.rpm() * 360.0f / 60.0f, 360.0f);
  if (engine::Transform* wheel = w.wheel.get())
    wheel->set_local_rotation(engine::euler(w.rotation, 0.0f, 0.0f));

  engine::Transform* axle = w.axle.get();
  const engine::Vec3 axle_position = axle ? axle->local_position() : engine::Vec3{0.0f};
  float axle_y = axle_position.y;
  const float travel = bikeWheels.setting.Distance;

  engine::WheelHit hit;
  // While the visible body shows a wheelie, the front wheel is treated as off the ground even if
  // its collider still touches: no surface effects, and the axle hangs at full travel.
  const bool touching = wc.get_ground_hit(hit) && (!front || Wheelie == 0.0f);
  engine::Rigidbody& body = *myRigidbody;
  if (touching) {
    surface_effects(index, hit, dt);
    if (engine::Transform* wheel = w.wheel.get()) {
      // `d` is the height of the wheel's centre over the contact point along the bike's up axis.
      // The axle moves by the difference to the radius so that the tyre just meets the ground: a
      // height of 0.40 with a radius of 0.35 lowers it by 0.05, within the travel either side of
      // `startPos`.
      const float d = glm::dot(wheel->position() - hit.point, transform().up());
      axle_y =
          engine::clamp(axle_y - (d - wc.radius), w.startPos.y - travel, w.startPos.y + travel);
    }
    body.set_angular_drag(crash ? bike::kCrashAngularDrag : bike::kGroundAngularDrag);
    grounded = true;
  } else {
    grounded = false;
    if (engine::GameObject* effect = Particle[size_t(index)].get())
      if (auto* emitter = effect->get_component_in_children<engine::ParticleSystem>(true))
        emitter->emission_enabled = false;
    axle_y = w.startPos.y - travel;
    // Asks the colliders, not `touching`, so a front wheel lifted only for show does not count as
    // flight. In flight both wheel passes arrive here, so the push is added twice a step. The
    // centre of mass is set first because the push is placed relative to it.
    if (!wheels[0].collider->is_grounded() && !wheels[1].collider->is_grounded()) {
      body.set_center_of_mass(bike::kAirCentreOfMass);
      body.set_angular_drag(bike::kAirAngularDrag);
      // The push acts below the centre of mass, along the body's own down axis, so that it
      // also swings the bike level in flight, the way a rider levels it for the landing.
      body.add_force_at_position(
          {0.0f, bike::kAirDownForce, 0.0f},
          body.world_center_of_mass() - transform().up() * bike::kAirPushBelow,
          engine::ForceMode::force);
    }
  }
  if (axle) axle->set_local_position({axle_position.x, axle_y, axle_position.z});
}

// Runs once in each wheel pass, so twice in a physics step, and the rates act twice as well: at a
// step of 0.02 s a blend rate of 10 closes 20% of the gap per call, 36% per step.
void BikeControl::boost_pass(float dt) {
  bike::BoostState s{powerShift, shifmotor, shifting};
  const bool firing = bike::boost_pass(s, shift, currentGear, speed, dt);
  powerShift = s.powerShift;
  shifmotor = s.shifmotor;
  shifting = s.shifting;

  engine::AudioSource* nitro = bikeSounds.nitro.get();
  float emitter_target = 0.0f;
  if (firing) {
    if (nitro) {
      nitro->set_volume(engine::lerp(nitro->volume(), 1.0f, dt * kNitroFadeIn));
      if (!nitro->is_playing()) nitro->play();
    }
    // Reads the reserve after the rules have updated it. Once it is empty, a boost still firing
    // keeps its sound but falls back to `bikePower` and lets the exhaust fade.
    curTorque = powerShift > 0.0f ? bikeSetting.shiftPower : bikeSetting.bikePower;
    emitter_target = powerShift > 0.0f ? bike::kBoostEmission : 0.0f;
  } else {
    if (nitro) {
      // A steady move reaches exactly 0, which a lerp might not, and the test below relies on that
      // to stop the source. From full volume, at two calls a step, the fade takes about a quarter
      // of a second.
      nitro->set_volume(engine::move_towards(nitro->volume(), 0.0f, dt * kNitroFadeOut));
      if (nitro->volume() == 0.0f && nitro->is_playing()) nitro->stop();
    }
    curTorque = bikeSetting.bikePower;
  }
  for (const auto& handle : {bikeParticles.shiftParticle1, bikeParticles.shiftParticle2})
    if (engine::ParticleSystem* p = handle.get())
      p->rate_over_time = engine::lerp(p->rate_over_time, emitter_target, dt * kBoostEmitterBlend);
}

void BikeControl::update_engine_revs() {
  const auto& gears = bikeSetting.gears;
  // A gear outside the table gives a ratio of 0, and so no drive torque, instead of reading past
  // its end.
  const float ratio =
      currentGear >= 0 && size_t(currentGear) < gears.size() ? gears[size_t(currentGear)] : 0.0f;
  // The revolutions are brought up to date first, so the efficiency belongs to this step. With a
  // torque factor of 100, a ratio of 3 and an efficiency of 0.9 the drive torque is 270.
  motorRPM = bike::next_motor_rpm(motorRPM, feedback_sum_, feedback_count_, ratio);
  const float e = bike::efficiency(efficiencyTable, efficiencyTableStep, motorRPM);
  drive_torque_ = curTorque * ratio * e;
}

void BikeControl::drive_wheels() {
  // Once a step: the wheelie control keeps state from one step to the next.
  const float share = wheelie_drive_share();
  for (WheelComponent& w : wheels) {
    engine::WheelCollider& wc = *w.collider;
    if (w.drive) {
      bike::DriveInput in;
      in.wheel_rpm = wc.rpm();
      in.wanted_rpm = wantedRPM;
      // This is the torque as last written to the wheel, with the previous step's wheelie share
      // already in it.
      in.previous_torque = wc.motor_torque;
      in.drive_torque = drive_torque_;
      in.speed = speed;
      in.accel = accel;
      in.brake = brake;
      in.neutral = NeutralGear;
      in.gear = currentGear;
      in.limit_forward = bikeSetting.LimitForwardSpeed;
      in.limit_backward = bikeSetting.LimitBackwardSpeed;
      const bike::DriveTorque t = bike::drive_torque(in);
      wc.motor_torque = t.motor_torque * share;
      // A negative value means no wish about the brake: the torque set by `wheel_pass` stays.
      if (t.brake_torque >= 0.0f) wc.brake_torque = t.brake_torque;
    }
    wc.steer_angle = bike::steer_angle(steer, w.maxSteer, speed, bikeSetting.maxSteerAngle);
  }
}

float BikeControl::wheelie_drive_share() {
  const bool front_down = wheels[0].collider->is_grounded();
  const bool rear_down = wheels[1].collider->is_grounded();
  // The previous step's contact must be read before `both_down_` is overwritten; it is what tells
  // a lift-off from a landing on the rear wheel.
  const bool both_were_down = both_down_;
  both_down_ = front_down && rear_down;
  // The height part of the forward direction is the sine of the pitch: 0.5 means 30 degrees nose
  // up. The clamp keeps a value rounded just past 1 from making `asin` return NaN.
  const float pitch =
      std::asin(engine::clamp(transform().forward().y, -1.0f, 1.0f)) * engine::kRad2Deg;
  if (crash || front_down) {
    on_rear_wheel_ = false;
    return 1.0f;
  }
  if (rear_down) {
    hop_steps_ = 0;
    // A wheelie is the front lifting off while the rear drives; a bike that lands on its rear
    // wheel first is coming down from a jump.
    if (both_were_down) {
      on_rear_wheel_ = true;
      // The pitch at lift-off stands for the slope of the ground. On a 10 degree climb a pitch of
      // 35 counts as 25 degrees of wheelie, so hills do not use up the limit.
      lift_pitch_ = pitch;
    }
  } else if (++hop_steps_ > bike::kWheelieHopSteps) {
    // A rear wheel that hops under a hard launch is still a wheelie; one that stays off is a jump.
    on_rear_wheel_ = false;
  }
  if (!on_rear_wheel_) return 1.0f;
  const float nose_up = pitch - lift_pitch_;
  return bike::wheelie_drive_share(nose_up, bikeSetting.wheelieLimit, bikeSetting.wheelieFade);
}

void BikeControl::engine_sound() {
  Pitch = bike::engine_pitch(motorRPM, bikeSetting.idleRPM, bikeSetting.shiftUpRPM);
  // Falls by a fixed 0.1 per physics step, so a hold of 1 lasts 10 steps and a hold of 2 lasts 20.
  // It runs before the check for missing sources, so the hold ends even on a bike without engine
  // sounds.
  shiftTime = engine::move_towards(shiftTime, 0.0f, 0.1f);
  engine::AudioSource* idle = bikeSounds.IdleEngine.get();
  engine::AudioSource* low = bikeSounds.LowEngine.get();
  engine::AudioSource* high = bikeSounds.HighEngine.get();
  if (!idle || !low || !high) return;
  const bike::EngineMix mix = bike::engine_mix({idle->volume(), low->volume(), high->volume()},
                                               Pitch, PitchDelay, shiftTime, currentGear, accel);
  idle->set_volume(mix.idle);
  low->set_volume(mix.low);
  high->set_volume(mix.high);
  // `PitchDelay` changes only together with the pitch of the sources, so it keeps the last pitch
  // applied while the mix asks for no change.
  if (mix.set_pitch) {
    high->pitch = Pitch;
    low->pitch = Pitch;
    PitchDelay = Pitch;
  }
}

// --- frame work ---

void BikeControl::update() {
  if (engine::Input::get_key_down("f3")) marker_toggled_ = !marker_toggled_;
  gear_keys();
  frame_pose(engine::Time::delta_time());
  ResetCar();
}

void BikeControl::frame_pose(float dtf) {
  // The handlebar angle comes first because the lean is worked out from it. Both are still updated
  // during a crash, before the early return below.
  steer2 = bike::handlebar_angle(steer2, steer, bikeSetting.maxSteerAngle, dtf);
  MotorRotation = bike::lean_angle(MotorRotation, steer2, bikeSetting.maxTurn, speed, dtf);
  if (engine::Transform* bar = bikeSetting.bikeSteer.get()) {
    // The bar shows the front collider's real steering angle, not `steer2`, which here serves the
    // lean.
    const float angle =
        wheels.empty() || !wheels[0].collider ? 0.0f : wheels[0].collider->steer_angle;
    bar->set_local_rotation(SteerRotation * engine::angle_axis(angle, {0.0f, 1.0f, 0.0f}));
  }
  engine::Transform* body_model = bikeSetting.MainBody.get();
  if (crash) {
    if (body_model) body_model->set_local_rotation(engine::kIdentity);
    Wheelie = 0.0f;
    return;
  }
  // The bike's own roll, read once: nothing below turns the bike before the body is asked to
  // (and at the top of its hierarchy its world and local angles are the same).
  const engine::Transform& t = transform();
  const float z = t.local_euler_angles().z;
  // Under a parent the local roll can differ from the world's, so the choice between upright and
  // upside down is made on the world angle, while the correction below is taken from the local
  // one.
  flipRotate = bike::flip_roll(t.parent() ? t.euler_angles().z : z);
  Wheelie = bike::next_wheelie(Wheelie, shifting, speed, bikeSetting.maxWheelie,
                               bikeSetting.speedWheelie, dtf);
  // The visible body hangs under a body that has not been righted yet, so it carries the roll
  // correction along with the lean. With a roll of 3, a target of 0 and a lean of −10 it turns by
  // −13, and −10 is what shows. A roll of 357 gives −357, the same turn as 3.
  deltaRotation1 = engine::euler(-Wheelie, 0.0f, MotorRotation + (flipRotate - z));
  deltaRotation2 = engine::euler(0.0f, 0.0f, flipRotate - z);
  if (engine::Rigidbody* body = myRigidbody.get())
    body->move_rotation(body->rotation() * deltaRotation2);
  if (body_model) body_model->set_local_rotation(deltaRotation1);
}

void BikeControl::hold_roll(engine::Rigidbody& body) {
  // The frame work above turns the body's roll to flipRotate at the next physics step; a slow
  // frame runs several steps, and each of them must see the roll held, or the bike's line
  // would depend on the frame rate.
  const float z = transform().local_euler_angles().z;
  // The exact comparison only saves a needless rotation. The correction is multiplied on the
  // right, so it turns the body about its own z axis.
  if (z == flipRotate) return;
  body.move_rotation(body.rotation() * engine::euler(0.0f, 0.0f, flipRotate - z));
}

}  // namespace game
