// The level controller's completion: the next level opened for this run, the level's cash
// reward, and the Next controls that store the unlock for good and return to the level list.
#include <map>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/preferences.h"
#include "engine/ui/text.h"
#include "game/data/best_times.h"
#include "game/data/data_utility.h"
#include "game/data/level_handover.h"
#include "game/host/constant.h"
#include "game/language/localization_manager.h"
#include "game/level/game_manager.h"
#include "game/replay/run_tap.h"

namespace game {

namespace {

// The list positions of Level1 … Level8; each writes its "unlock" key on Next.
constexpr int kFirstLevelPosition = 4;
constexpr int kLastUnlockPosition = 11;
constexpr int kNextVideoBonus = 5000;  // cash for Next after a watched video

const std::map<std::string, int, std::less<>>& reward_table() {
  static const std::map<std::string, int, std::less<>> table = {
      {"Level1", 5000},  {"Level2", 8000},  {"Level3", 12000}, {"Level4", 15000}, {"Level5", 18000},
      {"Level6", 20000}, {"Level7", 25000}, {"Level8", 30000}, {"Level9", 35000},
  };
  return table;
}

void write_unlock_key() {
  const int p = engine::SceneManager::active_scene().build_index();
  if (p < kFirstLevelPosition || p > kLastUnlockPosition) return;
  engine::PreferenceStore& prefs = engine::PreferenceStore::get();
  prefs.set_int("unlock" + std::to_string(p - kFirstLevelPosition), 1);
  // An opened level is the player's progress: on disk now, not at the next clean exit.
  prefs.flush();
}

}  // namespace

void Game_Manager::level_completed() {
  isLoadingADShow = true;
  const std::string name = engine::SceneManager::active_scene().name();
  // A replay shows the finish; the player's progress was made when the run was ridden.
  const RunTap* tap = run_tap();
  const bool replay = tap && tap->replaying();
  if (data_utility* record = data_utility::instance.get(); record && !replay)
    record->Unlock_Nextlevel(name);
  record_run_time();
  set_shown(gamePlayDialogue, false);
  set_shown(completeDialogue, true);
  engine::AudioListener::set_volume(0.0f);
  engine::log::info("insert 完成");
}

void Game_Manager::record_run_time() {
  const float run = engine::Time::time() - run_started_;
  const std::string level = engine::SceneManager::active_scene().name();
  BestTimes& times = BestTimes::get();
  const std::optional<float> before = times.best(level, LevelHandover::current_vehicle_no);
  RunTap* tap = run_tap();
  // A replay shows the time it proves but keeps no record of it.
  const bool replay = tap && tap->replaying();
  const bool new_best = replay ? !before || run < *before
                               : times.record(level, LevelHandover::current_vehicle_no, run);
  if (tap) tap->run_finished(run, new_best);
  const LocalizationManager& words = LocalizationManager::GetInstance();
  auto word = [&words](std::string_view key, std::string_view fallback) {
    return std::string(words.GetValue(key).value_or(fallback));
  };
  if (engine::ui::Text* t = run_time_text.get())
    t->text = word("complete_time", "Time") + " " + format_run_time(run);
  if (engine::ui::Text* t = best_time_text.get())
    t->text = new_best
                  ? word("complete_new_best", "New best!")
                  : word("complete_best", "Best") + " " + format_run_time(before.value_or(run));
  engine::log::info("Run time " + format_run_time(run) + (new_best ? ", a new best" : ""));
}

void Game_Manager::level_reward() {
  data_utility* record = data_utility::instance.get();
  const RunTap* tap = run_tap();
  if (!record || (tap && tap->replaying())) return;
  const auto& table = reward_table();
  const auto it = table.find(engine::SceneManager::active_scene().name());
  if (it != table.end()) record->total_cash += it->second;
  record->save_data();
}

void Game_Manager::onNextClick() {
  stop_all_routines();
  engine::Time::set_time_scale(1.0f);
  isLevelShow = true;
  write_unlock_key();
  leave_for_menu();
}

void Game_Manager::onNextClicks() {
  engine::Handle<Game_Manager> self(this);
  Constant::instance().openVideo([self] {
    Game_Manager* gm = self.get();
    if (!gm) return;
    gm->stop_all_routines();
    if (data_utility* record = data_utility::instance.get()) {
      record->total_cash += kNextVideoBonus;
      record->save_data();
    }
    gm->onNextClick();
  });
}

}  // namespace game
