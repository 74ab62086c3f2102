// The frame-rate reading and its colours, and the screenshot key's file names and pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/register.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/diagnostics/capture_screenshot.h"
#include "game/diagnostics/fps.h"
#include "tests/support/runtime_fixture.h"

namespace {

using game::CaptureScreenshot;
using game::FPS;

class DiagnosticsTest : public testing_support::RuntimeTest {};

TEST_F(DiagnosticsTest, ReadingColoursByRate) {
  auto* fps = engine::GameObject::create("FPS")->add_component<FPS>();
  struct Case {
    float rate;  // frames a second
    engine::Color color;
    // The limits themselves are tested: exactly 10 still counts as bad, and exactly 30 already
    // counts as good.
    const char* text;
  } cases[] = {{8.0f, FPS::kBad, "8.0"},
               {10.0f, FPS::kBad, "10.0"},
               {20.0f, FPS::kPoor, "20.0"},
               {30.0f, FPS::kGood, "30.0"}};
  for (const Case& c : cases) {
    // accum holds the sum of the rates of the counted frames, and a reading is their mean: for the
    // first case 32 / 4 = 8.0. Taking it must empty both fields, or the next reading would mix in
    // old frames.
    fps->accum = c.rate * 4.0f;
    fps->frames = 4;
    fps->take_reading();
    EXPECT_EQ(fps->color, c.color) << c.rate;
    EXPECT_EQ(fps->sFPS, c.text) << c.rate;
    EXPECT_EQ(fps->accum, 0.0f);
    EXPECT_EQ(fps->frames, 0);
  }
  // The number of decimals is held between 0 and 10: 12 is cut to 10, and -1 is raised to 0, where
  // 59.6 rounds to 60.
  EXPECT_EQ(FPS::format_rate(60.0f, 12), "60.0000000000") << "at most ten decimals";
  EXPECT_EQ(FPS::format_rate(59.6f, -1), "60") << "no decimals below 0";
}

TEST_F(DiagnosticsTest, SteadySixtyFramesReadSixtyInGreen) {
  auto* fps = engine::GameObject::create("FPS")->add_component<FPS>();
  step();  // starts the reading loop; its first reading has nothing to count
  EXPECT_EQ(fps->sFPS, "0.0");
  EXPECT_EQ(fps->color, FPS::kBad);
  // At sixty frames a second 40 steps last about 0.67 s, which passes the reading due at 0.5 s but
  // not the one after it.
  step(40);  // past the next reading, 0.5 s later
  EXPECT_EQ(fps->sFPS, "60.0");
  EXPECT_EQ(fps->color, FPS::kGood);
  const FPS::Rect at_rest{10.0f, 10.0f, 75.0f, 50.0f};
  EXPECT_EQ(fps->startRect, at_rest);
}

// The window in the interface's immediate-mode pass: where it starts, and a drag by the pointer.
TEST_F(DiagnosticsTest, WindowStaysPutUntilDragged) {
  auto& ui = runtime->system<engine::ui::UiSystem>();
  // A fixed screen size is needed for the pointer positions below, which turn a distance from the
  // top into one from the bottom by subtracting it from 600.
  ui.set_headless_screen_size(800, 600);
  ui.set_draw_headless(true);  // the frame-rate window lives in the drawn pass
  auto* fps = engine::GameObject::create("FPS")->add_component<FPS>();
  step(3);
  const FPS::Rect at_rest{10.0f, 10.0f, 75.0f, 50.0f};
  EXPECT_EQ(fps->startRect, at_rest);
  // The style is optional, so its presence is asserted before it is read through.
  ASSERT_TRUE(fps->style.has_value());
  EXPECT_EQ(fps->style->alignment, engine::ui::TextAlignment::middle_center);

  // Pointer positions are from the lower-left corner; the window's from the top-left.
  const engine::Vec2 grab{40.0f, 600.0f - 35.0f};
  // The window covers x 10 to 85 and y 10 to 60 from the top, so a pointer at 40 across and 35
  // down lands inside it. The press gets a step of its own before the first move.
  engine::Input::pointer_down(engine::kMousePointer, grab);
  step();
  // Four moves add up to 100 across and -40 in pointer height. Lower on the screen means a larger
  // y for the window, so it goes from (10, 10) to (110, 50) and keeps its size.
  for (int i = 1; i <= 4; ++i) {
    engine::Input::pointer_move(engine::kMousePointer, grab + engine::Vec2(25.0f * i, -10.0f * i));
    step();
  }
  engine::Input::pointer_up(engine::kMousePointer, grab + engine::Vec2(100.0f, -40.0f));
  step(2);
  EXPECT_FLOAT_EQ(fps->startRect.x, 110.0f);
  EXPECT_FLOAT_EQ(fps->startRect.y, 50.0f);
  EXPECT_FLOAT_EQ(fps->startRect.width, 75.0f);

  fps->allowDrag = false;
  const FPS::Rect dropped = fps->startRect;
  // The window now covers x 110 to 185 and y 50 to 100, so this point is inside it. A press beside
  // the window would leave it in place whatever allowDrag says, and the test would prove nothing.
  const engine::Vec2 grab2{140.0f, 600.0f - 75.0f};
  engine::Input::pointer_down(engine::kMousePointer, grab2);
  step();
  engine::Input::pointer_move(engine::kMousePointer, grab2 + engine::Vec2(50.0f, 0.0f));
  step();
  engine::Input::pointer_up(engine::kMousePointer, grab2 + engine::Vec2(50.0f, 0.0f));
  step();
  EXPECT_EQ(fps->startRect, dropped) << "a window that may not be dragged stays";
}

class ScreenshotTest : public testing_support::RuntimeTest {
 protected:
  // The folder and name are set before the step, because the component's start reads them to make
  // the folder and cut the extension.
  CaptureScreenshot* make_capture(const std::string& folder, const std::string& name) {
    auto* c = engine::GameObject::create("Capture")->add_component<CaptureScreenshot>();
    c->path = folder;
    c->fileName = name;
    step();  // start
    return c;
  }
  // The release gets its own step, so that calling this again counts as a new press.
  void press_k() {
    engine::Input::press_key("k");
    step();
    engine::Input::release_key("k");
    step();
  }
};

TEST_F(ScreenshotTest, PressSkipsTakenNamesAndRequestsThePicture) {
  const std::string folder = temp.file("shots");
  // Numbers 0 and 1 are taken, so the press has to settle on 2 and leave the counter at 3.
  testing_support::write_text(folder + "/Screenshot-0.png", "x");
  testing_support::write_text(folder + "/Screenshot-1.png", "x");
  CaptureScreenshot* c = make_capture(folder, "Screenshot");
  engine::log::clear_capture();
  press_k();
  EXPECT_EQ(c->fileNo, 3) << "one past the first free number";
  // Headless nothing is drawn, but the renderer was asked for the free name.
  EXPECT_TRUE(engine::log::contains("Screenshot " + folder +
                                    "/Screenshot-2.png not written: nothing is drawn in a "
                                    "headless run"));
  press_k();
  EXPECT_EQ(c->fileNo, 4) << "the next press goes on from there";
}

TEST_F(ScreenshotTest, StartSetsTheFolderAndCutsTheExtension) {
  auto* c = engine::GameObject::create("Capture")->add_component<CaptureScreenshot>();
  c->path = temp.file("made/here");
  // Only what follows the last dot is cut, so a dot within the name survives.
  c->fileName = "shot.v2.png";
  step();
  EXPECT_TRUE(std::filesystem::is_directory(temp.file("made/here")));
  EXPECT_EQ(c->fileName, "shot.v2");

  // A plain file stands where the parent folder would have to be, so the folder cannot be created
  // and the start ends early. A start that went through would have cut "a.b" to "a".
  testing_support::write_text(temp.file("blocker"), "a file, not a folder");
  auto* stuck = engine::GameObject::create("Stuck")->add_component<CaptureScreenshot>();
  stuck->path = temp.file("blocker/shots");
  stuck->fileName = "a.b";
  step();
  EXPECT_EQ(stuck->fileName, "a.b") << "start-up ended before the name was cut";
  engine::log::clear_capture();
  // The first capture object is still in the scene, so the log is searched for the full path of
  // the stuck one and not for just any screenshot message.
  press_k();
  EXPECT_EQ(stuck->fileNo, 1) << "K still advances the number";
  EXPECT_FALSE(engine::log::contains("Screenshot " + temp.file("blocker/shots") +
                                     "/a.b-0.png not written: nothing is drawn in a headless run"));
}

// With a real window, K writes the finished frame as a PNG under the reserved name.
class WindowedScreenshotTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    engine::register_render_components();
    window = std::make_unique<engine::Window>(testing_support::hidden_window_options(160, 120));
    // Without a GL context the test is skipped, not failed, and no window is attached. TearDown
    // still runs then, and copes with a window that never opened.
    if (!window->is_open()) GTEST_SKIP() << "no GL context: " << window->error();
    runtime->system<engine::RenderSystem>().attach_window(*window);
  }
  void TearDown() override {
    // The runtime goes before the window, because its renderer was given the window by reference.
    runtime.reset();
    window.reset();
  }
  std::unique_ptr<engine::Window> window;
};

