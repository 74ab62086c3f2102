/*
 * Holds the one table of interface texts and the current language. The first GetInstance() loads
 * the resource, settles the stored language and applies it; later calls return the same object.
 * Labels go through label_text(), which looks up the key and turns markers into line breaks.
 */
#include "game/language/localization_manager.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/ui/ui_system.h"
#include "game/data/pref_keys.h"
#include "game/host/constant.h"
#include "game/language/lang_file.h"

namespace game {

std::unique_ptr<LocalizationManager> LocalizationManager::_instance;

struct LocalizationManagerReset {
  static void reset() { LocalizationManager::_instance.reset(); }
};

namespace {
const engine::StaticReset kReset([] { LocalizationManagerReset::reset(); });
}  // namespace

LocalizationManager& LocalizationManager::GetInstance() {
  if (_instance) return *_instance;
  _instance.reset(new LocalizationManager());
  LocalizationManager& table = *_instance;
  table.load();

  engine::PreferenceStore& store = engine::PreferenceStore::get();
  // The channel picks the language only while no code is stored. The choice is written back, so it
  // holds on later launches until the preference is deleted.
  if (!store.has_key(prefs::kLang)) {
    const bool overseas = Constant::instance().getChannel() == "overseas";
    store.set_string(prefs::kLang, overseas ? english : chinese);
  }
  table.setLang(store.get_string(prefs::kLang));
  return table;
}

// Null before the first GetInstance(); unlike that call it does not create or load the table.
LocalizationManager* LocalizationManager::find() { return _instance.get(); }

void LocalizationManager::load() {
  const std::string name(resource);
  const std::optional<std::string> text = engine::Resources::load_text(name);
  if (!text) {
    engine::log::error(name + ": text resource not found; every label shows its key");
    return;
  }
  LangFile file = parse_lang_file(*text, name);
  for (const std::string& e : file.errors) engine::log::error(e);
  dic1 = std::move(file.chinese);
  dic2 = std::move(file.english);
  // Both languages' glyphs into the font now, so a switch draws at once.
  if (engine::ui::UiSystem* ui = engine::ui::UiSystem::find()) {
    for (const auto& [key, text] : dic1) ui->add_glyphs(text);
    for (const auto& [key, text] : dic2) ui->add_glyphs(text);
  }
}

void LocalizationManager::setLang(std::string_view lan) {
  language = std::string(lan);
  engine::PreferenceStore::get().set_string(prefs::kLang, lan);
}

std::optional<std::string_view> LocalizationManager::GetValue(std::string_view key) const {
  // A code other than "zh" reads the English texts. The returned view points into the map, so it
  // lasts only as long as the entry.
  const auto& dic = language == chinese ? dic1 : dic2;
  const auto it = dic.find(key);
  if (it == dic.end()) return std::nullopt;
  return std::string_view(it->second);
}

std::string LocalizationManager::label_text(std::string_view key, std::string_view label_path) {
  // An entry with an empty text counts as found and gives an empty label, not the key.
  if (const std::optional<std::string_view> text = GetValue(key)) return with_line_breaks(*text);
  // The insertion succeeds only for a new key, so a label asking repeatedly warns once; other
  // labels with that key are not named.
  if (reported_missing_.emplace(key).second)
    engine::log::warning("No text for key \"" + std::string(key) + "\" in " +
                         std::string(resource) + " (label " + std::string(label_path) +
                         "); the label shows the key");
  return std::string(key);
}

// Pairs are taken from the left: "a@@b" becomes two lines, "@@@" a line break and one "@", and a
// lone "@" is kept.
std::string LocalizationManager::with_line_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '@') {
      out.push_back('\n');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace game
