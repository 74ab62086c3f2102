/*
 * Picks the interface language and the wait before the next scene, both from the channel the
 * bridge reports. DownHealth makes the move, whether called directly, by the timer or by a message
 * of that name.
 */
#include "game/host/health.h"

#include <string>

#include "engine/core/scene_manager.h"
#include "engine/platform/preferences.h"
#include "game/data/pref_keys.h"
#include "game/host/constant.h"

namespace game {

void Health::Initialize() {
  if (engine::SceneManager::active_scene().name() != kScene)
    engine::SceneManager::load_scene(kScene);
}

bool Health::skips_advice(std::string_view channel) {
  return channel == "none" || channel == "overseas" || channel == "hwedu";
}

void Health::start() {
  // "overseas" skips the advice and stores English; "none", the test-mode answer, also skips it
  // but stores Chinese; "xiaomi" waits kAdviceSeconds and stores Chinese.
  const std::string channel = Constant::instance().getChannel();
  if (skips_advice(channel)) {
    if (engine::GameObject* advice = health.get()) advice->set_active(false);
    DownHealth();
  } else {
    if (engine::GameObject* advice = health.get()) advice->set_active(true);
    invoke("DownHealth", kAdviceSeconds, [this] { DownHealth(); });
  }
  engine::PreferenceStore::get().set_string(
      prefs::kLang, channel == "overseas" ? prefs::kLangEnglish : prefs::kLangChinese);
}

void Health::DownHealth() { engine::SceneManager::load_scene(kNextScene); }

void Health::on_message(std::string_view method, std::string_view) {
  if (method == "DownHealth") DownHealth();
}

}  // namespace game
