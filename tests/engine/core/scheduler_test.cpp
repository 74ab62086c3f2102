// Time, fixed steps, delayed calls and routines.
#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/support/runtime_fixture.h"

namespace {

using namespace engine;
using testing_support::RuntimeTest;

struct Steps : Behaviour {
  int fixed = 0;
  void fixed_update() override { ++fixed; }
};

using Scheduler = RuntimeTest;

TEST_F(Scheduler, FixedStepsFollowScaledTime) {
  auto* s = GameObject::create("s")->add_component<Steps>();
  step(60);  // one second of 1/60 s frames
  // One second holds 50 physics steps of 0.02 s, fewer than the 60 frames, so some frames run
  // none.
  EXPECT_EQ(s->fixed, 50);
  Time::set_time_scale(0.0f);
  step(60);
  EXPECT_EQ(s->fixed, 50) << "no physics steps while paused";
  Time::set_time_scale(0.2f);
  step(60);
  // Sixty frames at a scale of 0.2 are 0.2 s of game time, which is 10 steps on top of the 50.
  EXPECT_EQ(s->fixed, 60) << "slow motion: a fifth of the steps";
  // A long stall runs a bounded number of catch-up steps.
  Time::set_time_scale(1.0f);
  const int before = s->fixed;
  // Five seconds would call for 250 steps of 0.02 s. Without the cap, a slow frame would cause
  // still more work in the next one.
  runtime->step_frame(5.0f);
  EXPECT_LE(s->fixed - before, runtime->options().max_fixed_steps_per_frame);
}

struct Counter : Behaviour {
  float value = 0.0f;
  int frames = 0;
  int64_t reached_on = -1;
  // Chooses who starts the routine: start() on the first frame, or the test itself by calling
  // start_routine.
  bool autostart = false;
  void start() override {
    if (autostart) start_routine(count());
  }
  Routine count() {
    // Adds 0.4 a frame until it reaches 20; single precision needs the 51st step.
    for (;;) {
      value += 0.4f;
      ++frames;
      if (value >= 20.0f) {
        reached_on = Time::frame_count();
        co_return;
      }
      // Even a wait of zero gives up the rest of the frame. Without it the loop would reach 20
      // within a single step.
      co_await wait_seconds(0.0f);
    }
  }
};

TEST_F(Scheduler, ZeroDelayRoutineStepsOncePerFrame) {
  auto* c = GameObject::create("c")->add_component<Counter>();
  c->autostart = true;
  step();
  EXPECT_EQ(c->frames, 1) << "the first step runs on the frame that starts the routine";
  step(100);
  // Far more frames have passed than the routine needed, so a count of 51 also shows that it ended
  // at its co_return.
  EXPECT_EQ(c->frames, 51);
  EXPECT_EQ(c->reached_on, 50) << "started on frame 0, so the 51st step is on frame 50";
}

struct Waiter : Behaviour {
  bool game_done = false, real_done = false, invoked = false;
  Routine game_wait() {
    co_await wait_seconds(1.0f);
    game_done = true;
  }
  Routine real_wait() {
    co_await wait_realtime(1.0f);
    real_done = true;
  }
};

TEST_F(Scheduler, PauseStopsGameTimeButNotRealTime) {
  auto* w = GameObject::create("w")->add_component<Waiter>();
  w->start_routine(w->game_wait());
  w->start_routine(w->real_wait());
  w->invoke("late", 1.0f, [w] { w->invoked = true; });
  // Set before any frame has run, so the game-time waits start with their full second left.
  Time::set_time_scale(0.0f);
  // Two real seconds, twice what the realtime wait needs.
  step(120);
  EXPECT_FALSE(w->game_done);
  EXPECT_FALSE(w->invoked);
  EXPECT_TRUE(w->real_done);
  Time::set_time_scale(1.0f);
  // One frame more than a second, so rounding in the summed frame times cannot leave the waits
  // just short.
  step(61);
  EXPECT_TRUE(w->game_done);
  EXPECT_TRUE(w->invoked);
}

TEST_F(Scheduler, DelayedCallsRepeatCancelAndSurviveStoppedRoutines) {
  auto* w = GameObject::create("w")->add_component<Waiter>();
  int ticks = 0, single = 0;
  w->invoke_repeating("tick", 0.5f, 0.25f, [&] { ++ticks; });
  w->invoke("once", 0.1f, [&] { ++single; });
  // Delayed calls are kept apart from routines, so both calls made above must outlive this.
  w->stop_all_routines();
  EXPECT_TRUE(w->is_invoking("tick"));
  step(60);  // 1 s: calls at 0.5, 0.75, 1.0
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(single, 1);
  // A single call is forgotten once it has fired, while the repeating one stays until it is
  // cancelled.
  EXPECT_FALSE(w->is_invoking("once"));
  w->cancel_invoke("tick");
  step(60);
  EXPECT_EQ(ticks, 3);
}

TEST_F(Scheduler, DeactivationEndsRoutinesButDisablingDoesNot) {
  auto* c = GameObject::create("c")->add_component<Counter>();
  c->start_routine(c->count());
  c->set_enabled(false);
  step(2);
  // start_routine runs the first step at once, and the two frames add two more, although the
  // component is disabled.
  EXPECT_EQ(c->frames, 3);
  c->game_object().set_active(false);
  // Activating the object again does not bring the routine back: the count stays at 3 over the
  // next five frames.
  c->game_object().set_active(true);
  step(5);
  EXPECT_EQ(c->frames, 3);
}

struct Nested : Behaviour {
  std::vector<std::string> trail;
  Routine child() {
    trail.push_back("child 1");
    co_await next_frame();
    trail.push_back("child 2");
  }
  Routine parent() {
    trail.push_back("parent 1");
    // The parent is suspended until the child has finished, then goes on in the same frame, so
    // "child 2" and "parent 2" arrive in one step.
    co_await child();
    trail.push_back("parent 2");
  }
};

TEST_F(Scheduler, AwaitedRoutineRunsAsAChild) {
  auto* n = GameObject::create("n")->add_component<Nested>();
  n->start_routine(n->parent());
  EXPECT_EQ(n->trail, (std::vector<std::string>{"parent 1", "child 1"}));
  step();
  EXPECT_EQ(n->trail, (std::vector<std::string>{"parent 1", "child 1", "child 2", "parent 2"}));
}

TEST_F(Scheduler, DestroyingTheOwnerDropsItsCallsAndRoutines) {
  auto* w = GameObject::create("w")->add_component<Waiter>();
  bool fired = false;
  w->invoke("x", 0.1f, [&] { fired = true; });
  w->start_routine(w->game_wait());
  destroy(&w->game_object());
  // Two seconds run past both the call due at 0.1 s and the routine's wait of one second.
  step(120);
  EXPECT_FALSE(fired);
}

}  // namespace

