/*
 * Runs one numbered level button from a single stored number, the highest level open. At start it
 * fills in missing child references, writes the number and wires the press; a press then loads the
 * scene, offers a video or shows a tip. The video's callback only writes the new number, and
 * fixed_update notices it and removes the lock.
 */
#include "game/frontend/level_select_btn.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "game/data/pref_keys.h"
#include "game/host/constant.h"
#include "game/host/reward_controller.h"
#include "game/language/localization_manager.h"

namespace game {

namespace {

int unlocked_level() {
  return engine::PreferenceStore::get().get_int(prefs::kUnlockLevel, prefs::kUnlockLevelAbsent);
}

// A tip in the player's language, from the text table.
std::string tip(std::string_view key, const engine::GameObject& button) {
  return LocalizationManager::GetInstance().label_text(key, button.path());
}

}  // namespace

void LevelSelectBtn::start() {
  if (!lockImg)
    if (engine::Transform* lock = transform().find("Lock")) lockImg = &lock->game_object();
  if (!buttonNum)
    if (engine::Transform* num = transform().find("Num"))
      buttonNum = num->game_object().get_component<engine::ui::Text>();
  if (engine::ui::Text* label = buttonNum.get()) label->text = std::to_string(levelName);
  if (levelName == 1) {
    if (engine::GameObject* lock = lockImg.get()) lock->set_active(false);
    engine::PreferenceStore& store = engine::PreferenceStore::get();
    // A stored 0 would lock even level 1, so the first button raises it to 1; higher values stay.
    if (store.get_int(prefs::kUnlockLevel, prefs::kUnlockLevelAbsent) == 0)
      store.set_int(prefs::kUnlockLevel, 1);
  }
  if (auto* button = get_component<engine::ui::Button>()) {
    // Through the handle, a press does nothing if the component is gone by then.
    engine::Handle<LevelSelectBtn> self(this);
    button->on_click.add([self] {
      if (LevelSelectBtn* b = self.get()) b->LoadSelectScene();
    });
  }
}

void LevelSelectBtn::LoadSelectScene() {
  const int u = unlocked_level();
  Constant& host = Constant::instance();
  if (levelName <= u) {
    engine::SceneManager::load_scene(std::to_string(levelName));
    engine::PreferenceStore::get().set_int(prefs::kCurrentLevel, levelName);
  } else if (!RewardController::reward_offered()) {
    host.showTip(tip("tip_level_locked", game_object()));
  } else if (levelName == u + 1) {
    // Copied by value, so the reward is stored even if the button no longer exists. With 3 levels
    // open, button 4 gets here and button 5 shows the tip below.
    const int level = levelName;
    host.openVideo([level] {
      engine::log::info("解锁新关卡");
      engine::PreferenceStore::get().set_int(prefs::kUnlockLevel, level);
    });
  } else {
    host.showTip(tip("tip_unlock_previous", game_object()));
  }
}

// Polls the preference, so a button also follows an unlock made through another one; the lock is
// touched only when its state differs.
void LevelSelectBtn::fixed_update() {
  engine::GameObject* lock = lockImg.get();
  if (!lock) return;
  const int u = unlocked_level();
  if (u < levelName && !lock->active_self())
    lock->set_active(true);
  else if (levelName <= u && lock->active_self())
    lock->set_active(false);
}

}  // namespace game
