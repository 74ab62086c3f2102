// Interface objects from scene files: every widget's fields load, and events
// named in the file reach the behaviours they name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/reflect_impl.h"
#include "engine/core/scene_loader.h"
#include "engine/render/register.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using ui_test::UiTest;

// Loads scenes from JSON files, taps and drags their widgets, and checks positions, values,
// messages and load errors. UiTestRecorder is registered by name in SetUp, before a test loads its
// file, so that a scene can name it; what it is sent lands in this list as method(argument). The
// list is shared by the whole process and emptied before each test, so no test sees another's
// messages.
std::vector<std::string> g_messages;

class UiTestRecorder : public Behaviour {
 public:
  template <class F>
  void fields(F&) {}
  void on_message(std::string_view method, std::string_view argument) override {
    g_messages.push_back(std::string(method) + "(" + std::string(argument) + ")");
  }
};

class UiScene : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // SetUp runs for each test, so the check keeps the name from being registered twice when
    // several tests share a process.
    if (!find_component_type("UiTestRecorder"))
      register_component<UiTestRecorder>("UiTestRecorder");
    g_messages.clear();
    // The file's own reference size: 400 × 300 units on 800 × 600 pixels.
  }
};

TEST_F(UiScene, EventsNamedInTheFileReachTheirBehaviours) {
  LoadResult r = load_scene_file(std::string(STUNTBIKE_TEST_DATA) + "/ui/menu.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  step();
  GameObject* pause = GameObject::find("Canvas/Pause");
  ASSERT_TRUE(pause);
  // 80 × 40 units about (50, 50) from the lower left, two pixels a unit.
  const ui::ScreenRect& box = pause->get_component<ui::UiRect>()->screen_rect();
  EXPECT_EQ(box.x, 20.0f);
  // The top edge is 50 + 20 = 70 units up, which is 140 pixels from the bottom, while screen_rect
  // counts y from the top.
  EXPECT_EQ(box.y, 600.0f - 140.0f);
  EXPECT_EQ(box.width, 160.0f);

  tap({100, 100});
  EXPECT_EQ(g_messages, std::vector<std::string>{"onPauseClick()"});
  EXPECT_TRUE(GameObject::find("Canvas/Panel")) << "SetActive true showed the panel";

  // The slider spans x 200 … 600 pixels at y 500; a drag to 3/4 gives 7.5, whole: 8.
  auto* slider = GameObject::find("Canvas/Volume")->get_component<ui::Slider>();
  EXPECT_EQ(slider->value(), 5.0f);
  // The press alone moves the slider: x 300 is a quarter of the way, 2.5, which becomes 3 and
  // sends onVolume(3) before the drag begins.
  press({300, 500});
  Input::pointer_move(1, {500, 500});
  step();
  release({500, 500});
  EXPECT_EQ(slider->value(), 8.0f);
  EXPECT_EQ(g_messages, (std::vector<std::string>{"onPauseClick()", "onVolume(3)", "onVolume(8)"}));
  EXPECT_TRUE(ui().has_glyph(0x6682)) << "暂 from the label";

  // The scene's fields come back out for reports.
  nlohmann::json dump;
  dump_object(*pause, dump);
  EXPECT_NE(dump.dump().find("onPauseClick"), std::string::npos);
}

TEST_F(UiScene, LoadErrorsNameTheObjectAndField) {
  log::set_echo(false);
  LoadResult r = load_scene_file(std::string(STUNTBIKE_TEST_DATA) + "/ui/bad_menu.json");
  log::set_echo(true);
  // An assertion that stops the test, because the lines below index both errors.
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_NE(r.errors[0].find("Canvas"), std::string::npos);
  EXPECT_NE(r.errors[0].find("scale_mode"), std::string::npos);
  EXPECT_NE(r.errors[1].find("Canvas/Go"), std::string::npos);
  EXPECT_NE(r.errors[1].find("Canvas/Nowhere"), std::string::npos);
}

TEST_F(UiScene, SampleSceneLoadsAndAnswers) {
  engine::register_render_components();
  LoadResult r = load_scene_file(runtime->assets_dir() + "/scenes/ui_sample.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  step();
  Vec2 at;
  std::string why;
  // On success locate leaves in at a point that tap can use, so the test needs no knowledge of the
  // sample's layout.
  ASSERT_TRUE(ui().locate("Canvas/Panel/Start", at, why)) << why;
  tap(at);
  EXPECT_TRUE(GameObject::find("Canvas/Panel/Started"));
  EXPECT_FALSE(ui().locate("Canvas/Levels/View/Content/Level12", at, why))
      << "scrolled out of view";
}

}  // namespace
