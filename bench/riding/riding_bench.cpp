// The bike on the test course, headless.
//
//   BM_BikePhysicsStep  one physics step (every behaviour's fixed update, then the physics
//                       world) of a bike circling the dirt pad at full throttle with its dust
//                       and sounds running; `allocs_per_step` counts heap allocations after a
//                       warm-up of 5 s, which must stay 0.
//   BM_PlainBulletSameBodies  the floor: plain Bullet with the course's colliders and the
//                       bike's bodies, a sphere sweep per wheel and one world step.
//   BM_EnginePhysicsStepOnly  our physics step without the behaviours' fixed updates, to set
//                       beside that floor (goal: within 1.5 times).
//   BM_SteadyRideFrame  one whole frame of the same ride; `allocs_per_frame` counts its heap
//                       allocations, which must stay 0.
//   Each of these rides in cycles of 750 steps (frames, for the last) from the same start: the
//   course (and the floor's world) is made afresh, warmed up for 5 s and then measured, so every
//   cycle plays out exactly as the one before and a figure moves only when the code does.
//   BM_ScriptedRide60s  a whole 60 s ride of 3600 frames with scripted controls (launch, turns,
//                       boost, braking, the large kicker); `x_realtime` is 60 s over the time
//                       it took.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/register.h"
#include "engine/ui/ui_system.h"
#include "game/language/register.h"
#include "game/riding/bike_control.h"
#include "game/riding/register.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

// Counting replacements of the global allocation functions; kept out of line so the compiler
// sees matching pairs.
__attribute__((noinline)) void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Steps in one measured cycle (15 s of riding, well inside the course), and the warm-up before
// it (5 s: effects made, gears settled, the floor's bike on its springs).
constexpr long kCycleSteps = 750;
constexpr int kWarmUpFrames = 300;
constexpr int kWarmUpSteps = 250;

struct Course {
  std::unique_ptr<engine::Runtime> runtime;
  game::BikeControl* bike = nullptr;

  Course() {
    engine::RuntimeOptions options;
    options.headless = true;
    options.assets_dir = STUNTBIKE_ASSETS;
    options.prefs_path =
        (std::filesystem::temp_directory_path() / "bench-riding-prefs.json").string();
    runtime = std::make_unique<engine::Runtime>(options);
    engine::register_engine_components();  // what the bike is made of
    game::register_language_components();
    game::register_riding_components();
    runtime->system<engine::ui::UiSystem>().set_headless_screen_size(1280, 720);
    engine::load_scene_file(runtime->assets_dir() + "/scenes/test_course.json");
    bike = game::BikeControl::instance.get();
  }
  void place(engine::Vec3 p) {
    bike->transform().set_position_and_rotation(p, engine::kIdentity);
    bike->myRigidbody->set_velocity(engine::Vec3{0.0f});
  }
  // The steady ride the benchmarks measure: full throttle round a wide circle on the pad.
  void start_circling() {
    back_to_the_circle();
    engine::Input::set_axis_override("Vertical", 1.0f);
    engine::Input::set_axis_override("Horizontal", 0.4f);
    runtime->run_frames(kWarmUpFrames);
  }
  void back_to_the_circle() { place({-45.0f, 0.9f, 40.0f}); }
  // One physics step as the runtime runs it in a steady ride, with the clock advanced by the
  // step: at 50 frames a second and above each step is the only one of its frame, so the frame
  // count moves on with it (behaviours that look once a frame, such as the rider's crash probe,
  // look again in a step only when a slow frame runs several).
  void physics_step() {
    engine::detail::Clock& c = engine::detail::clock();
    ++c.frame_count;
    c.time += c.fixed_delta_time;
    c.fixed_time += c.fixed_delta_time;
    c.in_fixed_step = true;
    c.delta_time = c.fixed_delta_time;
    runtime->world().fixed_updates();
    engine::PhysicsWorld::get().fixed_step(c.fixed_delta_time);
    c.in_fixed_step = false;
  }
};

// A course made afresh with its bike warmed up on the circle: the start of every cycle. The old
// one goes first, as only one runtime runs at a time.
void start_cycle(std::unique_ptr<Course>& course) {
  course.reset();
  course = std::make_unique<Course>();
  if (course->bike) course->start_circling();
}

// The first cycle's course; false, with the benchmark skipped, if the course has no bike.
bool first_cycle(benchmark::State& state, std::unique_ptr<Course>& course) {
  start_cycle(course);
  if (course->bike) return true;
  state.SkipWithError("the test course has no bike");
  return false;
}

