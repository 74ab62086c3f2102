// The saved graphics quality at launch: applied from the record's file, and a damaged or absent
// file leaves the engine's level alone when there is no window to measure.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "game/data/data_utility.h"
#include "game/data/graphics_quality.h"
#include "game/data/register.h"
#include "tests/support/runtime_fixture.h"

namespace {

using testing_support::write_text;

class SavedQuality : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    game::register_data_components();
    RuntimeTest::SetUp();
    // Level 3 serves as a marker. It differs from the record's default of 1, so a level that was
    // left alone can be told from one that was applied.
    engine::Application::set_quality_level(3);
  }
  std::string player_file() const { return temp.file("prefs.player.json"); }
  static std::unique_ptr<engine::Window> open_window() {
    return std::make_unique<engine::Window>(testing_support::hidden_window_options(160, 120));
  }
};

TEST_F(SavedQuality, LaunchAppliesTheSavedLevelOrLeavesTheEngineAlone) {
  struct Case {
    const char* file;  // null: no file
    int level;
  };
  // A saved 0 is a valid level and must not be taken for a missing one. A number out of range, a
  // value of the wrong kind, a broken file and no file all leave the marker 3 in place.
  const Case cases[] = {
      {R"({"qs": 4})", 4}, {R"({"qs": 0, "t_C": 100})", 0},
      {R"({"qs": 9})", 3}, {R"({"qs": "high"})", 3},
      {"not json", 3},     {nullptr, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "no file");
    std::filesystem::remove(player_file());
    if (c.file) write_text(player_file(), c.file);
    // Set again for each case, because the level applied by the case before would otherwise show
    // through: after the second case it is 0.
    engine::Application::set_quality_level(3);
    game::apply_saved_quality();
    EXPECT_EQ(engine::Application::quality_level(), c.level);
    EXPECT_FALSE(game::quality_picked_automatically()) << "no window, nothing to measure";
  }
}

TEST_F(SavedQuality, RecordKeepsItsDefaultWhenNothingWasPicked) {
  // The engine stands at 3 here and the record still reads 1, so the record takes over the
  // engine's level only when that level was picked automatically.
  game::apply_saved_quality();
  auto* d = engine::GameObject::create("DataUtility")->add_component<game::data_utility>();
  EXPECT_EQ(d->quality_value, 1);
}

TEST_F(SavedQuality, FirstLaunchInAWindowPicksAndTheRecordKeepsThePick) {
  auto window = open_window();
  ASSERT_TRUE(window->is_open()) << window->error();
  auto& render = runtime->system<engine::RenderSystem>();
  // The window has to be attached before the quality is applied, since without one nothing is
  // picked.
  render.attach_window(*window);

  game::apply_saved_quality();
  EXPECT_TRUE(game::quality_picked_automatically());
  EXPECT_TRUE(render.picking_quality());
  auto* d = engine::GameObject::create("DataUtility")->add_component<game::data_utility>();
  EXPECT_EQ(d->quality_value, engine::Application::quality_level());
  // The pick may still change while frames are measured. The loop ends as soon as it settles and
  // gives up after 6 * 90 = 540 steps, and the assertion after it tells those two endings apart.
  for (int i = 0; i < 6 * 90 && render.picking_quality(); ++i) step();
  ASSERT_FALSE(render.picking_quality());
  EXPECT_EQ(d->quality_value, engine::Application::quality_level()) << "the settled level is kept";
  // The renderer was handed the window by reference, so the runtime that owns it goes first and
  // the window second.
  runtime.reset();
  window.reset();
}

TEST_F(SavedQuality, LevelAskedForAtLaunchIsNeitherPickedDownNorKept) {
  auto window = open_window();
  ASSERT_TRUE(window->is_open()) << window->error();
  auto& render = runtime->system<engine::RenderSystem>();
  render.attach_window(*window);

  // The renderer's own first guess on this machine: a pick would start from it and go on
  // measuring as if it were its own.
  const int asked = render.starting_quality_guess();
  game::apply_launch_quality(asked);
  EXPECT_EQ(engine::Application::quality_level(), asked);
  EXPECT_FALSE(render.picking_quality());
  EXPECT_FALSE(game::quality_picked_automatically());
  auto* d = engine::GameObject::create("DataUtility")->add_component<game::data_utility>();
  // Had the level been taken for a pick, the record would hold the asked level, as in the test
  // above.
  EXPECT_EQ(d->quality_value, 1) << "the record keeps its default";
  runtime.reset();
  window.reset();
}

}  // namespace
