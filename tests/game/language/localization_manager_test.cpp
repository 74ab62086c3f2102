#include "game/language/localization_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/host_activity.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "game/host/constant.h"
#include "game/host/desktop_host.h"
#include "game/language/button_mgr.h"
#include "game/language/lang_file.h"
#include "tests/support/runtime_fixture.h"

namespace {

using game::LocalizationManager;

TEST(LangFile, KeepsCarriageReturnAndLineBreakMarks) {
  const game::LangFile f = game::parse_lang_file("a=甲=A\r\nb=乙@@丙=B@@C=ignored", "My/lang");
  EXPECT_TRUE(f.errors.empty());
  EXPECT_EQ(f.chinese.at("a"), "甲");
  EXPECT_EQ(f.english.at("a"), "A\r");     // the line feed ends the line, the return stays
  EXPECT_EQ(f.chinese.at("b"), "乙@@丙");  // the table stores "@@" unchanged
  EXPECT_EQ(f.english.at("b"), "B@@C");    // fields after the third are ignored
  EXPECT_EQ(LocalizationManager::with_line_breaks("乙@@丙"), "乙\n丙");
}

TEST(LangFile, ReportsMalformedLinesWithTheirNumberAndSkipsThem) {
  const game::LangFile f =
      game::parse_lang_file("a=甲=A\nbroken=only two\n\na=again=Again\nc=丙=C\n", "My/lang");
  ASSERT_EQ(f.errors.size(), 4u);
  EXPECT_EQ(f.errors[0], "My/lang:2: expected key=Chinese=English, found 2 fields; line skipped");
  EXPECT_EQ(f.errors[1], "My/lang:3: expected key=Chinese=English, found 1 field; line skipped");
  EXPECT_EQ(f.errors[2], "My/lang:4: key \"a\" given again (first on line 1); line skipped");
  EXPECT_EQ(f.errors[3],
            "My/lang:6: empty line after the last entry (the file ends with a line break); line "
            "skipped");
  EXPECT_EQ(f.english.at("a"), "A");  // the first entry of a key stands
  EXPECT_EQ(f.english.at("c"), "C");  // lines after a broken one still count
  EXPECT_EQ(f.english.count("broken"), 0u);
}

// Every key of the game's own table has both texts, and the file is well formed.
TEST(LangFile, ShippedTableIsWellFormed) {
  const std::string path = std::string(STUNTBIKE_TEST_DATA) + "/../../assets/My/lang.txt";
  const std::string text = testing_support::read_text(path);
  ASSERT_FALSE(text.empty()) << path;
  const game::LangFile f = game::parse_lang_file(text, "My/lang");
  for (const std::string& e : f.errors) ADD_FAILURE() << e;
  EXPECT_GT(f.chinese.size(), 50u);
  for (const auto& [key, zh] : f.chinese) {
    EXPECT_FALSE(zh.empty()) << key;
    EXPECT_FALSE(f.english.at(key).empty()) << key;
    EXPECT_EQ(f.english.at(key).find('\r'), std::string::npos) << key;
  }
}

class LocalizationTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    engine::RuntimeOptions o = base_options();
    o.assets_dir = std::string(STUNTBIKE_TEST_DATA) + "/language";
    start(o);
  }
  void TearDown() override {
    engine::HostActivity::detach();  // the host slot outlives the runtime
    RuntimeTest::TearDown();
  }
  engine::PreferenceStore& store() { return engine::PreferenceStore::get(); }
};

// The channel comes from the host bridge, as the desktop host answers it from --channel.
TEST_F(LocalizationTest, FirstLaunchPicksTheLanguageFromTheChannel) {
  struct Case {
    const char* channel;  // null: no host attached (the bridge's cached "xiaomi")
    const char* lang;
  } cases[] = {{"overseas", "en"}, {"oppo", "zh"}, {"hw", "zh"}, {nullptr, "zh"}};
  for (const Case& c : cases) {
    SetUp();  // a fresh runtime: no table yet
    store().delete_all();
    if (c.channel) {
      game::DesktopHostSettings host;
      host.channel = c.channel;
      game::attach_desktop_host(host);
    } else {
      engine::HostActivity::detach();
    }
    LocalizationManager& table = LocalizationManager::GetInstance();
    const char* what = c.channel ? c.channel : "no host";
    EXPECT_EQ(table.language, c.lang) << what;
    EXPECT_EQ(store().get_string("lang"), c.lang) << what;
    EXPECT_EQ(table.GetValue("play"), c.lang == std::string("en") ? "Play" : "开始") << what;
  }
  engine::HostActivity::detach();
}

TEST_F(LocalizationTest, StoredLanguageWinsOverTheChannel) {
  store().set_string("lang", "en");
  game::Constant::instance().sChannel = "xiaomi";
  EXPECT_EQ(LocalizationManager::GetInstance().language, "en");
}

TEST_F(LocalizationTest, ValuesFollowTheLanguage) {
  store().set_string("lang", "zh");
  LocalizationManager& table = LocalizationManager::GetInstance();
  EXPECT_EQ(table.GetValue("back"), "返回");
  table.setLang("en");
  EXPECT_EQ(table.GetValue("back"), "Back");
  EXPECT_EQ(store().get_string("lang"), "en");
  // The resource's carriage return stays in the English column.
  EXPECT_EQ(table.GetValue("quit_question"), "Quit the game?@@Progress is saved\r");
  table.setLang("fr");  // any code but "zh" reads the English texts
  EXPECT_EQ(table.GetValue("back"), "Back");
  EXPECT_EQ(table.GetValue("missing"), std::nullopt);
}

TEST_F(LocalizationTest, ChangeLangSwapsChineseAndEnglish) {
  struct Case {
    const char* stored;  // null: "lang" absent
    const char* after;
  } cases[] = {{nullptr, "zh"}, {"zh", "en"}, {"en", "zh"}, {"fr", "zh"}};
  for (const Case& c : cases) {
    store().delete_all();
    if (c.stored) store().set_string("lang", c.stored);
    game::ButtonMgr::changeLang();
    EXPECT_EQ(store().get_string("lang"), c.after) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(LocalizationManager::GetInstance().language, c.after);
  }
}

TEST_F(LocalizationTest, MissingResourceIsReportedAndLabelsShowTheirKeys) {
  engine::RuntimeOptions o = base_options();
  o.assets_dir = temp.path().string();  // no My/lang here
  start(o);
  engine::log::clear_capture();
  LocalizationManager& table = LocalizationManager::GetInstance();
  EXPECT_TRUE(engine::log::contains("My/lang: text resource not found; every label shows its key"));
  EXPECT_EQ(table.label_text("play", "Canvas/Play"), "play");
}

}  // namespace
