// Every level ridden headless with its recorded ride (assets/demo/LevelN_ride.json), as the
// end-to-end tests ride it: the whole game (input script, every behaviour, physics, the rider,
// effects, interface) with no window. Prints one line a level: the bike, the seconds of riding
// the script plays, the wall-clock time the run took (the best of --repeat runs), and the ride
// as a multiple of real time, with whether the level was completed.
//
//   bench_levels [--level N]... [--repeat K]
//
// The bike is the one the ride was recorded on, read from the ride file's first line ("... on
// garage bike N ..."), as the ride pilot writes it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/options.h"

namespace {

namespace fs = std::filesystem;

const std::string kAssets = STUNTBIKE_ASSETS;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Ride {
  int bike = 0;
  int last_frame = 0;  // the frame of the script's last event
};

// The recorded bike and the length of a ride file, without playing it.
Ride read_ride(const fs::path& file) {
  Ride ride;
  const std::string text = read_file(file);
  std::smatch m;
  if (std::regex_search(text, m, std::regex("garage bike ([0-9])"))) ride.bike = std::stoi(m[1]);
  const std::regex frame("\"frame\":\\s*([0-9]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), frame);
       it != std::sregex_iterator(); ++it)
    ride.last_frame = std::max(ride.last_frame, std::stoi((*it)[1]));
  return ride;
}

struct Result {
  double wall_seconds = 0;
  int frames = 0;
  bool completed = false;
};

Result ride_once(const std::string& level, const Ride& ride, const fs::path& dir) {
  const int frames = ride.last_frame + 60;  // Next pressed, and a second more
  std::string error;
  auto options = app::parse_options(
      {"--headless", "--test-mode", "--scene", level, "--bike", std::to_string(ride.bike),
       "--frames", std::to_string(frames), "--input", kAssets + "/demo/" + level + "_ride.json",
       "--report", (dir / "report.json").string(), "--prefs", (dir / "prefs.json").string()},
      error);
  Result r;
  if (!options) {
    std::fprintf(stderr, "%s: %s\n", level.c_str(), error.c_str());
    return r;
  }
  fs::remove(dir / "prefs.json");
  const auto begin = std::chrono::steady_clock::now();
  app::run_game(*options);
  r.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  try {
    const auto report = nlohmann::json::parse(read_file(dir / "report.json"));
    r.frames = report.value("frames", 0);
    for (const auto& line : report["log"])
      r.completed = r.completed || line["text"] == "insert 完成";
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: no report (%s)\n", level.c_str(), e.what());
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> levels;
  int repeat = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--level" && i + 1 < argc) {
      levels.push_back(std::atoi(argv[++i]));
    } else if (a == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_levels [--level N]... [--repeat K]\n");
      return 2;
    }
  }
  if (levels.empty())
    for (int n = 1; n <= 12; ++n) levels.push_back(n);

  const fs::path dir = fs::temp_directory_path() / "bench-levels";
  fs::create_directories(dir);
  // The game prints where each run got to; the table comes at the end, after all of that.
  std::vector<std::string> table;
  char line[160];
  std::snprintf(line, sizeof line, "%-8s %4s %9s %9s %11s  %s", "level", "bike", "ride (s)",
                "wall (s)", "x realtime", "completed");
  table.push_back(line);
  for (int n : levels) {
    const std::string level = "Level" + std::to_string(n);
    const fs::path file = kAssets + "/demo/" + level + "_ride.json";
    if (!fs::exists(kAssets + "/scenes/" + level + ".json") || !fs::exists(file)) {
      table.push_back(level + "   not built yet");
      continue;
    }
    const Ride ride = read_ride(file);
    Result best;
    for (int k = 0; k < repeat; ++k) {
      const Result r = ride_once(level, ride, dir);
      if (k == 0 || r.wall_seconds < best.wall_seconds) best = r;
    }
    const double ride_seconds = best.frames / 60.0;
    std::snprintf(line, sizeof line, "%-8s %4d %9.1f %9.2f %11.1f  %s", level.c_str(), ride.bike,
                  ride_seconds, best.wall_seconds,
                  best.wall_seconds > 0 ? ride_seconds / best.wall_seconds : 0.0,
                  best.completed ? "yes" : "NO");
    table.push_back(line);
  }
  fs::remove_all(dir);
  std::printf("\n");
  for (const std::string& l : table) std::printf("%s\n", l.c_str());
  return 0;
}