TEST_F(WindowedScreenshotTest, KeyWritesARealPicture) {
  auto* cam = engine::GameObject::create("Main Camera");
  cam->add_component<engine::Camera>()->clear_flags = engine::CameraClearFlags::solid_color;
  const std::string folder = temp.file("shots");
  for (game::SCQuality q : {game::SCQuality::LOW, game::SCQuality::MEDIUM}) {
    auto* c = engine::GameObject::create("Capture")->add_component<CaptureScreenshot>();
    c->path = folder;
    c->fileName = q == game::SCQuality::LOW ? "low" : "medium";
    c->quality = q;
    step();
    // The path is asked for before the press, because the press moves fileNo on to the next
    // number.
    const std::string file = c->file_path(c->fileNo);
    engine::Input::press_key("k");
    step(2);
    engine::Input::release_key("k");
    step();
    engine::Image picture;
    std::string error;
    ASSERT_TRUE(engine::Image::read(file, picture, error)) << error;
    // The numeric value of the quality is the scale of the picture: the 160 by 120 window is
    // multiplied by it in both directions.
    const int factor = int(q);
    EXPECT_EQ(picture.width, 160 * factor);
    EXPECT_EQ(picture.height, 120 * factor);
    // Removed at once, so that the K pressed in the next round is not also answered by this
    // round's component.
    engine::destroy_immediate(&c->game_object());
  }
}

}  // namespace
