// The language sample scene: every label shows the table's text, and one press on the language
// toggle switches them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/language/register.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Loads the real sample scene into a headless runtime and uses it as a player would, through
// pointer presses at screen positions. A press on the toggle changes the stored language, and the
// labels pick up the new texts by the time the click has stepped its two frames. Objects are
// addressed by their path in the scene, so renaming one there breaks the matching check here.
class LanguageSample : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    // The component types must be registered before the scene file that uses them is loaded.
    engine::register_render_components();
    engine::register_ui_components();
    game::register_language_components();
    RuntimeTest::SetUp();
    // Without a window the layout needs a given size, from which locate() works out where a button
    // lies.
    runtime->system<engine::ui::UiSystem>().set_headless_screen_size(800, 600);
    const engine::LoadResult r =
        engine::load_scene_file(runtime->assets_dir() + "/scenes/language_sample.json");
    for (const std::string& e : r.errors) ADD_FAILURE() << e;
    step();
  }

  std::string text(const char* path) {
    engine::GameObject* o = engine::GameObject::find(path);
    // A missing object yields a readable marker with its path, so the comparison fails with a
    // clear message and does not crash.
    return o ? o->get_component<engine::ui::Text>()->text : "(no " + std::string(path) + ")";
  }

  // Press and release fall in separate frames, so the UI sees both. A failed locate leaves only
  // this helper; the test itself carries on.
  void click(const char* path) {
    engine::Vec2 at;
    std::string why;
    ASSERT_TRUE(runtime->system<engine::ui::UiSystem>().locate(path, at, why)) << why;
    engine::Input::pointer_down(engine::kMousePointer, at);
    step();
    engine::Input::pointer_up(engine::kMousePointer, at);
    step();
  }
};

TEST_F(LanguageSample, ToggleSwitchesEveryLabel) {
  // A first launch off the phone: the channel is not "overseas", so Chinese.
  EXPECT_EQ(engine::PreferenceStore::get().get_string("lang"), "zh");
  // Each pair is Chinese first, English second. The toggle's own label runs the other way, as it
  // names the language a press would switch to.
  const std::vector<std::pair<const char*, std::pair<std::string, std::string>>> labels = {
      {"Canvas/Title", {"特技摩托", "Stunt Bike"}},
      {"Canvas/Play/Label", {"开始游戏", "Play"}},
      {"Canvas/Settings/Label", {"设置", "Settings"}},
      {"Canvas/Quit/Label", {"退出", "Quit"}},
      {"Canvas/LanguageToggle/Label", {"English", "中文"}},
  };
  for (const auto& [path, texts] : labels) EXPECT_EQ(text(path), texts.first) << path;
  const std::string advice = text("Canvas/Advice");
  EXPECT_EQ(std::count(advice.begin(), advice.end(), '\n'), 3) << "four lines: \"@@\" breaks them";

  click("Canvas/LanguageToggle");
  EXPECT_EQ(engine::PreferenceStore::get().get_string("lang"), "en");
  for (const auto& [path, texts] : labels) EXPECT_EQ(text(path), texts.second) << path;

  // The second press shows that the toggle goes both ways and that no label is stuck on its
  // English text.
  click("Canvas/LanguageToggle");
  for (const auto& [path, texts] : labels) EXPECT_EQ(text(path), texts.first) << path;
}

}  // namespace
