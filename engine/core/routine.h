#pragma once
// Resumable routines as C++20 coroutines:
//
//   engine::Routine Fader::fade() {
//     for (int i = 0; i < 51; ++i) co_await engine::next_frame();
//     co_await engine::wait_seconds(1.5f);    // game time: stops at time scale 0
//     co_await engine::wait_realtime(3.0f);   // real time: runs on while paused
//   }
//   start_routine(fade());
//
// A routine is started by Behaviour::start_routine, which runs it at once up to
// its first wait; the scheduler resumes it after `update` on the frame its wait
// is over. A routine may also co_await another Routine, which then runs as its
// child and resumes the parent when done.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : uint8_t { none, frame, game_time, real_time, until, child };

struct RoutineWait {
  WaitKind kind = WaitKind::none;
  double until = 0.0;  // seconds of game or real time, by kind
  uint64_t child = 0;
  std::function<bool()> condition;
};

using RoutineId = uint64_t;

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return bool(handle_); }

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

// Resume on the next frame.
WaitAwaiter next_frame();
// Resume once `seconds` of game time have passed; 0 means the next frame.
WaitAwaiter wait_seconds(float seconds);
// Resume once `seconds` of real time have passed, whatever the time scale.
WaitAwaiter wait_realtime(float seconds);
// Resume on the first frame (after this one) where the condition holds.
WaitAwaiter wait_until(std::function<bool()> condition);

}  // namespace engine
