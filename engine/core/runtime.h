#pragma once
// The runtime owns the objects of every loaded scene, the clock, the scheduler
// and the engine's systems, and runs frames in a fixed order. One runtime is
// current at a time; tests make a fresh one per case, which resets every
// registered static to its initial value.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/system.h"

namespace engine {

class World;

struct RuntimeOptions {
  bool headless = true;
  float frame_dt = 1.0f / 60.0f;  // seconds per frame when stepping without a real clock
  std::string assets_dir;         // empty: the build's assets folder
  std::string prefs_path;         // empty: $XDG_DATA_HOME/stuntbike/prefs.json
  std::string start_scene;        // loaded before the first frame; empty: none
  // Physics steps one frame may run at most; a long stall then slows the game
  // down instead of freezing it in catch-up steps.
  int max_fixed_steps_per_frame = 8;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& current();
  static Runtime* current_or_null();

  const RuntimeOptions& options() const { return options_; }
  bool headless() const { return options_.headless; }

  // One frame of `real_dt` seconds of real time.
  void step_frame(float real_dt);
  void step_frame() { step_frame(options_.frame_dt); }
  void run_frames(int frames);
  // Draws the world as it stands again, without advancing the clock or any object, after
  // sampling input so that the interface still answers (a paused replay).
  void redraw_frame();

  // The system of type T, made on first use.
  template <class T>
  T& system() {
    if (T* s = find_system<T>()) return *s;
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    add_system_impl(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }
  template <class T>
  T* find_system() const {
    return static_cast<T*>(find_system_impl(std::type_index(typeid(T))));
  }
  template <class T>
  T& add_system(std::unique_ptr<T> s) {
    T& ref = *s;
    add_system_impl(std::type_index(typeid(T)), std::move(s));
    return ref;
  }

  // Messages sent by object name from outside the main thread (the host's
  // "RewardSuccess"); delivered at the start of the next frame to every
  // behaviour on the first active object with that name.
  void post_message(std::string object_name, std::string method, std::string argument = {});

  void request_quit() { quit_requested_ = true; }
  // Asked for by the game, or by a quit signal.
  bool quit_requested() const { return quit_requested_ || quit_signal() != 0; }
  // Called from a signal handler: only notes the signal; the run ends at the next frame.
  static void note_quit_signal(int signal) noexcept;
  // The quit signal received, or 0.
  static int quit_signal() noexcept;

  World& world() { return *world_; }
  const std::string& assets_dir() const { return assets_dir_; }

  // Statics of game classes register a reset here; every new runtime runs them
  // all before its first frame.
  static void register_reset(std::function<void()> reset);

 private:
  void add_system_impl(std::type_index type, std::unique_ptr<System> s);
  System* find_system_impl(std::type_index type) const;
  void deliver_messages();
  void each_system(const std::function<void(System&)>& f);

  struct PostedMessage {
    std::string object, method, argument;
  };

  RuntimeOptions options_;
  std::string assets_dir_;
  std::unique_ptr<World> world_;
  std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems_;
  std::mutex message_mutex_;
  std::vector<PostedMessage> messages_;
  bool quit_requested_ = false;
};

// Registers a reset at static-initialisation time: ENGINE_STATIC_RESET(reset_game_manager_statics);
struct StaticReset {
  explicit StaticReset(std::function<void()> reset) { Runtime::register_reset(std::move(reset)); }
};

}  // namespace engine
