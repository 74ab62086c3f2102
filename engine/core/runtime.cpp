#include "engine/core/runtime.h"

#include "engine/core/install_paths.h"

#include <algorithm>
#include <cassert>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;

std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> r;
  return r;
}

// Unity-style cap on one frame's game time: a stall of seconds must not turn
// into a jump of seconds.
constexpr float kMaxFrameDelta = 1.0f / 3.0f;

std::vector<std::string> read_scene_list(const std::string& assets) {
  const std::string path = assets + "/build.json";
  std::ifstream in(path);
  if (!in) return {};
  try {
    nlohmann::json j = nlohmann::json::parse(in, nullptr, true, true);
    std::vector<std::string> out;
    for (const auto& s : j.at("scenes")) out.push_back(s.get<std::string>());
    return out;
  } catch (const std::exception& e) {
    log::error(path + ": the scene list cannot be read: " + e.what());
    return {};
  }
}
}  // namespace

void Runtime::register_reset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

Runtime& Runtime::current() {
  assert(g_current && "no runtime is running");
  return *g_current;
}
Runtime* Runtime::current_or_null() { return g_current; }

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
  assert(!g_current && "only one runtime runs at a time");
  g_current = this;
  assets_dir_ = options_.assets_dir.empty() ? default_assets_dir() : options_.assets_dir;
  detail::clock() = detail::Clock{};
  Assets::clear_cache();
  for (auto& r : resets()) r();
  world_ = std::make_unique<World>();
  world_->scene_list = read_scene_list(assets_dir_);
  world_->scenes_dir = assets_dir_ + "/scenes";
  world_->on_scene_unloading = [this] { each_system([&](System& s) { s.scene_unloading(); }); };
  world_->on_scene_loaded = [this] { each_system([&](System& s) { s.scene_loaded(); }); };
  if (!options_.start_scene.empty()) world_->request_load(options_.start_scene);
  if (!options_.start_scene.empty()) world_->process_destruction();
}

Runtime::~Runtime() {
  world_.reset();  // objects first: their components unregister from the systems
  while (!systems_.empty()) systems_.pop_back();
  Assets::clear_cache();
  g_current = nullptr;
}

// By index: a system may be made on first use inside another system's hook.
void Runtime::each_system(const std::function<void(System&)>& f) {
  for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].second);
}

void Runtime::add_system_impl(std::type_index type, std::unique_ptr<System> s) {
  systems_.emplace_back(type, std::move(s));
}

System* Runtime::find_system_impl(std::type_index type) const {
  for (const auto& [t, s] : systems_)
    if (t == type) return s.get();
  return nullptr;
}

void Runtime::post_message(std::string object_name, std::string method, std::string argument) {
  std::lock_guard lock(message_mutex_);
  messages_.push_back({std::move(object_name), std::move(method), std::move(argument)});
}

void Runtime::deliver_messages() {
  std::vector<PostedMessage> batch;
  {
    std::lock_guard lock(message_mutex_);
    batch.swap(messages_);
  }
  for (const PostedMessage& m : batch) {
    GameObject* target = GameObject::find(m.object);
    if (!target) {
      log::warning("Message '" + m.method + "' for '" + m.object +
                   "': no active object has that name");
      continue;
    }
    std::vector<Handle<Behaviour>> receivers;
    for (const auto& c : target->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) receivers.emplace_back(b);
    for (auto& b : receivers)
      if (b) b->on_message(m.method, m.argument);
  }
}

void Runtime::run_frames(int frames) {
  for (int i = 0; i < frames && !quit_requested_; ++i) step_frame();
}

void Runtime::step_frame(float real_dt) {
  detail::Clock& c = detail::clock();
  c.in_frame = true;
  real_dt = std::max(0.0f, real_dt);
  c.unscaled_delta_time = real_dt;
  c.unscaled_time += real_dt;
  const float scaled = std::min(real_dt, kMaxFrameDelta) * c.time_scale;
  c.delta_time = scaled;
  c.time += scaled;

  each_system([&](System& s) { s.begin_frame(); });
  deliver_messages();
  world_->run_pending_starts();

  // Physics steps catch up with game time; at time scale 0 there are none.
  const double fixed = c.fixed_delta_time;
  int steps = 0;
  while (c.fixed_time + fixed <= c.time + 1e-7 && steps < options_.max_fixed_steps_per_frame) {
    c.fixed_time += fixed;
    c.in_fixed_step = true;
    c.delta_time = c.fixed_delta_time;
    world_->fixed_updates();
    each_system([&](System& s) { s.fixed_step(c.fixed_delta_time); });
    c.in_fixed_step = false;
    ++steps;
    world_->run_pending_starts();
  }
  if (steps == options_.max_fixed_steps_per_frame && c.fixed_time + fixed <= c.time)
    c.fixed_time = c.time;  // give up the backlog: the game slows down rather than spirals
  c.delta_time = scaled;

  world_->run_pending_starts();
  world_->updates();
  world_->run_scheduler();
  each_system([&](System& s) { s.animate(scaled); });
  world_->late_updates();
  each_system([&](System& s) { s.render(); });
  each_system([&](System& s) { s.gui(); });
  each_system([&](System& s) { s.present(); });
  world_->process_destruction();
  each_system([&](System& s) { s.end_frame(); });
  ++c.frame_count;
  c.in_frame = false;
}

}  // namespace engine
