// The publisher's host buttons: which kinds show on which channel, and the age-rating button's
// label or picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/host_activity.h"
#include "engine/render/register.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/host/constant.h"
#include "game/language/button_mgr.h"
#include "tests/support/runtime_fixture.h"

namespace {

using game::BTN;
using game::ButtonMgr;

// Checks the host buttons at two levels. The visibility rule is a static function of kind, channel
// and two switches, so it is compared with a table and needs no runtime. The age button's content
// depends on the host's answer and on child objects, so a fixture attaches a host with a settable
// age, builds the button and steps one frame before looking at it.
TEST(HostButtons, EachKindShowsOnItsChannels) {
  // The order matters: position i here is matched with character i of each row's mark string, so a
  // new channel needs a new mark in every row.
  const std::vector<std::string> channels = {"xiaomi", "oppo",     "vivo", "hw",
                                             "hwedu",  "overseas", "none"};
  struct Row {
    BTN kind;
    const char* shown;  // one mark per channel above: x shown, . hidden
  };
  // Videos offered and the advert icon on: REWARD and NATIVEICON show everywhere.
  const std::vector<Row> rows = {
      {BTN::REWARD, "xxxxxxx"}, {BTN::MOREGAME, ".x....."},   {BTN::YINSI, "xxxxx.."},
      {BTN::KEFU, ".xx.x.."},   {BTN::EXIT, "xxxxxxx"},       {BTN::AGE, ".xx...."},
      {BTN::LANG, "...x..."},   {BTN::NATIVEICON, "xxxxxxx"},
  };
  // For example, AGE has ".xx....", so it must show on oppo and vivo, at positions 1 and 2, and
  // stay hidden on the other five.
  for (const Row& r : rows)
    for (size_t i = 0; i < channels.size(); ++i)
      EXPECT_EQ(ButtonMgr::shown_on(r.kind, channels[i], true, true), r.shown[i] == 'x')
          << "kind " << int(r.kind) << " on " << channels[i];
  // The third argument switches videos and the fourth the advert icon. Each call turns off just
  // the one its kind depends on, on a channel where that kind otherwise shows.
  EXPECT_FALSE(ButtonMgr::shown_on(BTN::REWARD, "oppo", false, true));
  EXPECT_FALSE(ButtonMgr::shown_on(BTN::NATIVEICON, "oppo", true, false));
}

// The channel is fixed to vivo, where the age button is visible, so the age alone decides what the
// button displays.
class AgeHost final : public engine::HostActivity {
 public:
  int age = 18;
  int get_status() override { return 0; }
  bool get_ad_proj() override { return false; }
  bool get_reward() override { return true; }
  std::string get_channel() override { return "vivo"; }
  int get_age() override { return age; }
  int get_plan() override { return 0; }
  void exit() override {}
  void more_game() override {}
  void click_ys() override {}
  void change_state(int) override {}
  void show_tip(std::string_view) override {}
  void wuchu() override {}
  void open_native_icon() override {}
  void close_native_icon() override {}
  void open_video() override {}
};

class AgeButton : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    engine::register_render_components();  // pictures load by name
    game::Constant::test_build = false;
    auto h = std::make_unique<AgeHost>();
    // HostActivity owns the host after attach; this pointer only lets a test set the age, and a
    // new SetUp replaces it.
    host = h.get();
    engine::HostActivity::attach(std::move(h));
    RuntimeTest::SetUp();
    engine::log::set_echo(false);
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    engine::HostActivity::detach();
    engine::log::set_echo(true);
  }
  // The button as the scenes build it: a picture "img" and a label "Text".
  void make() {
    button = engine::GameObject::create("Age");
    // The children and the button kind must be set before activation, since ButtonMgr looks at
    // them when it starts.
    button->set_active(false);
    img = engine::GameObject::create("img");
    img->transform().set_parent(&button->transform(), false);
    picture = img->add_component<engine::ui::Image>();
    text = engine::GameObject::create("Text");
    text->transform().set_parent(&button->transform(), false);
    text->add_component<engine::ui::Text>();
    // Here name holds the button's kind, not the object's name, which was given as "Age" above.
    button->add_component<ButtonMgr>()->name = BTN::AGE;
    button->set_active(true);
    step();
  }
  AgeHost* host = nullptr;
  engine::GameObject *button = nullptr, *img = nullptr, *text = nullptr;
  engine::ui::Image* picture = nullptr;
};

TEST_F(AgeButton, AdultsSeeTheLabelOthersTheirAgesPicture) {
  struct Case {
    int age;
    bool label;
    int picture_width;  // 0: no picture
  };
  // Ages 18 and 30 get the label, 12 and 8 a picture 128 wide. Age 13 has no picture of its own:
  // the picture object is still switched on, but its texture stays null and counts as width 0.
  for (const Case c : {Case{18, true, 0}, Case{30, true, 0}, Case{12, false, 128},
                       Case{8, false, 128}, Case{13, false, 0}}) {
    SCOPED_TRACE(c.age);
    SetUp();
    // After SetUp, which attaches a new host with the age back at 18, and before make, which
    // starts the button.
    host->age = c.age;
    make();
    EXPECT_TRUE(button->active_self()) << "vivo shows the age button";
    EXPECT_EQ(text->active_self(), c.label);
    EXPECT_EQ(img->active_self(), !c.label);
    EXPECT_EQ(picture->texture ? picture->texture->width() : 0, c.picture_width);
    TearDown();
  }
}

}  // namespace
