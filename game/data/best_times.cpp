/*
 * Keeps the fastest run per level and bike in a nested map that mirrors a JSON file. get() creates
 * the one store and loads the file into it before handing it out, so lookups read memory only.
 * record() changes the map after that and rewrites the whole file at each new best. Loading is all
 * or nothing: one bad entry empties the map and has the file set aside.
 */
#include "game/data/best_times.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/preferences.h"

namespace game {

namespace {

std::unique_ptr<BestTimes> g_times;
// Once this callback has run, references from an earlier get() dangle, and the next get() reads
// the file again.
const engine::StaticReset reset_best_times([] { g_times.reset(); });

constexpr int kGarageBikes = 10;
constexpr float kLongestRun = 24.0f * 3600.0f;  // s: anything longer is not a time

bool valid_time(double s) { return std::isfinite(s) && s > 0.0 && s < kLongestRun; }

}  // namespace

BestTimes& BestTimes::get() {
  if (!g_times) {
    g_times = std::make_unique<BestTimes>();
    g_times->load();
  }
  return *g_times;
}

std::string BestTimes::path() {
  std::filesystem::path p(engine::PreferenceStore::get().path());
  p.replace_extension(".times.json");
  return p.string();
}

std::optional<float> BestTimes::best(std::string_view level, int bike) const {
  const auto l = times_.find(level);
  if (l == times_.end()) return std::nullopt;
  const auto b = l->second.find(bike);
  if (b == l->second.end()) return std::nullopt;
  return b->second;
}

std::optional<float> BestTimes::best(std::string_view level) const {
  const auto l = times_.find(level);
  // The emptiness check guards the begin() dereference that seeds the minimum.
  if (l == times_.end() || l->second.empty()) return std::nullopt;
  float best = l->second.begin()->second;
  for (const auto& [bike, t] : l->second) best = std::min(best, t);
  return best;
}

bool BestTimes::record(std::string_view level, int bike, float seconds) {
  if (!valid_time(seconds) || level.empty()) return false;
  auto& bikes = times_[std::string(level)];
  const auto it = bikes.find(bike);
  // A tie is not a new best: with 64.5 stored, another 64.5 returns false and nothing is written.
  if (it != bikes.end() && it->second <= seconds) return false;
  bikes[bike] = seconds;
  save();
  return true;
}

void BestTimes::load() {
  const std::string file = path();
  std::string text, error;
  bool missing = false;
  if (!engine::read_regular_file(file, text, error, &missing)) {
    if (!missing) engine::log::error("Best times " + error + "; no best times this run");
    return;
  }
  // Exceptions are off here, so malformed text gives a discarded value, which the object test
  // below turns into a problem.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  std::string problem;
  if (!j.is_object()) problem = "it is not a JSON object";
  for (auto l = j.begin(); problem.empty() && l != j.end(); ++l) {
    if (!l.value().is_object()) {
      problem = "\"" + l.key() + "\" is not an object of bikes";
      break;
    }
    for (auto b = l.value().begin(); b != l.value().end(); ++b) {
      int bike = -1;
      // The round trip through to_string admits only the spelling that save() writes: "03" and
      // "3x" both scan as 3 but differ from "3", so they are refused.
      if (std::sscanf(b.key().c_str(), "%d", &bike) != 1 || bike < 0 || bike >= kGarageBikes ||
          std::to_string(bike) != b.key() || !b.value().is_number() ||
          !valid_time(b.value().get<double>())) {
        problem = "\"" + l.key() + "\" bike \"" + b.key() + "\" is not a bike and a time";
        break;
      }
      times_[l.key()][bike] = b.value().get<float>();
    }
  }
  if (problem.empty()) return;
  // Entries read before the bad one are already in the map and must go too.
  times_.clear();
  const std::string aside = engine::set_file_aside(file);
  engine::log::warning("Best times file " + file + " is damaged (" + problem + "); " +
                       (aside.empty() ? "it could not be moved aside" : "kept as " + aside) +
                       ", no best times this run");
}

void BestTimes::save() const {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [level, bikes] : times_)
    for (const auto& [bike, t] : bikes) j[level][std::to_string(bike)] = t;
  std::string error;
  if (!engine::write_file_atomically(path(), j.dump(2) + "\n", error))
    engine::log::error("Best times not saved: " + error);
}

std::string format_run_time(float seconds) {
  // Rounding to whole hundredths before splitting lets the carry reach the minutes: 59.999 s
  // becomes 6000 and prints 1:00.00, not 0:60.00.
  const long hundredths = std::lround(double(seconds) * 100.0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld.%02ld", hundredths / 6000, (hundredths / 100) % 60,
                hundredths % 100);
  return buf;
}

}  // namespace game
