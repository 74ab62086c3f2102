/*
 * Sets up the one running game and drives its frames. The constructor resets shared state, makes
 * the world, reads the scene list and asks for the start scene; step_frame then takes world and
 * systems through their phases in a fixed order. Systems are called in the order they were added
 * and destroyed in reverse. Posted messages gather under a lock until a frame delivers them.
 */
#include "engine/core/runtime.h"

#include "engine/core/install_paths.h"

#include <algorithm>
#include <csignal>

#include <nlohmann/json.hpp>

#include "engine/core/assert.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Cleared last in the destructor, so components and systems can still reach the runtime while they
// are torn down.
Runtime* g_current = nullptr;

// A static inside the function is built on first use, so other files may register resets from
// their own static initialisers, whatever order those run in.
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> r;
  return r;
}

// A missing file gives an empty list without a log line; an unreadable or malformed one also logs
// an error. Neither stops the runtime from starting.
std::vector<std::string> read_scene_list(const std::string& assets) {
  const std::string path = assets + "/build.json";
  std::string text, error;
  bool missing = false;
  if (!read_regular_file(path, text, error, &missing)) {
    if (!missing) log::error(error + ": the scene list cannot be read");
    return {};
  }
  nlohmann::json j;
  if (!parse_json_text(text, path, j, error)) {
    log::error(error);
    return {};
  }
  const auto scenes = j.is_object() ? j.find("scenes") : j.end();
  // Tested left to right, so scenes is dereferenced only once it is known to point at an element.
  if (!j.is_object() || scenes == j.end() || !scenes->is_array()) {
    log::error(path + ": the scene list needs a \"scenes\" array of names");
    return {};
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < scenes->size(); ++i) {
    const nlohmann::json& s = (*scenes)[i];
    if (s.is_string()) {
      out.push_back(s.get<std::string>());
    } else {
      // Keep the place: positions in the list are part of the game's contract.
      log::error(path + ": scenes[" + std::to_string(i) + "] is not a scene name");
      // ["a", 5, "b"] becomes "a", "", "b", and "b" stays at index 2.
      out.emplace_back();
    }
  }
  return out;
}
}  // namespace

namespace {
// Zero means no signal yet. A signal handler may write this type, so it can store the number and
// leave the reaction to ordinary code.
volatile std::sig_atomic_t g_quit_signal = 0;
}  // namespace

void Runtime::note_quit_signal(int signal) noexcept { g_quit_signal = signal; }
int Runtime::quit_signal() noexcept { return int(g_quit_signal); }

void Runtime::register_reset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

Runtime& Runtime::current() {
  ENGINE_ASSERT(g_current, "Runtime::current() called with no runtime running");
  return *g_current;
}
Runtime* Runtime::current_or_null() { return g_current; }

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
  ENGINE_ASSERT(!g_current, "a second runtime made while one runs: only one runs at a time");
  g_current = this;
  assets_dir_ = options_.assets_dir.empty() ? default_assets_dir() : options_.assets_dir;
  // The clock, asset cache and registered statics are reset before the world is made, so that its
  // objects do not start on values left by an earlier runtime.
  detail::clock() = detail::Clock{};
  Assets::clear_cache();
  for (auto& r : resets()) r();
  world_ = std::make_unique<World>();
  world_->scene_list = read_scene_list(assets_dir_);
  world_->scenes_dir = assets_dir_ + "/scenes";
  // The systems are looked up when the hook fires, so those added after construction are told as
  // well.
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
  ENGINE_ASSERT(!find_system_impl(type), "a system of this type is already running");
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
    // Swapped out under the lock and delivered after its release, so a receiver may itself post a
    // message; that one waits for the next delivery.
    batch.swap(messages_);
  }
  for (const PostedMessage& m : batch) {
    GameObject* target = GameObject::find(m.object);
    if (!target) {
      log::warning("Message '" + m.method + "' for '" + m.object +
                   "': no active object has that name");
      continue;
    }
    // Gathered as handles first, because on_message may add or destroy components. The component
    // list is not being walked by then, and a destroyed receiver tests false and is passed over.
    std::vector<Handle<Behaviour>> receivers;
    for (const auto& c : target->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) receivers.emplace_back(b);
    for (auto& b : receivers)
      if (b) b->on_message(m.method, m.argument);
  }
}

void Runtime::run_frames(int frames) {
  // A quit requested during a frame lets that frame finish and stops the loop before the next.
  for (int i = 0; i < frames && !quit_requested_; ++i) step_frame();
}

// Draws again without advancing the game: the clock, messages, updates and destruction are left
// out.
void Runtime::redraw_frame() {
  each_system([&](System& s) { s.begin_frame(); });
  each_system([&](System& s) { s.render(); });
  each_system([&](System& s) { s.gui(); });
  each_system([&](System& s) { s.present(); });
}

void Runtime::step_frame(float real_dt) {
  detail::Clock& c = detail::clock();
  c.begin_frame(real_dt);
  // Kept from before the fixed steps, each of which hands it back to the clock on leaving;
  // animation uses the same value.
  const float scaled = c.delta_time;

  each_system([&](System& s) { s.begin_frame(); });
  deliver_messages();
  world_->run_pending_starts();

  // Physics steps catch up with game time; at time scale 0 there are none.
  int steps = 0;
  while (c.fixed_step_due() && steps < options_.max_fixed_steps_per_frame) {
    c.enter_fixed_step();
    world_->fixed_updates();
    each_system([&](System& s) { s.fixed_step(c.fixed_delta_time); });
    c.leave_fixed_step(scaled);
    ++steps;
    world_->run_pending_starts();
  }
  // With a limit of 5 and eight steps due, five run and the backlog is dropped, so one slow frame
  // does not load the next with ever more steps. This also happens when exactly five were due.
  if (steps == options_.max_fixed_steps_per_frame) c.drop_fixed_backlog();

  world_->run_pending_starts();
  world_->updates();
  world_->run_scheduler();
  each_system([&](System& s) { s.animate(scaled); });
  world_->late_updates();
  each_system([&](System& s) { s.render(); });
  each_system([&](System& s) { s.gui(); });
  each_system([&](System& s) { s.present(); });
  // Placed after present, so that objects marked for destruction during the updates last through
  // this frame's drawing.
  world_->process_destruction();
  each_system([&](System& s) { s.end_frame(); });
  c.end_frame();
}

}  // namespace engine
