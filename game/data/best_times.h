#pragma once
// The player's best finishing time on each level with each garage bike: game time from the
// hand-over (or the restart) to the finish, respawns included. Kept in the game's own save file
// beside the preference file (its ".json" replaced by ".times.json"), replaced atomically at each
// new best, and read back on first use in a run:
//
//   {"Level1": {"0": 71.25, "3": 64.5}, "Level2": {"0": 98.0}}
//
// A damaged file is set aside and reported; the run starts with no best times and writes a new
// file at the next best.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class BestTimes {
 public:
  // The store of the current preference file, read on first use.
  static BestTimes& get();

  // The best time (seconds) on this level with this bike, or on this level with any bike.
  std::optional<float> best(std::string_view level, int bike) const;
  std::optional<float> best(std::string_view level) const;

  // Records a finished run; true when it beats the best for this level and bike (or is the
  // first). A new best is written at once. Times that are not positive and finite are refused.
  bool record(std::string_view level, int bike, float seconds);

  static std::string path();

 private:
  void load();
  void save() const;

  std::map<std::string, std::map<int, float>, std::less<>> times_;
};

// "1:05.25": minutes, seconds and hundredths of a run time.
std::string format_run_time(float seconds);

}  // namespace game
