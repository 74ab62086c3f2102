#include "tests/game/frontend/frontend_fixture.h"

#include <cmath>
#include <memory>

#include "engine/anim/register.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/ui/register.h"
#include "game/data/register.h"
#include "game/frontend/register.h"
#include "game/host/constant.h"
#include "game/host/register.h"
#include "game/language/register.h"
#include "game/sound/register.h"

namespace frontend_test {

void FrontendTest::SetUp() {
  engine::register_ui_components();
  engine::register_anim_components();
  game::register_data_components();
  game::register_host_components();
  game::register_sound_components();
  game::register_language_components();
  game::register_frontend_components();
  game::Constant::test_build = false;
  auto owned = std::make_unique<FakeHost>();
  // The raw pointer is borrowed: HostActivity owns the host from the next line on, and TearDown
  // detaches it.
  host_ = owned.get();
  engine::HostActivity::attach(std::move(owned));
  RuntimeTest::SetUp();
  engine::World& world = runtime->world();
  world.scenes_dir = temp.file("scenes");
  // "3" gets a file although scene_list below leaves it out; "1" has none, which a numbered-button
  // test relies on.
  for (const char* name : {"health", "splashscreen", "Menu", "Store", "Level1", "Level2", "Level3",
                           "Level4", "Level5", "Level6", "Level7", "Level8", "3"})
    testing_support::write_text(temp.file(std::string("scenes/") + name + ".json"),
                                "{\"objects\": []}");
  world.scene_list = {"health", "splashscreen", "Menu",   "Store",  "Level1", "Level2",
                      "Level3", "Level4",       "Level5", "Level6", "Level7", "Level8"};
  // Each case starts from a first launch, also when a test restarts the runtime.
  engine::PreferenceStore::get().delete_all();
  // Erased before the record component is added, so that it has no old file to start from.
  game::data_utility::erase_saved_file();
  object("Data")->add_component<game::data_utility>();
  engine::log::set_echo(false);
  engine::log::clear_capture();
}

void FrontendTest::TearDown() {
  // The runtime goes first, while the host is still attached for anything that calls it on the way
  // down.
  RuntimeTest::TearDown();
  engine::HostActivity::detach();
  engine::log::set_echo(true);
}

void FrontendTest::finish_video() { game::Constant::instance().run_reward(); }

// With active false, a test can add components and set their fields before they first run, and
// then activate the object.
engine::GameObject* FrontendTest::object(const std::string& name, engine::GameObject* parent,
                                         bool active) {
  engine::GameObject* o = engine::GameObject::create(name);
  if (parent) o->transform().set_parent(&parent->transform(), false);
  o->set_active(active);
  return o;
}

std::string FrontendTest::scene() const { return engine::SceneManager::active_scene().name(); }

// wait(4.0f) runs 240 + 1 = 241 frames; the extra one lets a timer due right at the end fire.
void FrontendTest::wait(float seconds) { step(int(std::ceil(seconds * 60.0f)) + 1); }

int FrontendTest::pref(std::string_view key, int fallback) const {
  return engine::PreferenceStore::get().get_int(key, fallback);
}

void FrontendTest::set_pref(std::string_view key, int value) {
  engine::PreferenceStore::get().set_int(key, value);
}

int FrontendTest::count_log(std::string_view text) {
  int n = 0;
  for (const auto& l : engine::log::captured()) n += l.text == text;
  return n;
}

}  // namespace frontend_test
