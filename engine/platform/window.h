#pragma once
// The game's desktop window: SDL2 with an OpenGL 3.3 core context (functions
// resolved by libepoxy). With SDL_VIDEODRIVER=offscreen the same code gets a
// real context on the software renderer and no X server is needed. A headless
// run makes no Window at all, and the renderer then draws nothing.
//
// The app's loop owns the window: each frame it calls poll_events() (which
// hands every SDL event to the registered listeners, input first), steps the
// runtime (whose render system draws and calls swap()), and stops when
// poll_events() reports quit.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title = "stuntbike";
  int width = 1280;  // pixels (screen points where the display scales)
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;
  bool hidden = false;  // tests and benchmarks that only read pixels back
  bool vsync = true;    // wait for the display's refresh where the driver offers it
  // Frames per second that swap() holds by sleeping when vsync cannot (no
  // vsync, or a display faster than this); 0 runs as fast as it can.
  int target_fps = 60;
};

class Window {
 public:
  using EventListener = std::function<void(const SDL_Event&)>;

  // Opens the window and makes its context current. On failure is_open() is
  // false, error() says why (also on the log), and every call is a no-op.
  explicit Window(WindowOptions options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool is_open() const { return window_ != nullptr && context_ != nullptr; }
  const std::string& error() const { return error_; }

  // Listeners see every event in the order they were added; the id removes one.
  int add_event_listener(EventListener listener);
  void remove_event_listener(int id);

  // Called at the start of the window's destruction, while its GL context is
  // still current, so that users of the context can free their GL objects.
  int add_close_listener(std::function<void()> listener);
  void remove_close_listener(int id);

  // Drains SDL's queue: F11 toggles fullscreen, a close request sets quit,
  // and every event goes to the listeners. Returns false once quit was asked.
  bool poll_events();
  bool quit_requested() const { return quit_requested_; }
  void request_quit() { quit_requested_ = true; }

  // Shows the frame, then sleeps as needed to hold target_fps.
  void swap();

  // Size of the GL framebuffer in pixels (differs from the window size on
  // high-density displays).
  int drawable_width() const;
  int drawable_height() const;
  // Size of the window in screen points.
  int width() const;
  int height() const;

  bool fullscreen() const { return fullscreen_; }
  void set_fullscreen(bool on);
  void toggle_fullscreen() { set_fullscreen(!fullscreen_); }

  // True when the driver accepted a swap interval (the display paces swaps).
  bool vsync_active() const { return vsync_active_; }
  void set_vsync(bool on);
  int target_fps() const { return target_fps_; }
  void set_target_fps(int fps);
  void set_title(const std::string& title);

  // Makes this window's GL context current on the calling thread.
  void make_current();
  SDL_Window* sdl_window() const { return window_; }
  void* gl_context() const { return context_; }
  // "OpenGL 4.5 (Core Profile) Mesa …, llvmpipe" and the like, for the log.
  const std::string& gl_description() const { return gl_description_; }

 private:
  void fail(std::string message);
  void pace();
  bool pacing_needed() const;

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool video_initialised_ = false;
  bool fullscreen_ = false;
  bool vsync_active_ = false;
  bool quit_requested_ = false;
  int target_fps_ = 60;
  int display_hz_ = 0;  // 0 when the display does not say
  std::string error_;
  std::string gl_description_;
  struct Listener {
    int id;
    EventListener call;
  };
  std::vector<Listener> listeners_;
  struct CloseListener {
    int id;
    std::function<void()> call;
  };
  std::vector<CloseListener> close_listeners_;
  int next_listener_id_ = 1;
  std::chrono::steady_clock::time_point next_frame_due_{};
};

}  // namespace engine
