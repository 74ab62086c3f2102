// The front end's scene files as shipped: each loads without an error or warning, its
// controllers have every reference they need, and every label's key is in the language table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/register.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/ui_system.h"
#include "game/data/register.h"
#include "game/frontend/level_screen.h"
#include "game/frontend/levels_panel.h"
#include "game/frontend/load_level.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/register.h"
#include "game/frontend/store_manager.h"
#include "game/host/health.h"
#include "game/host/register.h"
#include "game/language/localization_manager.h"
#include "game/language/localization_text.h"
#include "game/language/register.h"
#include "game/level/register.h"
#include "game/riding/register.h"
#include "game/sound/register.h"
#include "tests/support/runtime_fixture.h"

namespace {

using engine::GameObject;

class FrontScenes : public testing_support::RuntimeTest {
 protected:
  // Each registration comes before the base SetUp, so the types are known by the time a case loads
  // a scene file that holds them.
  void SetUp() override {
    engine::register_engine_components();
    game::register_data_components();
    game::register_host_components();
    game::register_sound_components();
    game::register_language_components();
    game::register_riding_components();
    game::register_level_components();
    game::register_frontend_components();
    RuntimeTest::SetUp();
  }
  // Loads the scene as the game does and runs two frames; every line logged at warning or
  // error level is a fault of the file.
  void load(const std::string& scene) {
    // Echo is off while the scene loads, since the lines are judged from the capture, and clearing
    // the capture keeps an earlier scene's lines out of this one's check.
    engine::log::set_echo(false);
    engine::log::clear_capture();
    engine::SceneManager::load_scene(scene);
    // Carries out pending destruction at once, so that a case that loads two scenes in turn,
    // health and then splashscreen, runs its frames and its find() on the new scene's objects.
    runtime->world().process_destruction();
    step(2);
    // Echo comes back before the assertion, because a failed ASSERT returns from load() at once
    // and would leave it off. It ends only load(), not the test that called it, so the tests check
    // what they find themselves.
    engine::log::set_echo(true);
    ASSERT_EQ(engine::SceneManager::active_scene().name(), scene);
    for (const auto& line : engine::log::captured())
      EXPECT_EQ(line.level, engine::LogLevel::info) << scene << ": " << line.text;
  }
  template <class T>
  static T* find() {
    // Takes the first match in root order, with hidden objects included, so a controller on a
    // panel that is not shown is found too; null when the scene has none.
    for (GameObject* root : engine::Runtime::current().world().roots())
      if (T* t = root->get_component_in_children<T>(true)) return t;
    return nullptr;
  }
  // Every label of the scene, shown or not, names a key of the language table.
  static void expect_keys_known() {
    game::LocalizationManager& table = game::LocalizationManager::GetInstance();
    // Counted so that a scene without labels, or one that did not load, fails instead of passing
    // with nothing checked.
    int labels = 0;
    for (GameObject* root : engine::Runtime::current().world().roots())
      for (auto* label : root->get_components_in_children<game::LocalizationText>(true)) {
        ++labels;
        EXPECT_TRUE(table.GetValue(label->key))
            << label->game_object().path() << ": " << label->key;
      }
    EXPECT_GT(labels, 0);
  }
};

TEST_F(FrontScenes, TheMenuGoesForwardAndBackByKeys) {
  runtime->system<engine::ui::UiSystem>();  // the interface the window would bring
  load("Menu");
  auto* nav = find<engine::ui::FocusNavigator>();
  auto* menu = find<game::Menu_Manager>();
  ASSERT_NE(nav, nullptr);
  ASSERT_NE(menu, nullptr);
  auto tap = [this](const char* key) {
    engine::Input::press_key(key);
    step();
    engine::Input::release_key(key);
    step(120);  // two seconds: click guards and panel clips run out
  };
  // The path of the focused control, or an empty string when nothing has the focus, so that a lost
  // focus shows as a failed comparison and not as a null access.
  auto focused = [nav] {
    engine::ui::Selectable* s = nav->focused();
    return s ? s->game_object().path() : std::string();
  };
  step(60);
  tap("escape");
  EXPECT_TRUE(menu->quitDialogue->active_self()) << "back on the main panel asks to quit";
  tap("escape");
  EXPECT_FALSE(menu->quitDialogue->active_self());
  // With the quit dialogue closed again, one step down puts the focus on Play; Return then works
  // on that focused button, so the order of these taps matters.
  tap("down");
  EXPECT_EQ(focused(), "Canvas/Menu/Column/Play");
  tap("return");
  EXPECT_TRUE(menu->levelsDialogue->active_self());
  EXPECT_EQ(focused(), "Canvas/Levels/View/Content/Level1") << "the ring follows to the list";
  tap("escape");
  EXPECT_FALSE(menu->levelsDialogue->active_self());
  EXPECT_TRUE(menu->menu->active_self());
}

TEST_F(FrontScenes, AdviceAndSplashLeadOnToTheMenu) {
  load("health");
  auto* health = find<game::Health>();
  ASSERT_NE(health, nullptr);
  EXPECT_TRUE(health->health);
  expect_keys_known();

  // The next scene takes the place of the first, so the health pointer is not used past this line.
  load("splashscreen");
  auto* bar = find<game::Load_level>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->level_name, "Menu");
  EXPECT_TRUE(bar->loading_slider);
  expect_keys_known();
}

