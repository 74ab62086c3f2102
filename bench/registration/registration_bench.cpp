// What grows with the size of a course or a script, measured where it used to be quadratic:
//   colliders_join_and_leave:  N box colliders created and registered with the physics world,
//                              then all destroyed; the goal for 100,000 is well under a second;
//   colliders_first_step:      the same with one physics step between, which puts them all
//                              into Bullet's broadphase (Bullet's own cost, for comparison);
//   long_script_frame:         one frame of a scripted-input playback of N events spread one
//                              per frame, measured in the middle of the script; it should not
//                              depend on N.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"

namespace {

constexpr float kStep = 0.02f;  // s, the fixed step

void colliders(benchmark::State& state, bool step) {
  engine::register_physics_components();
  const int count = int(state.range(0));
  for (auto _ : state) {
    engine::Runtime runtime;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::get();
    std::vector<engine::GameObject*> boxes;
    boxes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
      engine::GameObject* box = engine::GameObject::create("Box");
      box->transform().set_position({float(i % 300) * 2.0f, 0.0f, float(i / 300) * 2.0f});
      box->add_component<engine::BoxCollider>();
      boxes.push_back(box);
    }
    if (step) physics.fixed_step(kStep);
    benchmark::DoNotOptimize(physics.collider_count());
    for (engine::GameObject* box : boxes) engine::destroy(box);
    runtime.world().process_destruction();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
void colliders_join_and_leave(benchmark::State& state) { colliders(state, false); }
void colliders_first_step(benchmark::State& state) { colliders(state, true); }
BENCHMARK(colliders_join_and_leave)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(colliders_first_step)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void long_script_frame(benchmark::State& state) {
  const int64_t count = state.range(0);
  engine::Runtime runtime;
  engine::Input& input = runtime.system<engine::Input>();
  engine::InputScript script;
  for (int64_t i = 0; i < count; ++i) {
    engine::InputScriptEvent e;
    e.kind = engine::InputScriptEvent::Kind::key_tap;
    e.frame = i;
    e.name = "space";
    script.add(e);
  }
  input.play(std::move(script));
  runtime.run_frames(int(count / 2));
  for (auto _ : state) runtime.step_frame();
}
BENCHMARK(long_script_frame)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
