#pragma once
// Keeps the text label on the same object showing its key's text in the current language. It
// checks once a frame, so a language switch, or other code writing the label, is put right on
// the next frame; the label is written only when its text would change.
#include <optional>
#include <string>

#include "engine/core/behaviour.h"

namespace game {

class LocalizationText : public engine::Behaviour {
 public:
  // The key in the text table; a key the table lacks is shown as it is.
  std::string key = " ";

  template <class F>
  void fields(F& f) {
    f("key", key);
  }

 protected:
  void start() override;
  void update() override;

 private:
  void apply();
  bool reported_ = false;  // the missing label was reported
  // What was last put on the label, and for which key and language.
  std::optional<std::string> shown_;
  std::string shown_key_, shown_language_;
};

}  // namespace game