// Runs `step` once per benchmark iteration, starting a fresh cycle (outside the timing and the
// allocation count) every kCycleSteps.
template <class Step, class Restart>
long run_cycles(benchmark::State& state, Step step, Restart restart) {
  long steps = 0;
  allocations = 0;
  counting = true;
  for (auto _ : state) {
    step();
    if (++steps % kCycleSteps == 0) {
      state.PauseTiming();
      counting = false;
      restart();
      counting = true;
      state.ResumeTiming();
    }
  }
  counting = false;
  return steps;
}

void BM_BikePhysicsStep(benchmark::State& state) {
  std::unique_ptr<Course> course;
  if (!first_cycle(state, course)) return;
  const long steps = run_cycles(
      state, [&] { course->physics_step(); }, [&] { start_cycle(course); });
  state.counters["allocs_per_step"] = double(allocations.load()) / double(steps);
  state.counters["speed"] = course->bike->speed;
  state.counters["y"] = course->bike->transform().position().y;
}
BENCHMARK(BM_BikePhysicsStep);

// The floor for BM_BikePhysicsStep: plain Bullet with the same bodies. The test course's
// colliders become Bullet's own static objects (same shapes, sizes and poses), the bike one
// rigid body of the same mass and shapes, and each wheel one sphere sweep down its suspension
// with a spring force where it lands, then one world step of the same 0.02 s. What it leaves
// out is ours: the behaviours, the tyre friction solve, contact events, the transforms.
struct PlainBullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTriangleMesh>> meshes;
  std::unique_ptr<btRigidBody> bike;
  struct Wheel {
    btVector3 mount;  // in the bike's frame
    float radius, travel;
  };
  std::vector<Wheel> wheels;
  btSphereShape probe{0.35f};

  static btVector3 bt(engine::Vec3 v) { return {v.x, v.y, v.z}; }
  static btTransform pose(const engine::Transform& t, engine::Vec3 center) {
    const engine::Quat q = t.rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), bt(t.transform_point(center)));
  }

  // The collider's shape at its object's scale, or null for kinds the course does not use.
  btCollisionShape* shape_of(const engine::Collider& c) {
    const engine::Vec3 s = glm::abs(c.transform().lossy_scale());
    std::unique_ptr<btCollisionShape> shape;
    if (auto* box = engine::component_cast<engine::BoxCollider>(&c)) {
      shape = std::make_unique<btBoxShape>(bt(box->size() * s * 0.5f));
    } else if (auto* sphere = engine::component_cast<engine::SphereCollider>(&c)) {
      shape = std::make_unique<btSphereShape>(sphere->radius() * std::max({s.x, s.y, s.z}));
    } else if (auto* capsule = engine::component_cast<engine::CapsuleCollider>(&c)) {
      const float r = capsule->radius() * std::max(s.x, s.z);
      shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, capsule->height() * s.y - 2 * r));
    } else if (auto* mesh = engine::component_cast<engine::MeshCollider>(&c)) {
      auto tm = std::make_unique<btTriangleMesh>();
      const auto& v = mesh->vertices();
      const auto& t = mesh->triangles();
      for (size_t i = 0; i + 2 < t.size(); i += 3)
        tm->addTriangle(bt(v[t[i]] * s), bt(v[t[i + 1]] * s), bt(v[t[i + 2]] * s));
      shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
      meshes.push_back(std::move(tm));
    }
    if (!shape) return nullptr;
    shapes.push_back(std::move(shape));
    return shapes.back().get();
  }

  explicit PlainBullet(game::BikeControl& b) {
    world.setGravity({0, -9.81f, 0});
    engine::GameObject& bike_object = b.game_object();
    auto* compound = new btCompoundShape();
    shapes.emplace_back(compound);
    const btTransform bike_pose = pose(bike_object.transform(), engine::Vec3{0.0f});
    for (const auto& o : engine::current_world()->objects()) {
      if (!o->active_in_hierarchy()) continue;
      for (engine::Collider* c : o->get_components<engine::Collider>()) {
        if (!c->enabled()) continue;
        const bool on_bike =
            o->transform().is_child_of(bike_object.transform()) || o.get() == &bike_object;
        if (auto* w = engine::component_cast<engine::WheelCollider>(c)) {
          if (on_bike)
            wheels.push_back({bike_pose.invXform(bt(w->transform().transform_point(w->center()))),
                              w->radius, w->suspension_distance});
          continue;
        }
        if (c->is_trigger()) continue;
        btCollisionShape* shape = shape_of(*c);
        if (!shape) continue;
        if (on_bike) {
          compound->addChildShape(bike_pose.inverse() * pose(c->transform(), c->center()), shape);
          continue;
        }
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shape);
        obj->setWorldTransform(pose(c->transform(), c->center()));
        world.addCollisionObject(obj.get());
        objects.push_back(std::move(obj));
      }
    }
    const float mass = b.myRigidbody->mass();
    btVector3 inertia;
    compound->calculateLocalInertia(mass, inertia);
    bike = std::make_unique<btRigidBody>(mass, nullptr, compound, inertia);
    bike->setWorldTransform(bike_pose);
    bike->setDamping(0.02f, 0.5f);
    bike->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(bike.get());
  }
  ~PlainBullet() {
    world.removeRigidBody(bike.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  void step() {
    const btTransform& t = bike->getWorldTransform();
    const float wheel_mass = bike->getMass() / float(std::max<size_t>(wheels.size(), 1));
    for (const Wheel& w : wheels) {
      const btVector3 from = t * w.mount;
      const btVector3 to = from - btVector3(0, w.travel + w.radius, 0);
      btCollisionWorld::ClosestConvexResultCallback hit(from, to);
      probe.setUnscaledRadius(w.radius);
      world.convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), hit);
      if (!hit.hasHit()) continue;
      // A spring that holds its share of the bike, and drive along the bike's forward.
      const float compression = 1.0f - float(hit.m_closestHitFraction);
      const btVector3 up = hit.m_hitNormalWorld;
      const btVector3 forward = t.getBasis().getColumn(2);
      bike->applyForce(up * (compression * 2.0f * wheel_mass * 9.81f) + forward * 4000.0f,
                       from - t.getOrigin());
    }
    world.stepSimulation(0.02f, 0);
  }
};

