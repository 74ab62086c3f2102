// Cost of one physics step, and how many heap allocations it makes once the
// scene has settled (the goal is none):
//   bike_on_course:  one bike, driven and steered the way the bike's own step
//                    does it, on a course of 200 static boxes;
//   dynamic_boxes:   100 dynamic boxes in stacks of two, kept awake, each in
//                    contact with the ground or the box below.
// Counters: allocs/step counts operator new, bullet_allocs/step Bullet's own
// allocator, both over the timed steps only.
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<size_t> g_news{0};
std::atomic<size_t> g_bullet_allocs{0};

void* counted(size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* counted_aligned(size_t n, std::align_val_t a) {
  if (g_counting.load(std::memory_order_relaxed)) g_news.fetch_add(1, std::memory_order_relaxed);
  const size_t al = size_t(a);
  if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}

void* bullet_alloc(size_t n) {
  if (g_counting.load(std::memory_order_relaxed))
    g_bullet_allocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
void bullet_free(void* p) { std::free(p); }
// Before main: Bullet must hand out and take back memory through one allocator.
const bool g_bullet_hooked = [] {
  btAlignedAllocSetCustom(bullet_alloc, bullet_free);
  return true;
}();

constexpr float kStep = 0.02f;  // s

struct Bike {
  engine::Rigidbody* body;
  engine::WheelCollider* front;
  engine::WheelCollider* rear;
};

engine::WheelCollider* add_wheel(engine::GameObject* bike, const char* name, float z) {
  engine::GameObject* o = engine::GameObject::create(name);
  o->transform().set_parent(&bike->transform(), false);
  o->transform().set_local_position({0.0f, 0.0f, z});
  auto* w = o->add_component<engine::WheelCollider>();
  w->radius = 0.3f;
  w->mass = 20.0f;
  w->suspension_distance = 0.2f;
  w->suspension_spring.spring = 35000.0f;
  w->suspension_spring.damper = 4000.0f;
  return w;
}

Bike make_bike() {
  engine::GameObject* bike = engine::GameObject::create("Bike");
  bike->transform().set_position({0.0f, 0.8f, 2.0f});
  auto* body = bike->add_component<engine::Rigidbody>();
  body->set_mass(150.0f);
  bike->add_component<engine::BoxCollider>()->set_size({0.3f, 0.3f, 1.2f});
  bike->get_component<engine::BoxCollider>()->set_center({0.0f, 0.35f, 0.0f});
  return {body, add_wheel(bike, "Front", 0.7f), add_wheel(bike, "Rear", -0.7f)};
}

// What the bike's own physics step writes every step.
void drive(Bike& b, int step) {
  b.body->set_constraints(engine::RigidbodyConstraints::freeze_rotation_z);
  b.body->set_center_of_mass({0.0f, -0.2f, 0.0f});
  b.rear->motor_torque = 40.0f;
  b.rear->brake_torque = 0.0f;
  b.front->steer_angle = 2.0f * std::sin(float(step) * 0.05f);  // a gentle weave
  engine::WheelHit hit;
  const bool front = b.front->get_ground_hit(hit);
  const bool rear = b.rear->get_ground_hit(hit);
  b.body->set_angular_drag(front || rear ? 10.0f : 1.0f);
  if (!front && !rear) b.body->add_force({0.0f, -10000.0f, 0.0f});
  b.rear->sideways_friction.stiffness = 1.0f;
  b.rear->forward_friction.stiffness = 1.0f;
}

template <class Step>
void measure(benchmark::State& state, Step&& one_step) {
  size_t news = 0, bullet = 0;
  for (auto _ : state) {
    g_news = 0;
    g_bullet_allocs = 0;
    g_counting = true;
    one_step();
    g_counting = false;
    news += g_news;
    bullet += g_bullet_allocs;
  }
  state.counters["allocs/step"] = benchmark::Counter(double(news) / double(state.iterations()));
  state.counters["bullet_allocs/step"] =
      benchmark::Counter(double(bullet) / double(state.iterations()));
}

void bike_on_course(benchmark::State& state) {
  engine::register_physics_components();
  engine::Runtime runtime;
  // A road of 200 tiles along +z, every fourth one tilted a little, so the
  // wheels keep finding new boxes under them.
  for (int i = 0; i < 200; ++i) {
    engine::GameObject* tile = engine::GameObject::create("Tile");
    tile->set_static(true);
    tile->transform().set_position({0.0f, -0.25f, float(i) * 2.0f});
    if (i % 4 == 3) tile->transform().set_rotation(engine::euler(1.5f, 0.0f, 0.0f));
    tile->add_component<engine::BoxCollider>()->set_size({8.0f, 0.5f, 2.05f});
  }
  Bike bike = make_bike();
  engine::PhysicsWorld& physics = engine::PhysicsWorld::get();
  int step = 0, respawns = 0;
  for (; step < 200; ++step) {  // settle and get rolling
    drive(bike, step);
    physics.fixed_step(kStep);
  }
  measure(state, [&] {
    drive(bike, step++);
    physics.fixed_step(kStep);
    // Back to the start before the end of the road or off its side (a
    // teleport, as a respawn does).
    const engine::Vec3 p = bike.body->position();
    if (p.z > 380.0f || std::fabs(p.x) > 3.5f || p.y < -1.0f) {
      bike.body->transform().set_position({0.0f, 0.6f, 2.0f});
      bike.body->transform().set_rotation(engine::kIdentity);
      bike.body->set_velocity(engine::Vec3{0.0f});
      bike.body->set_angular_velocity(engine::Vec3{0.0f});
      ++respawns;
    }
  });
  state.counters["respawns"] = double(respawns);
}
BENCHMARK(bike_on_course)->Unit(benchmark::kMicrosecond);

void dynamic_boxes(benchmark::State& state) {
  engine::register_physics_components();
  engine::Runtime runtime;
  engine::GameObject* ground = engine::GameObject::create("Ground");
  ground->transform().set_position({0.0f, -0.5f, 0.0f});
  ground->add_component<engine::BoxCollider>()->set_size({100.0f, 1.0f, 100.0f});
  std::vector<engine::Rigidbody*> boxes;
  for (int i = 0; i < 100; ++i) {
    engine::GameObject* box = engine::GameObject::create("Box");
    // Fifty stacks of two, 10 cm apart.
    box->transform().set_position(
        {float(i % 10) * 1.1f, 0.5f + float(i / 50) * 1.0f, float(i / 10 % 5) * 1.1f});
    boxes.push_back(box->add_component<engine::Rigidbody>());
    box->add_component<engine::BoxCollider>();
  }
  engine::PhysicsWorld& physics = engine::PhysicsWorld::get();
  for (int i = 0; i < 300; ++i) {  // settle, and let Bullet grow its pools
    for (engine::Rigidbody* b : boxes) b->wake_up();
    physics.fixed_step(kStep);
  }
  measure(state, [&] {
    for (engine::Rigidbody* b : boxes) b->wake_up();
    physics.fixed_step(kStep);
  });
  state.counters["contact_pairs"] = double(physics.contact_pair_count());
}
BENCHMARK(dynamic_boxes)->Unit(benchmark::kMicrosecond);

}  // namespace

void* operator new(size_t n) { return counted(n); }
void* operator new[](size_t n) { return counted(n); }
void* operator new(size_t n, std::align_val_t a) { return counted_aligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return counted_aligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
