// The wheel model: suspension sweeps, then the suspension solved as implicit
// springs, then brake, tyre and spin solved together as clamped impulses. The
// wheels of one body are solved together so that they share the load as the
// body's geometry says.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/detail/wheel_solver.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr int kSuspensionIterations = 8;
constexpr int kFrictionIterations = 8;
// Slips are measured against at least this speed (m/s), so that a wheel
// starting from rest does not see huge ratios.
constexpr float kSlipSpeedFloor = 1.0f;
// Below this contact speed (m/s), with no motor torque, the tyre holds.
constexpr float kHoldSpeed = 0.5f;
// Share of a bottomed-out suspension's overshoot removed per step.
constexpr float kBottomOutCorrection = 0.2f;
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * kPi);

Vec3 ground_point_velocity(const PhysicsWorld::Impl::WheelWork& k, Vec3 p) {
  return k.ground_dyn ? k.ground_dyn->point_velocity(p) : Vec3{0.0f};
}
float ground_inverse_mass(const PhysicsWorld::Impl::WheelWork& k, Vec3 p, Vec3 dir) {
  return k.ground_dyn ? k.ground_dyn->inverse_mass_along(p, dir) : 0.0f;
}
void push(BodyDynamics& body, PhysicsWorld::Impl::WheelWork& k, Vec3 impulse, Vec3 at,
          Vec3 ground_at) {
  body.apply_impulse(impulse, at);
  if (k.ground_dyn) k.ground_dyn->apply_impulse(-impulse, ground_at);
}

}  // namespace

