// The window on the offscreen video driver: events reach every listener, a
// quit request ends the loop, F11 toggles fullscreen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/platform/window.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Opens real windows of 64 by 48 pixels, puts made-up SDL events on the queue and checks how the
// window answers. Nothing happens at the push: events wait until poll_events(), which hands them
// to the listeners and returns false once a quit has come.
engine::WindowOptions small_hidden_window() {
  return testing_support::hidden_window_options(64, 48);
}

void push_key(SDL_Keycode key) {
  // Zeroed first, so the fields not set below read as 0. SDL copies the event into its queue, so a
  // local is enough.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

TEST(WindowTest, OpensAGl33ContextOfTheAskedSize) {
  engine::Window window(small_hidden_window());
  ASSERT_TRUE(window.is_open()) << window.error();
  EXPECT_EQ(window.drawable_width(), 64);
  EXPECT_EQ(window.drawable_height(), 48);
  EXPECT_NE(window.gl_description().find("OpenGL"), std::string::npos);
}

TEST(WindowTest, EventsReachListenersInOrderAndQuitEndsTheLoop) {
  engine::Window window(small_hidden_window());
  ASSERT_TRUE(window.is_open()) << window.error();
  std::vector<int> seen;
  window.add_event_listener([&](const SDL_Event& e) {
    // SDL can queue window events of its own, so only key presses are counted.
    if (e.type == SDL_KEYDOWN) seen.push_back(1);
  });
  int second = window.add_event_listener([&](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) seen.push_back(2);
  });
  push_key(SDLK_a);
  EXPECT_TRUE(window.poll_events());
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));

  // Only the second listener goes, so the next key adds a lone 1.
  window.remove_event_listener(second);
  push_key(SDLK_b);
  window.poll_events();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 1}));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window.poll_events());
  EXPECT_TRUE(window.quit_requested());
}

TEST(WindowTest, F11TogglesFullscreen) {
  engine::Window window(small_hidden_window());
  ASSERT_TRUE(window.is_open()) << window.error();
  EXPECT_FALSE(window.fullscreen());
  push_key(SDLK_F11);
  window.poll_events();
  EXPECT_TRUE(window.fullscreen());
  push_key(SDLK_F11);
  window.poll_events();
  EXPECT_FALSE(window.fullscreen());
}

TEST(WindowTest, CloseListenersRunWhileTheContextIsStillThere) {
  // Starts false, so a listener that never runs also fails the test. The inner block destroys the
  // window before the check.
  bool ran = false;
  {
    engine::Window window(small_hidden_window());
    ASSERT_TRUE(window.is_open()) << window.error();
    window.add_close_listener([&] { ran = SDL_GL_GetCurrentContext() == window.gl_context(); });
  }
  EXPECT_TRUE(ran);
}

}  // namespace