TEST_F(FrontScenes, MenuHasItsPanelsAndNineLevelButtons) {
  load("Menu");
  auto* menu = find<game::Menu_Manager>();
  ASSERT_NE(menu, nullptr);
  for (const auto* ref : {&menu->menu, &menu->quitDialogue, &menu->levelsDialogue,
                          &menu->settingDialogue, &menu->settingBar, &menu->soundOn,
                          &menu->soundOff, &menu->musicOn, &menu->musicOff, &menu->car})
    EXPECT_TRUE(*ref);
  EXPECT_TRUE(menu->quality_dropdown);
  EXPECT_EQ(menu->quality_option_keys.size(), 6u);

  auto* list = find<game::Level_Screen>();
  ASSERT_NE(list, nullptr);
  // The sizes are asserted, not just expected, because the loops below index the lists and would
  // run past the end of a short one.
  ASSERT_EQ(list->locked_level.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i + 1);
    ASSERT_TRUE(list->locked_level[i]);
    // The lock sits on its level's button, which chooses that level.
    GameObject* button = list->locked_level[i]->parent_object();
    auto* b = button->get_component<engine::ui::Button>();
    ASSERT_NE(b, nullptr);
    // Exactly one call: a second one on the same button would run on each click as well.
    ASSERT_EQ(b->on_click.calls.size(), 1u);
    EXPECT_EQ(b->on_click.calls[0].method, "Load_level");
    EXPECT_EQ(b->on_click.calls[0].argument, "Level" + std::to_string(i + 1));
  }
  EXPECT_TRUE(list->loadingPanel);
  EXPECT_TRUE(list->more_levels_text);
  EXPECT_TRUE(list->level_scrollbar);
  auto* unlocks = find<game::LevelsPanel>();
  ASSERT_NE(unlocks, nullptr);
  // Eight for nine levels, as Level1 needs no unlock: k = 0 belongs to locked_level[1], which is
  // Level2, and k = 7 to locked_level[8], which is Level9.
  ASSERT_EQ(unlocks->Unlocks.size(), 8u);
  for (size_t k = 0; k < 8; ++k) {
    ASSERT_TRUE(unlocks->Unlocks[k]) << k;
    // Key "unlock" + k opens Level k+2: its video button sits on that level's lock.
    EXPECT_EQ(unlocks->Unlocks[k]->parent_object(), list->locked_level[k + 1].get()) << k;
  }
  expect_keys_known();
}

TEST_F(FrontScenes, GarageHoldsTheTenBikesInOrderWithRisingPrices) {
  load("Store");
  auto* store = find<game::Store_Manager>();
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->all_vehicles.size(), 10u);
  // The position in the list is the bike's number, so Bike0 must be first and Bike9 last.
  for (size_t i = 0; i < 10; ++i) {
    ASSERT_TRUE(store->all_vehicles[i]) << i;
    EXPECT_EQ(store->all_vehicles[i]->name(), "Bike" + std::to_string(i));
  }
  for (const auto* ref :
       {&store->next, &store->previous, &store->buy, &store->start_, &store->rewarded_dialogue,
        &store->notEnough_cashPanel, &store->loading_panel, &store->backLevel})
    EXPECT_TRUE(*ref);
  EXPECT_TRUE(store->total_cash && store->vehicle_price && store->sc2D);
  EXPECT_TRUE(store->speed_slider && store->brake_slider && store->engine_torque);
  EXPECT_TRUE(store->loading_text_1 && store->loading_text_2);
  // Each price must be strictly above the one before; the first comparison is bike 2 with bike 1,
  // so bike 0's price is not looked at.
  for (int i = 2; i <= 9; ++i) EXPECT_GT(store->price_of(i), store->price_of(i - 1)) << i;
  expect_keys_known();
}

}  // namespace
