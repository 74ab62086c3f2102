#pragma once
// The command line of the stuntbike executable.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;  // no window, fixed frame time
  bool help = false;
  std::string scene;               // start scene; empty: the first of the scene list
  int bike = 0;                    // the garage bike a level started with --scene rides (0 … 9)
  int frames = -1;                 // stop after this many frames (-1: run until quit)
  float dt = 1.0f / 60.0f;         // seconds per headless frame
  bool fixed_dt = false;           // --dt given: windowed frames take dt too, not the clock
  std::string input_file;          // scripted input
  std::string replay_file;         // a recorded run to ride again (and prove, headless)
  std::string report_file;         // JSON report written at the end
  std::vector<std::string> dumps;  // object paths whose state goes into the report
  std::string prefs_path;
  std::string assets_dir;
  std::string screenshot;  // PNG written after the last frame
  std::optional<int> quality;  // graphics quality 0 … 5 for this run (the saved one is kept)
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool show_fps = false;  // the frame-rate window, for developers
  // Host answers (the desktop host stands in for the phone's publisher layer).
  std::optional<std::string> channel;
  std::optional<int> age;
  bool no_videos = false;
  std::optional<float> video_seconds;
  std::optional<std::string> video_outcome;
  bool no_host = false;
  bool test_mode = false;
};

// Parses argv; on a bad option fills `error` and returns nullopt.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
const char* usage();

}  // namespace app