void BM_PlainBulletSameBodies(benchmark::State& state) {
  Course course;
  if (!course.bike) {
    state.SkipWithError("the test course has no bike");
    return;
  }
  course.back_to_the_circle();
  course.runtime->run_frames(1);
  // The course stands still while the floor runs, so each fresh world starts from the same
  // bodies in the same places.
  std::unique_ptr<PlainBullet> plain;
  auto restart = [&] {
    plain.reset();
    plain = std::make_unique<PlainBullet>(*course.bike);
    for (int i = 0; i < kWarmUpSteps; ++i) plain->step();
  };
  restart();
  const long steps = run_cycles(
      state, [&] { plain->step(); }, restart);
  state.counters["allocs_per_step"] = double(allocations.load()) / double(steps);
  state.counters["statics"] = double(plain->objects.size());
  state.counters["wheels"] = double(plain->wheels.size());
}
BENCHMARK(BM_PlainBulletSameBodies);

// Our physics step alone (the world, the wheels, contact events), without the behaviours'
// fixed updates: what compares with the plain Bullet floor.
void BM_EnginePhysicsStepOnly(benchmark::State& state) {
  std::unique_ptr<Course> course;
  if (!first_cycle(state, course)) return;
  run_cycles(
      state,
      [] { engine::PhysicsWorld::get().fixed_step(engine::detail::clock().fixed_delta_time); },
      [&] { start_cycle(course); });
}
BENCHMARK(BM_EnginePhysicsStepOnly);

// A whole frame of a steady ride (input, every behaviour, physics, effects, sound, interface),
// headless; `allocs_per_frame` counts heap allocations after a warm-up of 5 s, which must stay 0.
void BM_SteadyRideFrame(benchmark::State& state) {
  std::unique_ptr<Course> course;
  if (!first_cycle(state, course)) return;
  const long frames = run_cycles(
      state, [&] { course->runtime->step_frame(); }, [&] { start_cycle(course); });
  state.counters["allocs_per_frame"] = double(allocations.load()) / double(frames);
}
BENCHMARK(BM_SteadyRideFrame);

void BM_ScriptedRide60s(benchmark::State& state) {
  double seconds = 0.0;
  long rides = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto course = std::make_unique<Course>();
    course->place({56.0f, 0.9f, 0.0f});  // the kicker lane
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 3600; ++frame) {
      const float t = float(frame) / 60.0f;
      engine::Input::set_axis_override("Vertical", t < 40.0f ? 1.0f : (t < 46.0f ? -1.0f : 0.5f));
      engine::Input::set_axis_override("Horizontal", t > 30.0f && t < 40.0f ? 0.5f : 0.0f);
      if (frame == 600) engine::Input::press_key("left shift");
      if (frame == 900) engine::Input::release_key("left shift");
      course->runtime->step_frame();
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ++rides;
    state.PauseTiming();
    course.reset();  // torn down outside the timing
    state.ResumeTiming();
  }
  state.counters["x_realtime"] = 60.0 * double(rides) / seconds;
}
BENCHMARK(BM_ScriptedRide60s)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
