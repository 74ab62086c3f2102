#pragma once
// The publisher's host buttons: one component per button (privacy, customer service, more
// games, exit, age rating, language, rewarded video, native advert icon). When the button
// starts it hides itself and shows again only where the channel wants that button; its click
// goes to the host bridge. The language button swaps the interface between Chinese and English;
// every label and picture follows on the next frame.
#include <cstdint>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/reflect.h"

namespace game {

// The button kinds, with the numbers the publisher's scenes store.
enum class BTN : int32_t {
  REWARD = 0,      // a rewarded video whose reward only logs
  MOREGAME = 2,    // the host's more-games screen
  YINSI = 3,       // the privacy page
  KEFU = 4,        // customer service (bound by the scene)
  EXIT = 5,        // the host's exit screen
  AGE = 6,         // the age rating: a label for adults, else the age's picture
  LANG = 7,        // Chinese / English
  NATIVEICON = 8,  // the native advert icon
};

class ButtonMgr : public engine::Behaviour {
 public:
  // Where the age pictures are: this prefix and the age in decimal digits.
  static constexpr std::string_view kAgePictures = "My/Textrues/";
  static constexpr int kAdultAge = 18;

  BTN name = BTN::EXIT;

  template <class F>
  void fields(F& f) {
    f("name", name);
  }

  // Whether a button of this kind shows on the channel (`videos`: the host offers rewarded
  // videos; `native_icon`: the reward controller shows the advert icon).
  static bool shown_on(BTN kind, std::string_view channel, bool videos, bool native_icon);

  void exit();
  void clickYS();
  void more();
  void clickReward();
  // Reads "lang" (empty when absent): "zh" becomes "en", anything else "zh". Writes the new
  // code to "lang" and hands it to the text table.
  static void changeLang();

  // Scene-bound button calls: "exit", "clickYS", "more", "clickReward", "changeLang".
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void start() override;

 private:
  void show_age();
};

}  // namespace game

ENGINE_ENUM_NAMES(game::BTN, {game::BTN::REWARD, "REWARD"}, {game::BTN::MOREGAME, "MOREGAME"},
                  {game::BTN::YINSI, "YINSI"}, {game::BTN::KEFU, "KEFU"}, {game::BTN::EXIT, "EXIT"},
                  {game::BTN::AGE, "AGE"}, {game::BTN::LANG, "LANG"},
                  {game::BTN::NATIVEICON, "NATIVEICON"});
