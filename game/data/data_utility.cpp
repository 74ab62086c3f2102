/*
 * Holds the player's progress as a single live record and moves it to and from disk as JSON. The
 * first record to wake claims instance, reads the file, resets what lasts for one run only and
 * saves; a later one destroys its object. Between record and file stands playerData: saving copies
 * the fields into it and serialises them, loading fills a copy and applies it only once the whole
 * text was accepted. The text last written or read is remembered, so that an unchanged record
 * costs no write.
 */
#include "game/data/data_utility.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "game/data/graphics_quality.h"
#include "game/data/level_handover.h"

namespace game {

engine::Handle<data_utility> data_utility::instance;

namespace {

const engine::StaticReset kReset([] { data_utility::instance.reset(); });

// The levels that open another: "Level1" → 0 … "Level11" → 10; entry n opens level n+2.
// The last level opens nothing, so "Level12" is not in it.
const std::map<std::string, int, std::less<>>& next_level_table() {
  static const std::map<std::string, int, std::less<>> table = [] {
    std::map<std::string, int, std::less<>> t;
    for (int n = 0; n <= 10; ++n) t["Level" + std::to_string(n + 1)] = n;
    return t;
  }();
  return table;
}

struct Writer {
  nlohmann::json& out;
  void operator()(const char* name, int32_t& v) { out[name] = v; }
};

// Reads present fields; a field of another kind makes the whole file damaged, so that a half
// understood file never mixes with the record.
struct Reader {
  const nlohmann::json& in;
  void operator()(const char* name, int32_t& v) {
    auto it = in.find(name);
    if (it == in.end()) return;  // written by an older game: keep the default
    // Throwing is the way out of fields(), which has no result to stop on; read_player_data
    // catches it and turns it into its error text.
    if (!it->is_number_integer())
      throw std::runtime_error(std::string("\"") + name + "\" is not a whole number");
    int x = 0;
    if (!engine::json_to_int(*it, x))
      throw std::runtime_error(std::string("\"") + name + "\" is out of range");
    v = int32_t(x);
  }
};

// Takes a copy because fields() is not const. nlohmann::json keeps object keys sorted, so equal
// records give equal text, which the comparison in save_data relies on.
std::string serialise(playerData d) {
  nlohmann::json j = nlohmann::json::object();
  Writer w{j};
  d.fields(w);
  return j.dump(2) + "\n";
}

}  // namespace

int* data_utility::level(int n) {
  int* levels[] = {&level1, &level2, &level3, &level4,  &level5,  &level6,
                   &level7, &level8, &level9, &level10, &level11, &level12};
  if (n < 1 || n > 12) return nullptr;
  return levels[n - 1];
}

void data_utility::awake() {
  if (instance && instance.get() != this) {
    // A later scene holding the record again: the live one stays as it is.
    engine::destroy(&game_object());
    return;
  }
  instance = this;
  engine::dont_destroy_on_load(&game_object());
  load_file();
  // A first launch has no file: the level the renderer picked becomes the player's.
  if (last_saved_.empty() && quality_picked_automatically())
    quality_value = engine::Application::quality_level();
  // Must follow load_file(), which would otherwise bring back the switches and opened levels of
  // the last run. level1 stays as loaded, since the loop starts at 2.
  sound = 1;
  music = 1;
  for (int n = 2; n <= 12; ++n) *level(n) = 0;
  save_data();
}

void data_utility::on_destroy() {
  // The test keeps a duplicate that awake() destroys from clearing the live record's handle.
  if (instance.get() == this) instance.reset();
}

void data_utility::Unlock_Nextlevel(std::string_view level_name) {
  const auto& table = next_level_table();
  if (auto it = table.find(level_name); it != table.end()) {
    // Table entry n stands for level n + 2: "Level3" maps to 2, so level4 is set and next_level
    // becomes "Level4".
    const int opened = it->second + 2;
    *level(opened) = 1;
    LevelHandover::next_level = "Level" + std::to_string(opened);
  }
  if (data_utility* live = instance.get()) live->save_data();
}

// Must cover the same fields as apply(): one handled on a single side would not survive a launch.
// redCarChange, istiemr and isChange have no place in playerData, so they last for this run only.
playerData data_utility::to_player_data() const {
  playerData d;
  d.rC_U = redCar;
  d.yC_U = yellowCar;
  d.gC_U = greenCar;
  d.bC_U = blueCar;
  d.hGy_U = hammerGrey;
  d.hGr_U = hammerGreen;
  d.goC_U = goldenCar;
  d.wtC_U = whiteCar;
  d.rCN_U = RedCarNew;
  d.oC_U = OrangeCar;
  d.bCN_U = BlueCarNew;
  d.c_car = current_vehicle;
  d.t_C = total_cash;
  d.l1 = level1, d.l2 = level2, d.l3 = level3, d.l4 = level4, d.l5 = level5, d.l6 = level6;
  d.l7 = level7, d.l8 = level8, d.l9 = level9, d.l10 = level10, d.l11 = level11;
  d.l12 = level12;
  d.sou = sound;
  d.mus = music;
  d.qs = quality_value;
  return d;
}

void data_utility::apply(const playerData& d) {
  redCar = d.rC_U;
  yellowCar = d.yC_U;
  greenCar = d.gC_U;
  blueCar = d.bC_U;
  hammerGrey = d.hGy_U;
  hammerGreen = d.hGr_U;
  goldenCar = d.goC_U;
  whiteCar = d.wtC_U;
  RedCarNew = d.rCN_U;
  OrangeCar = d.oC_U;
  BlueCarNew = d.bCN_U;
  current_vehicle = d.c_car;
  total_cash = d.t_C;
  level1 = d.l1, level2 = d.l2, level3 = d.l3, level4 = d.l4, level5 = d.l5, level6 = d.l6;
  level7 = d.l7, level8 = d.l8, level9 = d.l9, level10 = d.l10, level11 = d.l11;
  level12 = d.l12;
  sound = d.sou;
  music = d.mus;
  quality_value = d.qs;
}

std::string data_utility::player_data_path() {
  std::filesystem::path p(engine::PreferenceStore::get().path());
  p.replace_extension(".player.json");
  return p.string();
}

void data_utility::erase_saved_file() {
  std::error_code ec;
  // The error_code form does not throw, and a file that is already absent sets no error.
  std::filesystem::remove(player_data_path(), ec);
  if (ec)
    engine::log::error("Player data file " + player_data_path() + " not erased: " + ec.message());
  data_utility* live = instance.get();
  if (!live) return;
  live->redCar = 1;
  for (int* owned :
       {&live->yellowCar, &live->greenCar, &live->blueCar, &live->hammerGrey, &live->hammerGreen,
        &live->goldenCar, &live->whiteCar, &live->RedCarNew, &live->OrangeCar, &live->BlueCarNew})
    *owned = 0;
  live->current_vehicle = 0;
  live->total_cash = 0;
  live->quality_value = 1;
  // Serialised text is never empty, so clearing this makes the next save write the file even if
  // its values match those saved before.
  live->last_saved_.clear();
}

void data_utility::save_data() {
  const std::string content = serialise(to_player_data());
  // The flag matters when a value changes, fails to save and changes back: the text equals
  // last_saved_ again, yet the write is still retried.
  if (content == last_saved_ && !save_failed_) return;
  const std::string path = player_data_path();
  std::string error;
  if (!engine::write_file_atomically(path, content, error)) {
    // Reported once per run of failures, not at every change.
    if (!save_failed_) engine::log::error("Player data not saved: " + error);
    save_failed_ = true;
    return;
  }
  save_failed_ = false;
  last_saved_ = content;
}

bool data_utility::read_player_data(std::string_view text, const std::string& label, playerData& d,
                                    std::string& error) {
  nlohmann::json j;
  if (!engine::parse_json_text(text, label, j, error, {false, 16})) return false;
  if (!j.is_object()) {
    error = label + ": the file does not hold a JSON object";
    return false;
  }
  // Fields are read into a copy, since a bad "t_C" throws after "rC_U" and others have already
  // been stored.
  playerData read = d;
  try {
    Reader r{j};
    read.fields(r);
  } catch (const std::exception& e) {
    error = label + ": " + e.what();
    return false;
  }
  d = read;
  return true;
}

void data_utility::load_file() {
  if (save_failed_) return;
  const std::string path = player_data_path();
  std::string text, error;
  bool missing = false;
  if (!engine::read_regular_file(path, text, error, &missing)) {
    if (!missing)
      engine::log::error("Player data file " + error + "; the progress record keeps its values");
    return;
  }
  // Seeded from the record, so a field absent from the file passes through apply() with its
  // current value.
  playerData d = to_player_data();
  if (!read_player_data(text, path, d, error)) {
    const std::string aside = engine::set_file_aside(path);
    engine::log::warning("Player data file " + path + " is damaged (" + error + "); " +
                         (aside.empty() ? "it could not be moved aside" : "kept as " + aside) +
                         ", the progress record starts from its defaults");
    last_saved_.clear();
    return;
  }
  apply(d);
  // The raw text is kept, so a file with another layout or with fields lacking is rewritten at the
  // next save although no value changed.
  last_saved_ = text;
}

}  // namespace game
