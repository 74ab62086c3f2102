// The bike on the test course, headless.
//
//   BM_BikePhysicsStep  one physics step (every behaviour's fixed update, then the physics
//                       world) of a bike circling the dirt pad at full throttle with its dust
//                       and sounds running; `allocs_per_step` counts heap allocations after a
//                       warm-up of 5 s, which must stay 0.
//   BM_SteadyRideFrame  one whole frame of the same ride; `allocs_per_frame` counts its heap
//                       allocations, which must stay 0.
//   BM_ScriptedRide60s  a whole 60 s ride of 3600 frames with scripted controls (launch, turns,
//                       boost, braking, the large kicker); `x_realtime` is 60 s over the time
//                       it took.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_system.h"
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
    game::register_riding_components();  // and every module the bike is made of
    runtime->system<engine::ui::UiSystem>().set_headless_screen_size(1280, 720);
    engine::load_scene_file(runtime->assets_dir() + "/scenes/test_course.json");
    bike = game::BikeControl::instance.get();
  }
  void place(engine::Vec3 p) {
    bike->transform().set_position_and_rotation(p, engine::kIdentity);
    bike->myRigidbody->set_velocity(engine::Vec3{0.0f});
  }
  // One physics step as the runtime runs it, with the clock advanced by the step.
  void physics_step() {
    engine::detail::Clock& c = engine::detail::clock();
    c.time += c.fixed_delta_time;
    c.fixed_time += c.fixed_delta_time;
    c.in_fixed_step = true;
    c.delta_time = c.fixed_delta_time;
    runtime->world().fixed_updates();
    engine::PhysicsWorld::get().fixed_step(c.fixed_delta_time);
    c.in_fixed_step = false;
  }
};

void BM_BikePhysicsStep(benchmark::State& state) {
  Course course;
  if (!course.bike) {
    state.SkipWithError("the test course has no bike");
    return;
  }
  course.place({-45.0f, 0.9f, 40.0f});
  engine::Input::set_axis_override("Vertical", 1.0f);
  engine::Input::set_axis_override("Horizontal", 0.4f);
  course.runtime->run_frames(300);  // 5 s: effects made, gears settled
  long steps = 0;
  allocations = 0;
  counting = true;
  for (auto _ : state) {
    course.physics_step();
    // Every 15 s back to the start of the circle, so the bike never leaves the course.
    if (++steps % 750 == 0) {
      state.PauseTiming();
      counting = false;
      course.place({-45.0f, 0.9f, 40.0f});
      course.runtime->run_frames(60);
      counting = true;
      state.ResumeTiming();
    }
  }
  counting = false;
  state.counters["allocs_per_step"] = double(allocations.load()) / double(steps);
  state.counters["speed"] = course.bike->speed;
  state.counters["y"] = course.bike->transform().position().y;
}
BENCHMARK(BM_BikePhysicsStep);

// A whole frame of a steady ride (input, every behaviour, physics, effects, sound, interface),
// headless; `allocs_per_frame` counts heap allocations after a warm-up of 5 s.
void BM_SteadyRideFrame(benchmark::State& state) {
  Course course;
  if (!course.bike) {
    state.SkipWithError("the test course has no bike");
    return;
  }
  course.place({-45.0f, 0.9f, 40.0f});
  engine::Input::set_axis_override("Vertical", 1.0f);
  engine::Input::set_axis_override("Horizontal", 0.4f);
  course.runtime->run_frames(300);
  long frames = 0;
  allocations = 0;
  counting = true;
  for (auto _ : state) {
    course.runtime->step_frame();
    if (++frames % 750 == 0) {
      state.PauseTiming();
      counting = false;
      course.place({-45.0f, 0.9f, 40.0f});
      course.runtime->run_frames(60);
      counting = true;
      state.ResumeTiming();
    }
  }
  counting = false;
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
