// Frame time of a course of 1,000 objects at 1280×720 on the offscreen video
// driver (Mesa's software renderer where there is no GPU), at quality 0 and 5,
// with and without static batching; and the start-up time to the first frame.
//
//   bench_render                       every case
//   bench_render --benchmark_filter=Frame
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/math/quaternion.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/register.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

engine::RuntimeOptions bench_options() {
  engine::RuntimeOptions o;
  o.headless = false;
  o.prefs_path = (std::filesystem::temp_directory_path() / "stuntbike-bench-prefs.json").string();
  return o;
}

std::unique_ptr<engine::Window> open_window() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::WindowOptions w;
  w.width = kWidth;
  w.height = kHeight;
  w.hidden = true;
  w.vsync = false;
  w.target_fps = 0;  // as fast as it goes: we measure, not pace
  return std::make_unique<engine::Window>(w);
}

// A course: a long ground strip lined with 1,000 props of every primitive,
// static like a level's scenery, a sun with shadows, a few lamps, dust.
void build_course() {
  using engine::Vec3;
  auto* cam = engine::GameObject::create("Main Camera");
  cam->set_tag("MainCamera");
  cam->transform().set_position({0.0f, 8.0f, -12.0f});
  cam->transform().set_euler_angles({18.0f, 0.0f, 0.0f});
  cam->add_component<engine::Camera>()->far_clip_plane = 400.0f;

  auto* sun = engine::GameObject::create("Sun");
  sun->transform().set_euler_angles({50.0f, -30.0f, 0.0f});
  auto* light = sun->add_component<engine::Light>();
  light->type = engine::LightType::directional;
  light->shadows = engine::LightShadows::soft;

  auto* settings = engine::GameObject::create("Render Settings");
  auto* rs = settings->add_component<engine::RenderSettings>();
  rs->fog = true;
  rs->fog_start = 60.0f;
  rs->fog_end = 350.0f;

  const char* meshes[] = {"box", "sphere", "wedge", "cylinder", "torus", "capsule"};
  auto ground = engine::GameObject::create("Ground");
  ground->set_static(true);
  ground->transform().set_position({0.0f, 0.0f, 120.0f});
  ground->transform().set_local_scale({4.0f, 1.0f, 28.0f});
  auto* gr = ground->add_component<engine::MeshRenderer>();
  gr->mesh = engine::Assets::load<engine::Mesh>("plane");
  gr->color = {0.45f, 0.55f, 0.35f, 1.0f};

  for (int i = 1; i < kObjects; ++i) {
    auto* o = engine::GameObject::create("Prop");
    o->set_static(true);
    const int row = i / 10, col = i % 10;
    o->transform().set_position({float(col) * 3.5f - 16.0f, 0.6f, float(row) * 2.5f});
    o->transform().set_euler_angles({0.0f, float(i * 37 % 360), 0.0f});
    o->transform().set_local_scale({1.0f, 0.6f + float(i % 4) * 0.3f, 1.0f});
    auto* r = o->add_component<engine::MeshRenderer>();
    r->mesh = engine::Assets::load<engine::Mesh>(meshes[i % 6]);
    r->color = {0.3f + 0.07f * float(i % 10), 0.3f + 0.05f * float(i % 13), 0.6f, 1.0f};
  }
  for (int i = 0; i < 4; ++i) {
    auto* lamp = engine::GameObject::create("Lamp");
    lamp->transform().set_position({0.0f, 1.5f, float(i) * 12.0f + 4.0f});
    auto* l = lamp->add_component<engine::Light>();
    l->type = engine::LightType::point;
    l->color = {1.0f, 0.3f, 0.2f, 1.0f};
    l->intensity = 4.0f;
    l->range = 8.0f;
  }
  auto* dust = engine::GameObject::create("Dust");
  dust->transform().set_position({0.0f, 0.5f, 6.0f});
  dust->transform().set_euler_angles({-90.0f, 0.0f, 0.0f});
  auto* ps = dust->add_component<engine::ParticleSystem>();
  ps->rate_over_time = 100.0f;
  ps->start_lifetime = 2.0f;
}

// args: quality level, static batching (0/1)
void BM_Frame(benchmark::State& state) {
  auto window = open_window();
  if (!window->is_open()) {
    state.SkipWithError("no window");
    return;
  }
  engine::register_render_components();
  engine::Runtime runtime(bench_options());
  auto& render = runtime.system<engine::RenderSystem>();
  render.attach_window(*window);
  render.set_quality_level(int(state.range(0)));
  render.set_static_batching(state.range(1) != 0);
  build_course();
  // Warm up: first uploads, batching, shader variants.
  for (int i = 0; i < 3; ++i) runtime.step_frame();
  render.finish_gpu();

  for (auto _ : state) {
    runtime.step_frame();
    render.finish_gpu();
  }
  const auto& s = render.stats();
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["triangles"] = s.triangles;
  state.counters["visible"] = s.visible_renderers;
  state.counters["batches"] = s.static_batches;
}
BENCHMARK(BM_Frame)
    ->ArgNames({"quality", "batching"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// From no window to the first finished frame of the course: SDL and GL
// start-up, shader compilation, mesh uploads, batching, one frame.
void BM_StartupToFirstFrame(benchmark::State& state) {
  engine::register_render_components();
  for (auto _ : state) {
    auto window = open_window();
    auto runtime = std::make_unique<engine::Runtime>(bench_options());
    auto& render = runtime->system<engine::RenderSystem>();
    render.attach_window(*window);
    render.set_quality_level(int(state.range(0)));
    build_course();
    runtime->step_frame();
    render.finish_gpu();
    state.PauseTiming();  // closing down is not start-up
    runtime.reset();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToFirstFrame)
    ->ArgName("quality")
    ->Arg(0)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
