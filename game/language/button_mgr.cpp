/*
 * Decides once, at start, whether a host button stays visible, and forwards its clicks to the host
 * bridge. start() gathers only the facts its kind needs and shown_on() judges them without side
 * effects. The language click is handled here instead: it changes the stored code and the text
 * table, which labels and pictures then follow.
 */
#include "game/language/button_mgr.h"

#include <string>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/platform/preferences.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "game/data/pref_keys.h"
#include "game/host/constant.h"
#include "game/host/reward_controller.h"
#include "game/language/localization_manager.h"

namespace game {

// Channel names are compared whole, so "hwedu" gets customer service but not the language button,
// which needs exactly "hw".
bool ButtonMgr::shown_on(BTN kind, std::string_view channel, bool videos, bool native_icon) {
  switch (kind) {
    case BTN::REWARD: return videos;
    case BTN::MOREGAME: return channel == "oppo";
    case BTN::YINSI: return channel != "none" && channel != "overseas";
    case BTN::KEFU: return channel == "oppo" || channel == "vivo" || channel == "hwedu";
    case BTN::EXIT: return true;
    case BTN::AGE: return channel == "vivo" || channel == "oppo";
    case BTN::LANG: return channel == "hw";
    case BTN::NATIVEICON: return native_icon;
  }
  // Reached by a stored number that is no enumerator, such as 1, which the enum skips; such a
  // button stays hidden.
  return false;
}

void ButtonMgr::start() {
  // Hidden first, so an early return leaves the button off. A NATIVEICON button with no controller
  // also stays hidden, as native_icon is still false.
  game_object().set_active(false);
  Constant& host = Constant::instance();
  // Only the kinds that depend on them ask the host, so the log shows what each button needs.
  bool videos = false;
  bool native_icon = false;
  std::string channel;
  if (name == BTN::REWARD) videos = host.getReward();
  if (name == BTN::NATIVEICON)
    if (RewardController* c = RewardController::Instance.get()) native_icon = c->isShowNativeIcon;
  if (name != BTN::REWARD && name != BTN::NATIVEICON && name != BTN::EXIT)
    channel = host.getChannel();
  if (!shown_on(name, channel, videos, native_icon)) return;
  game_object().set_active(true);
  if (name == BTN::AGE) show_age();
}

// Shows one of two children: at 18 or above the picture goes and the label stays; below that the
// label goes, and an age of 12 loads "My/Textrues/12".
void ButtonMgr::show_age() {
  const int age = Constant::instance().getAge();
  engine::Transform* img = transform().find("img");
  engine::Transform* label = transform().find("Text");
  if (age >= kAdultAge) {
    if (img) img->game_object().set_active(false);
    return;
  }
  if (label) label->game_object().set_active(false);
  if (!img) return;
  auto* image = img->game_object().get_component<engine::ui::Image>();
  if (!image) return;
  std::string error;
  image->texture = engine::Assets::load<engine::Texture>(
      std::string(kAgePictures) + std::to_string(age), &error);
  if (!image->texture)
    engine::log::warning("Age rating picture for " + std::to_string(age) + " missing: " + error);
}

void ButtonMgr::exit() { Constant::instance().exit(); }
void ButtonMgr::clickYS() { Constant::instance().clickYS(); }
void ButtonMgr::more() { Constant::instance().moreGame(); }

void ButtonMgr::clickReward() {
  Constant::instance().openVideo([] { engine::log::info("激励回调成功"); });
}

void ButtonMgr::changeLang() {
  engine::PreferenceStore& store = engine::PreferenceStore::get();
  const std::string current = store.get_string(prefs::kLang);
  const std::string_view next = current == LocalizationManager::chinese
                                    ? LocalizationManager::english
                                    : LocalizationManager::chinese;
  // Stored before GetInstance(): if that call creates the table, it finds the new code here and
  // does not fall back to the channel's default.
  store.set_string(prefs::kLang, next);
  LocalizationManager::GetInstance().setLang(next);
}

void ButtonMgr::on_message(std::string_view method, std::string_view) {
  if (method == "changeLang") changeLang();
  if (method == "exit") exit();
  if (method == "clickYS") clickYS();
  if (method == "more") more();
  if (method == "clickReward") clickReward();
}

}  // namespace game
