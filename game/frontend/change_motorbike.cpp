#include "game/frontend/change_motorbike.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "game/data/data_utility.h"
#include "game/data/pref_keys.h"
#include "game/host/constant.h"

namespace game {

namespace {
constexpr const char* kGarageScene = "Store";
}  // namespace

engine::ui::Button* ChangeMotorbike::button(int bike) const {
  return bike == 1 ? car1.get() : car2.get();
}

void ChangeMotorbike::start() {
  const engine::PreferenceStore& store = engine::PreferenceStore::get();
  for (int bike : {1, 2}) {
    engine::ui::Button* b = button(bike);
    if (!b) continue;
    b->game_object().set_active(store.get_int(prefs::car_key(bike)) != 1);
    // No click sound: the video is the answer to this button. A handle, as the button may
    // outlive this panel.
    engine::Handle<ChangeMotorbike> self(this);
    b->on_click.add([self, bike] {
      if (self) self->offer(bike);
    });
  }
}

void ChangeMotorbike::offer(int bike) {
  // A handle: the reward may arrive after this panel, or its level, has gone.
  engine::Handle<ChangeMotorbike> self(this);
  Constant::instance().openVideo([self, bike] {
    if (self) self->granted(bike);
  });
}

void ChangeMotorbike::granted(int bike) {
  engine::PreferenceStore::get().set_int(prefs::car_key(bike), 1);
  if (engine::ui::Button* b = button(bike)) b->game_object().set_active(false);
  if (obj) obj->set_active(true);
}

void ChangeMotorbike::ChangeCar() {
  const int level = engine::SceneManager::active_scene().build_index();
  if (level < 0) {
    // The garage comes back by scene-list position; from here it could never return.
    engine::log::error("ChangeMotorbike on " + game_object().path() + ": the scene '" +
                       engine::SceneManager::active_scene().name() +
                       "' is not in the scene list, so the garage could not bring the player "
                       "back; staying here");
    return;
  }
  if (data_utility* record = data_utility::instance.get()) {
    record->redCarChange = level;
    record->isChange = true;
  } else {
    engine::log::error("ChangeMotorbike on " + game_object().path() +
                       ": no progress record (data_utility) to keep the way back in");
  }
  if (obj) obj->set_active(false);
  engine::SceneManager::load_scene(kGarageScene);
}

void ChangeMotorbike::GameOn() {
  engine::Time::set_time_scale(1.0f);
  if (obj) obj->set_active(false);
}

void ChangeMotorbike::on_message(std::string_view method, std::string_view) {
  if (method == "ChangeCar")
    ChangeCar();
  else if (method == "GameOn")
    GameOn();
}

}  // namespace game
