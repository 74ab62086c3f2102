// The pulse controller is a file of the assets folder: a damaged one is reported and the
// button keeps its own pulse.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/host/button_scale_eff.h"
#include "tests/support/runtime_fixture.h"

namespace {

class ControllerFile : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    engine::RuntimeOptions o = base_options();
    o.assets_dir = temp.file("assets");
    start(o);
  }
};

TEST_F(ControllerFile, ADamagedControllerKeepsTheButtonsOwnPulse) {
  const char* damaged[] = {
      R"({"min_scale": "small", "max_scale": 1.2, "period": 1})",  // a value of the wrong kind
      R"({"min_scale": 1, "max_scale": 1e39, "period": 1})",       // past any float
      R"({"min_scale": 1, "max_scale": 1.2})",                     // no period
      R"({"min_scale": 1, "max_scale": 1.2, "period": 1e400})",    // past any number
      "[1, 2",                                                     // cut short
  };
  engine::log::set_echo(false);
  for (const char* text : damaged) {
    testing_support::write_text(temp.file("assets/pulse.json"), text);
    auto* a = engine::GameObject::create("Button")->add_component<game::ButtonScaleAnimator>();
    EXPECT_FALSE(a->load_controller("pulse")) << text;
    EXPECT_FLOAT_EQ(a->max_scale, 1.15f) << text;
  }
  testing_support::write_text(temp.file("assets/pulse.json"),
                              R"({"min_scale": 1, "max_scale": 1.3, "period": 2})");
  auto* a = engine::GameObject::create("Button")->add_component<game::ButtonScaleAnimator>();
  EXPECT_TRUE(a->load_controller("pulse"));
  EXPECT_FLOAT_EQ(a->max_scale, 1.3f);
  engine::log::set_echo(true);
}

}  // namespace
