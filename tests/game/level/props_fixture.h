#pragma once
// A runtime with the level's components registered and helpers to load a small course from
// text and step it by seconds.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene_loader.h"
#include "engine/register.h"
#include "game/language/register.h"
#include "game/level/register.h"
#include "game/riding/register.h"
#include "tests/support/runtime_fixture.h"

namespace props_test {

class PropsTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    engine::register_engine_components();  // courses are made of them
    game::register_language_components();
    game::register_riding_components();
    game::register_level_components();
  }
  // Loads the scene text; the test fails on any load error.
  engine::LoadResult load(const std::string& text) {
    engine::LoadResult r = engine::load_scene_text(text, "props test scene");
    EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    return r;
  }
  // Seconds of game time as whole frames of 1/60 s.
  void seconds(float s) { step(int(s * 60.0f + 0.5f)); }
  static engine::GameObject& find(const std::string& path) {
    engine::GameObject* o = engine::GameObject::find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
};

}  // namespace props_test
