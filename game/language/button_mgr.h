#pragma once
// The publisher's host buttons. Here: the language button, which swaps the interface between
// Chinese and English; every label and picture follows on the next frame.
#include <string_view>

#include "engine/core/behaviour.h"

namespace game {

class ButtonMgr : public engine::Behaviour {
 public:
  // Reads "lang" (empty when absent): "zh" becomes "en", anything else "zh". Writes the new
  // code to "lang" and hands it to the text table.
  static void changeLang();

  // Scene-bound button calls: "changeLang".
  void on_message(std::string_view method, std::string_view argument) override;

  template <class F>
  void fields(F&) {}
};

}  // namespace game