namespace {

// Counts the frames of routines that are still alive.
struct Alive {
  int* count;
  explicit Alive(int* c) : count(c) { ++*count; }
  ~Alive() { --*count; }
};

struct Forever : engine::Behaviour {
  int* alive = nullptr;
  engine::Routine spin() {
    // Lives in the coroutine's own frame, so its destructor runs when that frame is freed, even
    // though the loop never ends.
    Alive guard(alive);
    for (;;) co_await engine::next_frame();
  }
  engine::Routine stop_myself() {
    Alive guard(alive);
    // The routine is still executing here, so its frame cannot be freed yet. That happens once it
    // suspends at the co_await below and control returns.
    stop_all_routines();
    co_await engine::next_frame();
  }
};

TEST_F(Scheduler, StoppedAndUnfinishedRoutinesAreFreed) {
  int alive = 0;
  auto* f = engine::GameObject::create("f")->add_component<Forever>();
  // Must be set before a routine starts, because the first step runs at once and the guard writes
  // through this pointer.
  f->alive = &alive;
  f->start_routine(f->spin());
  f->start_routine(f->spin());
  EXPECT_EQ(alive, 2);
  f->stop_all_routines();
  EXPECT_EQ(alive, 0) << "stopping frees the routines at once, before their owner can go";
  f->start_routine(f->stop_myself());
  EXPECT_EQ(alive, 0) << "a routine that stops itself is freed when its step returns";
  f->start_routine(f->spin());
  step(3);
  EXPECT_EQ(alive, 1);
  // Ends the runtime while the local count still exists. Left to the fixture's TearDown, the guard
  // would write to the count after this function had returned.
  stop();  // the runtime ends with the routine still waiting
  EXPECT_EQ(alive, 0);
}

}  // namespace
