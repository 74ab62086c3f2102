#pragma once
// The interface text table: every text of the interface in Chinese and English, loaded once from
// the resource "My/lang" (see lang_file.h), and the language shown now. It is a plain object,
// made by whichever label, picture, button or screen first asks for it and kept for the rest of
// the run; a new runtime starts without one.
//
// Labels and pictures poll it once a frame rather than being told of a switch, so setLang takes
// effect everywhere on the next frame.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace game {

class LocalizationManager {
 public:
  static constexpr std::string_view chinese = "zh";
  static constexpr std::string_view english = "en";
  // Where the table is read from.
  static constexpr std::string_view resource = "My/lang";

  // The table, made on first use: the resource is loaded, "lang" is written from the host's
  // channel if it is absent ("en" on "overseas", else "zh"), and its value becomes the language.
  static LocalizationManager& GetInstance();
  // The table if it was made already, else null (nothing is loaded or written).
  static LocalizationManager* find();

  // The language code now: "zh" shows the Chinese texts, any other code the English ones.
  std::string language{chinese};
  std::map<std::string, std::string, std::less<>> dic1;  // key → Chinese text
  std::map<std::string, std::string, std::less<>> dic2;  // key → English text

  // Shows `lan` from the next frame on and keeps it under "lang" for the next launch.
  void setLang(std::string_view lan);
  // The key's text in the current language, as stored ("@@" not yet a line break); none for a
  // key the table lacks. The view stays valid for the run: the table never changes once loaded.
  std::optional<std::string_view> GetValue(std::string_view key) const;

  // What a label shows for `key`: its text with every "@@" turned into a line break, or, for a
  // key the table lacks, the key itself. The first miss of each key is logged as a warning that
  // names `label_path` (the label that asked), so a typo in a scene is found at once without a
  // line every frame.
  std::string label_text(std::string_view key, std::string_view label_path);

  // Replaces every "@@" with a line break.
  static std::string with_line_breaks(std::string_view text);

  LocalizationManager(const LocalizationManager&) = delete;
  LocalizationManager& operator=(const LocalizationManager&) = delete;

 private:
  LocalizationManager() = default;
  void load();

  static std::unique_ptr<LocalizationManager> _instance;
  friend struct LocalizationManagerReset;

  std::set<std::string, std::less<>> reported_missing_;
};

}  // namespace game
