// Labels and pictures that follow the text table's language from one frame to the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/language/button_mgr.h"
#include "game/language/localization_image.h"
#include "game/language/localization_manager.h"
#include "game/language/localization_text.h"
#include "tests/support/runtime_fixture.h"

namespace {

using game::LocalizationManager;

// Checks components that ask the text table for the current language each frame and update the
// label or picture beside them. Tests change the language or the label, step, and compare. The
// runtime reads a small table from the test data, so the expected texts do not depend on the
// game's own.
std::shared_ptr<engine::Texture> picture() {
  engine::Image image;
  image.width = image.height = 1;
  image.rgba = {255, 255, 255, 255};
  return engine::Texture::from_image(image);
}

class LabelTest : public testing_support::RuntimeTest {
 protected:
  // Starts the runtime itself to point it at the test assets. The language is stored afterwards,
  // before the table is first used, so the table takes "zh" from there and not from the channel.
  void SetUp() override {
    engine::RuntimeOptions o = base_options();
    o.assets_dir = std::string(STUNTBIKE_TEST_DATA) + "/language";
    start(o);
    engine::PreferenceStore::get().set_string("lang", "zh");
  }
  // The object is active from the start, so the key has to be set before the next step, when the
  // label is first filled.
  engine::ui::Text* label(const std::string& name, const std::string& key) {
    engine::GameObject* o = engine::GameObject::create(name);
    auto* text = o->add_component<engine::ui::Text>();
    o->add_component<game::LocalizationText>()->key = key;
    return text;
  }
  // Counts every warning captured since the last clear, whatever its source, so a test clears the
  // log before it starts.
  int warnings() const {
    int n = 0;
    for (const engine::LogLine& l : engine::log::captured())
      n += l.level == engine::LogLevel::warning ? 1 : 0;
    return n;
  }
};

TEST_F(LabelTest, LabelsSwitchOnTheNextFrame) {
  engine::ui::Text* play = label("Play", "play");
  engine::ui::Text* quit = label("Quit", "quit_question");
  step();
  EXPECT_EQ(play->text, "开始");
  EXPECT_EQ(quit->text, "确定退出吗？\n进度已保存") << "\"@@\" is a line break on a label";

  game::ButtonMgr::changeLang();
  EXPECT_EQ(play->text, "开始") << "nothing changes before the next frame";
  step();
  EXPECT_EQ(play->text, "Play");
  EXPECT_EQ(quit->text, "Quit the game?\nProgress is saved\r") << "the resource's return stays";

  // The component does not wait for a language change: it restores the table's text even when only
  // the label was altered.
  play->text = "written by other code";
  step();
  EXPECT_EQ(play->text, "Play") << "put right on the next frame";
}

TEST_F(LabelTest, MissingKeyShowsTheKeyWithOneWarningPerKey) {
  engine::log::clear_capture();
  engine::ui::Text* a = label("A", "no_such_key");
  engine::ui::Text* b = label("B", "no_such_key");
  engine::ui::Text* c = label("C", "other_missing");
  // Three labels over three frames miss their text nine times, yet only two different keys are
  // involved, hence two warnings.
  step(3);
  EXPECT_EQ(a->text, "no_such_key");
  EXPECT_EQ(b->text, "no_such_key");
  EXPECT_EQ(c->text, "other_missing");
  EXPECT_EQ(warnings(), 2);
  EXPECT_TRUE(engine::log::contains(
      "No text for key \"no_such_key\" in My/lang (label A); the label shows the key"));
}

TEST_F(LabelTest, PicturesFollowChineseAndEnglishOnly) {
  engine::GameObject* o = engine::GameObject::create("Logo");
  auto* image = o->add_component<engine::ui::Image>();
  auto* loc = o->add_component<game::LocalizationImage>();
  // Both pictures have the same single white pixel but are separate textures, so comparing
  // pointers still tells which one is shown.
  loc->zh = picture();
  loc->en = picture();
  step();
  EXPECT_EQ(image->texture, loc->zh);
  EXPECT_EQ(loc->key, "zh");

  LocalizationManager::GetInstance().setLang("en");
  step();
  EXPECT_EQ(image->texture, loc->en);

  LocalizationManager::GetInstance().setLang("fr");  // unknown: the picture stays
  step();
  EXPECT_EQ(image->texture, loc->en);
  // The key follows the language even when there is no picture for it, so it can differ from the
  // picture on display.
  EXPECT_EQ(loc->key, "fr");
}

}  // namespace
