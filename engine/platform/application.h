#pragma once
// Application services the game asks for: quitting, opening an address, the
// screen-sleep setting, the graphics quality level and the platform's identity.
#include <string>
#include <string_view>

namespace engine {

struct Application {
  static void quit();
  // SIGTERM, SIGINT and SIGHUP (a desktop logging out, a terminal closed, a phone
  // stopping the app) end the run through the normal quit at the next frame, so the
  // preferences and the progress record are written as on any clean exit.
  static void install_quit_signals();
  // Opens an https:// address with the desktop's opener; anything else is refused
  // and logged. Headless runs log the address and open nothing.
  static bool open_url(std::string_view url);
  // While on, the display does not blank or lock during play.
  static void set_keep_screen_awake(bool on);
  static bool keep_screen_awake();
  // Hands the setting to the display (the window calls this when it opens).
  static void apply_screen_sleep();
  // 0 (fastest) … 5 (best); values outside are limited.
  static void set_quality_level(int level);
  static int quality_level();
  static constexpr int kQualityLevels = 6;
  static bool is_android();
  // Resets the settings above to their start values (a fresh runtime does this).
  static void reset();
  // The last address open_url accepted (for tests and the headless report).
  static const std::string& last_opened_url();
};

}  // namespace engine