void PhysicsWorld::solve_wheels(Rigidbody& rb, float dt) {
  BodyState& s = *rb.state_;
  auto& work = impl_->wheel_work;
  work.clear();
  BodyDynamics& body = s.dyn;
  const bool pushes = !s.kinematic_mode && s.body->isActive();
  const Pose object = object_pose(s.body->getCenterOfMassTransform(), s.com);

  // Where each tyre meets the ground.
  for (WheelCollider* w : s.wheels) {
    Impl::WheelWork k;
    k.wheel = w;
    const ColliderState& cs = *w->state_;
    k.mount = object * cs.local;
    k.up = k.mount.rotation * Vec3{0.0f, 1.0f, 0.0f};
    k.forward = angle_axis(w->steer_angle, k.up) * (k.mount.rotation * Vec3{0.0f, 0.0f, 1.0f});
    const float r = std::max(w->radius, 0.001f);
    const float travel = std::max(w->suspension_distance, 0.0f);
    k.inertia = std::max(0.5f * w->mass * r * r, 1e-4f);
    k.spin = w->rpm_ / kRadPerSecToRpm;
    k.travel = travel;
    // The ball starts one radius above the mount, so a bottomed-out wheel
    // still finds the ground it is pressed into.
    const Vec3 from = k.mount.position + k.up * r;
    const Vec3 to = k.mount.position - k.up * travel;
    float fraction = 1.0f;
    if (cs.shape && wheel_sweep(static_cast<const btConvexShape&>(*cs.shape), from, to, &rb,
                                k.ground, k.point, k.normal, fraction)) {
      k.contact = true;
      k.travel = fraction * (travel + r) - r;
      if (Rigidbody* g = k.ground->attached_rigidbody(); g && g->state_ && g->state_->registered) {
        k.ground_dyn = &g->state_->dyn;
        if (!g->state_->kinematic_mode && !g->state_->body->isActive()) {
          g->state_->body->activate(true);  // pressed on: awake from the next step
          k.ground_dyn = nullptr;
        }
      }
    }
    k.center = k.mount.position - k.up * std::clamp(k.travel, 0.0f, travel);
    work.push_back(k);
  }

  // Suspension: all springs of the body together, so the load splits by geometry.
  if (pushes) {
    for (Impl::WheelWork& k : work)
      if (k.contact)
        k.up_inverse_mass =
            body.inverse_mass_along(k.center, k.up) + ground_inverse_mass(k, k.point, k.up);
    for (int it = 0; it < kSuspensionIterations; ++it) {
      for (Impl::WheelWork& k : work) {
        if (!k.contact) continue;
        const WheelCollider& w = *k.wheel;
        const float travel = std::max(w.suspension_distance, 0.0f);
        const float compression = travel - k.travel;
        const float rest =  // compression (m) at which the spring pushes nothing
            (1.0f - std::clamp(w.suspension_spring.target_position, 0.0f, 1.0f)) * travel;
        const float inv = k.up_inverse_mass;
        if (inv <= 0.0f) continue;
        auto rate = [&] {
          return -glm::dot(body.point_velocity(k.center) - ground_point_velocity(k, k.point), k.up);
        };
        const float delta =
            spring_impulse_step(k.spring_impulse, compression - rest, rate(),
                                std::max(0.0f, w.suspension_spring.spring),
                                std::max(0.0f, w.suspension_spring.damper), inv, dt);
        push(body, k, k.up * delta, k.center, k.point);
        if (compression > travel) {
          // Past the end of the travel the wheel is a hard stop.
          const float wanted = -kBottomOutCorrection * (compression - travel) / dt;
          const float before = k.stop_impulse;
          k.stop_impulse = std::max(0.0f, k.stop_impulse + (rate() - wanted) / inv);
          push(body, k, k.up * (k.stop_impulse - before), k.center, k.point);
        }
      }
    }
  }

  // Tyres: limits from the slips as they stand, then brake, grip and spin
  // solved together within those limits.
  for (Impl::WheelWork& k : work) {
    const WheelCollider& w = *k.wheel;
    k.spin += w.motor_torque * dt / k.inertia;
    k.spin /= 1.0f + std::max(0.0f, w.wheel_damping_rate) * dt / k.inertia;
    k.brake_limit = std::max(0.0f, w.brake_torque) * dt;
    if (!k.contact) continue;
    const Vec3 n = k.normal;
    Vec3 f = k.forward - n * glm::dot(k.forward, n);
    if (glm::dot(f, f) < 1e-8f) continue;
    k.forward_dir = glm::normalize(f);
    k.sideways_dir = glm::cross(n, k.forward_dir);
    k.forward_inverse_mass = body.inverse_mass_along(k.point, k.forward_dir) +
                             ground_inverse_mass(k, k.point, k.forward_dir);
    k.sideways_inverse_mass = body.inverse_mass_along(k.point, k.sideways_dir) +
                              ground_inverse_mass(k, k.point, k.sideways_dir);
    const float r = std::max(w.radius, 0.001f);
    const Vec3 v = body.point_velocity(k.point) - ground_point_velocity(k, k.point);
    const float along = glm::dot(v, k.forward_dir), across = glm::dot(v, k.sideways_dir);
    k.forward_slip = forward_slip(along, k.spin * r, kSlipSpeedFloor);
    k.sideways_slip = sideways_slip(across, along, kSlipSpeedFloor);
    const float speed = std::sqrt(along * along + across * across);
    const bool driven = w.motor_torque != 0.0f;
    const float load = (k.spring_impulse + k.stop_impulse) / dt;
    k.forward_limit =
        grip_coefficient(w.forward_friction, k.forward_slip, speed, driven, kHoldSpeed) * load * dt;
    k.sideways_limit =
        grip_coefficient(w.sideways_friction, k.sideways_slip, speed, driven, kHoldSpeed) * load *
        dt;
  }
  for (int it = 0; it < kFrictionIterations; ++it) {
    for (Impl::WheelWork& k : work) {
      const WheelCollider& w = *k.wheel;
      const bool rolling = k.contact && pushes && k.forward_dir != Vec3{0.0f};
      if (!rolling) {
        // In the air only the brake acts on the spin.
        if (k.brake_limit > 0.0f)
          k.spin +=
              clamp_accumulated(k.brake_impulse, -k.spin * k.inertia, k.brake_limit) / k.inertia;
        continue;
      }
      const float r = std::max(w.radius, 0.001f);
      const Vec3 p = k.point;
      {
        const Vec3 v = body.point_velocity(p) - ground_point_velocity(k, p);
        const float inv = k.forward_inverse_mass;
        const DriveImpulses d =
            solve_drive_line(glm::dot(v, k.forward_dir), k.spin, r, k.inertia, inv, k.forward_limit,
                             k.brake_limit, k.forward_impulse, k.brake_impulse);
        push(body, k, -k.forward_dir * d.tyre, p, p);
        k.spin += (d.brake + d.tyre * r) / k.inertia;
      }
      {
        const Vec3 v = body.point_velocity(p) - ground_point_velocity(k, p);
        const float inv = k.sideways_inverse_mass;
        if (inv <= 0.0f) continue;
        const float delta = clamp_accumulated(k.sideways_impulse, glm::dot(v, k.sideways_dir) / inv,
                                              k.sideways_limit);
        push(body, k, -k.sideways_dir * delta, p, p);
      }
    }
  }

  for (Impl::WheelWork& k : work) {
    WheelCollider& w = *k.wheel;
    w.rpm_ = k.spin * kRadPerSecToRpm;
    w.spin_angle_ = repeat(w.spin_angle_ + k.spin * dt * kRad2Deg, 360.0f);
    w.travel_ = std::clamp(k.travel, 0.0f, std::max(w.suspension_distance, 0.0f));
    w.grounded_ = k.contact;
    if (!k.contact) continue;
    WheelHit& h = w.hit_;
    h.point = k.point;
    h.normal = k.normal;
    h.forward_dir = k.forward_dir;
    h.sideways_dir = k.sideways_dir;
    h.force = pushes ? (k.spring_impulse + k.stop_impulse) / dt : 0.0f;
    h.forward_slip = k.forward_slip;
    h.sideways_slip = k.sideways_slip;
    h.collider = Handle<Collider>(k.ground);
  }
}

// ---------------------------------------------------------------- WheelCollider

bool WheelCollider::get_ground_hit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::get_world_pose(Vec3& position, Quat& rotation) const {
  const Transform& t = transform();
  const Vec3 up = t.up();
  position = t.transform_point(center_) - up * travel_;
  rotation = t.rotation() * angle_axis(steer_angle, Vec3{0.0f, 1.0f, 0.0f}) *
             angle_axis(spin_angle_, Vec3{1.0f, 0.0f, 0.0f});
}

}  // namespace engine
