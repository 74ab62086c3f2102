/*
 * Opens an SDL window with an OpenGL 3.3 core context, passes its events to listeners and paces
 * its frames. Construction goes from video to window to context to version check; a failed step
 * records an error and releases what was made, and the object remains as a closed window. In use,
 * poll_events handles quitting and fullscreen before listeners see an event, and swap shows the
 * frame and then sleeps if the display is not already setting the rate. Destruction runs the close
 * listeners while the context still exists.
 */
#include "engine/platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace engine {

namespace {
constexpr int kGlMajor = 3;
constexpr int kGlMinor = 3;
}  // namespace

Window::Window(WindowOptions options) : options_(std::move(options)) {
  target_fps_ = options_.target_fps;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    fail(std::string("Window: cannot start SDL video: ") + SDL_GetError());
    return;
  }
  video_initialised_ = true;
  // Video has only now started, so a keep-awake choice made earlier can finally reach SDL.
  Application::apply_screen_sleep();

  // These attributes must be set before the window and context are created; later changes would
  // not affect them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The world is drawn into the renderer's own framebuffer (scaled, with its
  // own depth and anti-aliasing); the window's buffer only receives the
  // result and the interface, so it needs no depth and no samples.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options_.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options_.width, options_.height, flags);
  if (!window_) {
    fail(std::string("Window: cannot open a window: ") + SDL_GetError());
    return;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    fail(std::string("Window: cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    return;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  // The version is compared as major times ten plus minor, so 3.3 is 33 and a driver giving 32 is
  // refused. The query needs a current context, hence its place after the call above.
  if (epoxy_gl_version() < kGlMajor * 10 + kGlMinor) {
    fail("Window: the driver offers OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
         std::to_string(epoxy_gl_version() % 10) + ", 3.3 is needed");
    return;
  }
  auto text = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  gl_description_ = "OpenGL " + text(GL_VERSION) + ", " + text(GL_RENDERER);

  SDL_DisplayMode mode;
  // If the mode cannot be read, the stored rate stays as it was; pacing treats zero or less as
  // unknown.
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0)
    display_hz_ = mode.refresh_rate;
  set_vsync(options_.vsync);
  if (options_.fullscreen) set_fullscreen(true);
  next_frame_due_ = std::chrono::steady_clock::now();
}

Window::~Window() {
  // Close listeners may release OpenGL objects, which needs this window's context to be current.
  if (is_open()) make_current();
  // The list is moved out first, so a listener that removes itself or another does not disturb the
  // walk.
  auto closing = std::move(close_listeners_);
  close_listeners_.clear();
  for (auto& l : closing) l.call();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  // Also needed after a failed construction: fail releases the window and context but leaves video
  // running.
  if (video_initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::fail(std::string message) {
  error_ = std::move(message);
  log::error(error_);
  // The context goes before the window it was made for. Clearing both pointers keeps the
  // destructor from freeing them again.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

int Window::add_event_listener(EventListener listener) {
  // Both kinds of listener draw from one counter, so an id is not shared between the two lists.
  int id = next_listener_id_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Window::remove_event_listener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

int Window::add_close_listener(std::function<void()> listener) {
  int id = next_listener_id_++;
  close_listeners_.push_back({id, std::move(listener)});
  return id;
}

void Window::remove_close_listener(int id) {
  std::erase_if(close_listeners_, [id](const CloseListener& l) { return l.id == id; });
}

bool Window::poll_events() {
  if (!video_initialised_) return !quit_requested_;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT: quit_requested_ = true; break;
      case SDL_WINDOWEVENT:
        // The id is compared so that closing some other window of the process does not end the
        // run.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE && window_ &&
            event.window.windowID == SDL_GetWindowID(window_))
          quit_requested_ = true;
        break;
      case SDL_KEYDOWN:
        // Key repeats are ignored, or holding F11 would flip the mode back and forth.
        if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) toggle_fullscreen();
        break;
      default: break;
    }
    // A listener may add or remove listeners; walk a copy.
    auto listeners = listeners_;
    for (auto& l : listeners) l.call(event);
  }
  return !quit_requested_;
}

void Window::swap() {
  if (!is_open()) return;
  SDL_GL_SwapWindow(window_);
  pace();
}

bool Window::pacing_needed() const {
  if (target_fps_ <= 0) return false;
  // A display at about the target rate already paces the swaps.
  if (vsync_active_ && display_hz_ > 0 && display_hz_ <= target_fps_ * 11 / 10) return false;
  return true;
}

void Window::pace() {
  using clock = std::chrono::steady_clock;
  auto now = clock::now();
  if (!pacing_needed()) {
    // Keeps the deadline fresh while pacing is off, so switching it on does not start from an old
    // time.
    next_frame_due_ = now;
    return;
  }
  const auto period =
      std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / target_fps_));
  // Advancing from the previous deadline, not from now, evens out small delays. At 60 frames a
  // second the period is about 16.7 ms: a frame 5 ms late skips its sleep and the next has about
  // 11.7 ms left. Only a lag of more than one period resets the count.
  next_frame_due_ += period;
  if (next_frame_due_ > now) {
    std::this_thread::sleep_until(next_frame_due_);
  } else if (now - next_frame_due_ > period) {
    // Too far behind (a stall, a slow frame): start counting from now instead
    // of racing to catch up.
    next_frame_due_ = now;
  }
}

// Measured in pixels, which on a high-density display can exceed the window size that width gives.
int Window::drawable_width() const {
  if (!window_) return 0;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::drawable_height() const {
  if (!window_) return 0;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

int Window::width() const {
  if (!window_) return 0;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  if (!window_) return 0;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void Window::set_fullscreen(bool on) {
  if (!window_) return;
  // Desktop fullscreen keeps the display's own mode. The flag below changes only on success, so it
  // matches what is on screen after a refusal.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::warning(std::string("Window: cannot change fullscreen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

void Window::set_vsync(bool on) {
  if (!is_open()) return;
  // Cleared first, and set again only if SDL accepts one of the two intervals. If both are
  // refused, pacing_needed sees no vsync and swap falls back to sleeping.
  vsync_active_ = false;
  if (on) {
    // Adaptive vsync first (a late frame tears rather than waits a whole refresh).
    vsync_active_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
}

void Window::set_target_fps(int fps) {
  // Zero, or a negative value turned into zero, switches pacing off. Restarting the deadline keeps
  // the old rate's schedule from affecting the new one.
  target_fps_ = fps < 0 ? 0 : fps;
  next_frame_due_ = std::chrono::steady_clock::now();
}

void Window::set_title(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Window::make_current() {
  if (is_open()) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

}  // namespace engine
