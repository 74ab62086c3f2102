/*
 * Holds a few process-wide settings in one function-local static and offers the services around
 * them. Quality and the screen setting are stored first and take effect from there: the
 * screen-sleep choice reaches SDL only once video is running, so it may be set before a window
 * exists. Opening an address goes through a check, is remembered, and is then logged or handed to
 * a child process. Quitting is a request to the current runtime.
 */
#include "engine/platform/application.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

extern char** environ;

namespace engine {

namespace {
struct State {
  bool keep_awake = false;
  int quality = 3;  // a middle level until the player or the saved settings choose
  std::string last_url;
};
State& state() {
  static State s;
  return s;
}
const StaticReset kReset([] { Application::reset(); });

bool plain_url(std::string_view url) {
  if (!url.starts_with("https://") || url.size() <= 8) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
  return true;
}
}  // namespace

void Application::reset() { state() = State{}; }

void Application::quit() {
  if (Runtime* rt = Runtime::current_or_null()) rt->request_quit();
}

namespace {
extern "C" void on_quit_signal(int signal) { Runtime::note_quit_signal(signal); }
}  // namespace

void Application::install_quit_signals() {
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool Application::open_url(std::string_view url) {
  if (!plain_url(url)) {
    log::warning("Refused to open '" + std::string(url) + "': only https:// addresses are opened");
    return false;
  }
  // Recorded before the headless check and the spawn, so it names the address even when nothing is
  // opened.
  state().last_url = std::string(url);
  Runtime* rt = Runtime::current_or_null();
  if (!rt || rt->headless()) {
    log::info("Open address " + std::string(url));
    return true;
  }
  // No shell in between: the address is one argument of the opener.
  std::string arg(url);
  // The array must end in null, and arg must stay alive until the spawn call returns.
  std::vector<char*> argv{const_cast<char*>("xdg-open"), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
    log::warning("Cannot start xdg-open for " + arg);
    return false;
  }
  // Reap it off the main thread so a slow opener never holds up a frame.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

void Application::set_keep_screen_awake(bool on) {
  state().keep_awake = on;
  apply_screen_sleep();
}

void Application::apply_screen_sleep() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;  // no display yet: the window applies it
  if (state().keep_awake)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}
bool Application::keep_screen_awake() { return state().keep_awake; }

void Application::set_quality_level(int level) {
  // With six levels, 9 becomes 5 and -2 becomes 0.
  state().quality = level < 0 ? 0 : (level >= kQualityLevels ? kQualityLevels - 1 : level);
}
int Application::quality_level() { return state().quality; }

bool Application::is_android() {
#ifdef __ANDROID__
  return true;
#else
  return false;
#endif
}

const std::string& Application::last_opened_url() { return state().last_url; }

}  // namespace engine
