#pragma once
// The level list inside the menu's levels dialogue. Each level button calls Load_level with its
// level's scene name. Lock overlays hide as levels open; a chosen open level shows the loading
// panel and, 4 s later, loads the garage, handing the level's name on in
// Store_Manager::selected_level.
//
// Which levels are open: Level1 always; Level k+2 (k = 0 … 6) once the preference "unlock" + k
// is 1 (written when Level k+1 is left with Next, or by a video unlock). The overlays also honour
// the levels opened in this run (the progress record's `level` flags), but choosing honours only
// the keys. Level9 never starts: when open it shows the more-levels text for a second. Levels 10
// to 12 do nothing; any other name is handed on unchanged.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/scrollbar.h"

namespace game {

class Level_Screen : public engine::Behaviour {
 public:
  // Levels with a button and a lock overlay: Level1 … Level9.
  static constexpr int kListedLevels = 9;
  // Seconds of game time: the overlays settle, the list scrolls, the garage loads, the
  // more-levels text hides.
  static constexpr float kUnlockDelay = 0.1f;
  static constexpr float kScrollDelay = 0.11f;
  static constexpr float kStoreDelay = 4.0f;
  static constexpr float kMoreLevelsSeconds = 1.0f;
  static constexpr float kHideBannerDelay = 0.1f;
  static constexpr float kAdDelay = 0.5f;
  // The child of a level button that marks it as just opened.
  static constexpr std::string_view kNewMarker = "New";
  // The scroll value that brings the later half of the list (Level5 on) into view.
  static constexpr float kLaterHalfScroll = 0.51f;

  static engine::Handle<Level_Screen> instance;

  // Lock overlays of levels 1 … 9, index = level − 1.
  std::vector<engine::Handle<engine::GameObject>> locked_level;
  engine::Handle<engine::GameObject> loadingPanel;        // optional
  engine::Handle<engine::GameObject> more_levels_text;    // optional
  engine::Handle<engine::ui::Scrollbar> level_scrollbar;  // optional

  template <class F>
  void fields(F& f) {
    f("locked_level", locked_level);
    f("loadingPanel", loadingPanel);
    f("more_levels_text", more_levels_text);
    f("level_scrollbar", level_scrollbar);
  }

  // Whether the overlay of level n (1 … 9) is to be hidden now.
  static bool overlay_open(int n);
  // Whether choosing `level_name` starts it ("Level9" … "Level12" never do).
  static bool may_load(std::string_view level_name);
  // The level to come is in the later half of the list (Level5 … Level8).
  static bool isLevelSlide();

  void get_unlocked_levels();
  void level_selected();
  void Load_level(std::string_view level_name);
  void start_level();
  void hide_text();
  // Hooks of the phone build's advert layer; nothing here.
  void show_admob_int() {}
  void HideBanner() {}
  void hide_NativeLarge() {}

  // Scene-bound calls: "Load_level" with the scene name as its argument, and the operations
  // above by name.
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void start() override;
  void on_destroy() override;
};

}  // namespace game
