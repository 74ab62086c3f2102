// Scenes as data: loading, prefabs, references, errors, cloning and scene switches.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect_impl.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "tests/support/runtime_fixture.h"

namespace {

using namespace engine;
using testing_support::RuntimeTest;
using testing_support::write_text;

// Scene files give the name and not the number, through the table set up by ENGINE_ENUM_NAMES
// below.
enum class Mode { simple = 1, touch = 2 };

struct Tuning {
  float spring = 35000.0f;  // N/m
  float damper = 4000.0f;   // N·s/m
  template <class F>
  void fields(F& f) {
    // A nested struct describes its fields as a component does, and errors join the names with a
    // dot, as in 'tuning.spring'.
    f("spring", spring);
    f("damper", damper);
  }
};

// A component with one field of every kind a scene file can hold.
struct Probe : Behaviour {
  int count = 0;
  float speed = 1.5f;
  bool flag = false;
  std::string label;
  Mode mode = Mode::simple;
  Vec3 offset{0.0f};
  Color tint{1.0f};
  Tuning tuning;
  std::vector<int> list;
  Handle<GameObject> target;
  Handle<Transform> anchor;
  Handle<Probe> partner;
  std::vector<Handle<GameObject>> others;
  // Left out of fields(), so a scene cannot set it; it records only what awake saw.
  bool awake_saw_target = false;
  template <class F>
  void fields(F& f) {
    // The order of these calls also sets the order of errors: in the broken scene below, 'count'
    // and 'tuning.spring' are reported before the unknown key 'mystery'.
    f("count", count);
    f("speed", speed);
    f("flag", flag);
    f("label", label);
    f("mode", mode);
    f("offset", offset);
    f("tint", tint);
    f("tuning", tuning);
    f("list", list);
    f("target", target);
    f("anchor", anchor);
    f("partner", partner);
    f("others", others);
  }
  void awake() override { awake_saw_target = bool(target); }
};

}  // namespace

// Stands outside the anonymous namespace, which is closed above and opened again below for it;
// Mode is still visible here. The table works both ways: "touch" is loaded as Mode::touch and
// dumped as "touch".
ENGINE_ENUM_NAMES(Mode, {Mode::simple, "simple"}, {Mode::touch, "touch"});

namespace {

class Scenes : public RuntimeTest {
 protected:
  void SetUp() override {
    register_component<Probe>("Probe");
    // The position in this list is the build index, so "first" is 0 and "second" is 1. The tests
    // load scenes both by these numbers and by name.
    write_text(temp.file("assets/build.json"), R"({"scenes": ["first", "second"]})");
    RuntimeOptions o = base_options();
    o.assets_dir = temp.file("assets");
    start(o);
    log::set_echo(false);
    // log::contains searches the captured messages, so those of an earlier test must be gone
    // before this one checks its own.
    log::clear_capture();
  }
  void TearDown() override {
    log::set_echo(true);
    RuntimeTest::TearDown();
  }
  void scene(const std::string& name, const std::string& text) {
    write_text(temp.file("assets/scenes/" + name + ".json"), text);
  }
  void prefab(const std::string& name, const std::string& text) {
    write_text(temp.file("assets/prefabs/" + name + ".json"), text);
  }
};

TEST_F(Scenes, LoadsFieldsAndReferencesBeforeAnythingWakes) {
  // Bike refers to Camera, which comes later in the file, and to its own child. Neither can be
  // looked up while Bike's fields are being read, so references have to wait until the objects
  // exist, and waking has to wait for the references.
  const char* text = R"({ "objects": [
    { "name": "Bike", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [ { "type": "Probe", "count": 3, "speed": 2.5, "flag": true, "label": "油门",
                        "mode": "touch", "offset": [0, 1, 0], "tint": [1, 0, 0], "tuning": { "spring": 20000 },
                        "list": [1, 2], "target": "Camera", "anchor": "Bike/Wheel", "partner": "Camera",
                        "others": ["Camera", "Bike/Wheel"] } ],
      "children": [ { "name": "Wheel", "position": [0, 0, 1] } ] },
    { "name": "Camera", "components": [ { "type": "Probe" } ] }
  ]})";
  LoadResult r = load_scene_text(text, "bike.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  GameObject* bike = GameObject::find("Bike");
  ASSERT_TRUE(bike);
  auto* p = bike->get_component<Probe>();
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->label, "油门");
  EXPECT_EQ(p->mode, Mode::touch);
  EXPECT_EQ(p->tint, Color(1, 0, 0, 1)) << "alpha defaults to 1";
  EXPECT_FLOAT_EQ(p->tuning.spring, 20000.0f);
  EXPECT_FLOAT_EQ(p->tuning.damper, 4000.0f) << "fields left out keep their defaults";
  EXPECT_EQ(p->target.get(), GameObject::find("Camera"));
  // The file gives an object path for a Transform field; the reference leads to that object's
  // transform. For a Probe field, as with partner below, it leads to the component of that type.
  EXPECT_EQ(p->anchor.get(), &bike->transform().child(0)->game_object().transform());
  EXPECT_EQ(p->partner.get(), GameObject::find("Camera")->get_component<Probe>());
  EXPECT_EQ(p->others.size(), 2u);
  EXPECT_TRUE(p->awake_saw_target) << "references are resolved before awake";
  // The wheel sits at local (0, 0, 1). Turning the bike by 90 degrees about y takes +z to +x, so
  // the world x is 1 + 1 = 2.
  EXPECT_NEAR(bike->transform().child(0)->position().x, 2.0f, 1e-5f)
      << "child at +z of a bike turned 90°";

  // Dumping turns values back into their file form: the enum becomes its name, the handle becomes
  // an object path, and the rotation becomes angles in degrees.
  nlohmann::json dump;
  dump_object(*bike, dump);
  EXPECT_EQ(dump["components"][0]["fields"]["mode"], "touch");
  EXPECT_EQ(dump["components"][0]["fields"]["target"], "Camera");
  EXPECT_NEAR(dump["euler_angles"][1].get<float>(), 90.0f, 1e-3f);
}

TEST_F(Scenes, ErrorsNameFileObjectAndFieldAndTheRestLoads) {
  const char* text = R"({ "objects": [
    { "name": "Bike", "components": [ { "type": "Probe", "count": "three", "mystery": 1, "target": "Nowhere",
                                        "tuning": { "spring": true } },
                                      { "type": "NoSuchThing" } ],
      "children": [ { "name": "Wheel", "colour": 1 } ] },
    { "name": "Camera" }
  ]})";
  LoadResult r = load_scene_text(text, "broken.json");
  EXPECT_FALSE(r.ok);
  // The whole list is compared, so the order counts too. Problems of a component come first, then
  // the unknown component, then the child object. The missing target is last although it belongs
  // to the first component, because references are resolved after the objects have been read.
  const std::vector<std::string> expected = {
      "broken.json: object 'Bike', component 'Probe', field 'count': expected a whole number",
      "broken.json: object 'Bike', component 'Probe', field 'tuning.spring': expected a number",
      "broken.json: object 'Bike', component 'Probe', field 'mystery': unknown field",
      "broken.json: object 'Bike': unknown component type 'NoSuchThing'",
      "broken.json: object 'Bike/Wheel', field 'colour': unknown object key",
      "broken.json: object 'Bike', component 'Probe', field 'target': no object at 'Nowhere'",
  };
  EXPECT_EQ(r.errors, expected);
  EXPECT_TRUE(GameObject::find("Camera")) << "the rest of the file still loads";
  EXPECT_TRUE(log::contains(expected[0]));
}

TEST_F(Scenes, SyntaxErrorGivesTheLine) {
  // The stray second comma is on the third line. Parsing stops there, so exactly one error is
  // expected, and only its line is compared.
  LoadResult r =
      load_scene_text("{\n  \"objects\": [\n    { \"name\": \"A\" },,\n  ]\n}", "bad.json");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].rfind("bad.json:3:", 0), 0u) << r.errors[0];
}

TEST_F(Scenes, PrefabInstancesTakeOverridesAndVariantsStack) {
  // The target is written with the prefab's own root name, "Bike/Body", although the instances
  // made from it below are called something else.
  prefab(
      "bike",
      R"({ "name": "Bike", "components": [ { "type": "Probe", "count": 1, "target": "Bike/Body" } ],
                      "children": [ { "name": "Body", "components": [ { "type": "Probe", "count": 10 } ] } ] })");
  // A variant is a prefab whose root is an instance of another. An empty path addresses that root,
  // and only the speed is overridden, so the count of 1 comes through from "bike".
  prefab("fast_bike", R"({ "prefab": "bike", "name": "FastBike",
                           "overrides": [ { "path": "", "components": { "Probe": { "speed": 9 } } } ] })");
  // This adds a third layer: the scene renames the root to Bike3 and overrides its child, whose
  // path is given relative to the instance.
  const char* text = R"({ "objects": [
    { "prefab": "fast_bike", "name": "Bike3", "position": [5, 0, 0],
      "overrides": [ { "path": "Body", "active": false, "components": { "Probe": { "count": 11 } } } ] },
    { "name": "Camera", "components": [ { "type": "Probe", "target": "Bike3/Body" } ] }
  ]})";
  LoadResult r = load_scene_text(text, "level.json");
  ASSERT_TRUE(r.ok) << r.errors[0];
  GameObject* bike = GameObject::find("Bike3");
  ASSERT_TRUE(bike);
  auto* p = bike->get_component<Probe>();
  // The count comes from the base prefab and the speed from the variant, so an override changes
  // single fields and does not reset the rest of the component.
  EXPECT_EQ(p->count, 1);
  EXPECT_FLOAT_EQ(p->speed, 9.0f);
  GameObject* body = &bike->transform().child(0)->game_object();
  EXPECT_EQ(p->target.get(), body) << "prefab references resolve inside the prefab";
  EXPECT_FALSE(body->active_self());
  EXPECT_EQ(body->get_component<Probe>()->count, 11);
  // Seen from the scene, the same child is reached by the instance's name, "Bike3/Body", and not
  // by the name inside the prefab.
  EXPECT_EQ(GameObject::find("Camera")->get_component<Probe>()->target.get(), body);
  EXPECT_FLOAT_EQ(bike->transform().position().x, 5.0f);

  // Made in code and not from a scene, the base prefab keeps its own name; the variant and the
  // scene overrides have not altered it.
  GameObject* spawned = instantiate_prefab("bike");
  ASSERT_TRUE(spawned);
  EXPECT_EQ(spawned->name(), "Bike");
}

TEST_F(Scenes, CloningRemapsInternalReferencesOnly) {
  GameObject* outside = GameObject::create("Outside");
  GameObject* root = GameObject::create("Effect");
  GameObject* child = GameObject::create("Dust");
  child->transform().set_parent(&root->transform());
  auto* p = root->add_component<Probe>();
  p->count = 7;
  // The target and the partner lie inside the copied tree and the anchor lies outside, so one
  // clone shows both treatments of a handle.
  p->target = Handle<GameObject>(child);
  p->anchor = Handle<Transform>(&outside->transform());
  p->tuning.spring = 1.0f;
  auto* cp = child->add_component<Probe>();
  p->partner = Handle<Probe>(cp);

  GameObject* copy = instantiate(*root);
  auto* q = copy->get_component<Probe>();
  ASSERT_TRUE(q);
  EXPECT_EQ(copy->name(), "Effect(Clone)");
  EXPECT_EQ(q->count, 7);
  EXPECT_FLOAT_EQ(q->tuning.spring, 1.0f);
  // Compared with the child of the copy: a handle that still pointed at the original child would
  // tie the clone to the object it was made from.
  GameObject* copied_child = &copy->transform().child(0)->game_object();
  EXPECT_EQ(q->target.get(), copied_child);
  EXPECT_EQ(q->partner.get(), copied_child->get_component<Probe>());
  EXPECT_EQ(q->anchor.get(), &outside->transform()) << "outside references stay";
}

TEST_F(Scenes, SceneLoadKeepsOnlySurvivors) {
  scene("first", R"({ "objects": [ { "name": "Level" }, { "name": "Record" } ] })");
  scene("second", R"({ "objects": [ { "name": "Menu" } ] })");
  SceneManager::load_scene("first");
  // load_scene only asks for the switch. The step has to run before the scene's objects can be
  // found.
  step();
  EXPECT_EQ(SceneManager::active_scene().name(), "first");
  EXPECT_EQ(SceneManager::active_scene().build_index(), 0);
  GameObject* record = GameObject::find("Record");
  // The record comes from the same scene file as the level, so this call alone decides which of
  // the two survives the switch.
  dont_destroy_on_load(record);
  Handle<GameObject> level(GameObject::find("Level"));
  // Half a second passes so that the near-zero time since the level load, checked after the
  // switch, proves a reset and not just an early reading.
  step(30);
  SceneManager::load_scene(1);
  EXPECT_TRUE(level) << "the switch waits for the end of the frame";
  step();
  EXPECT_FALSE(level);
  // The pointer is the same as before the switch: the object was carried over, not rebuilt.
  EXPECT_EQ(GameObject::find("Record"), record);
  EXPECT_TRUE(GameObject::find("Menu"));
  EXPECT_EQ(SceneManager::active_scene().name(), "second");
  EXPECT_NEAR(Time::time_since_level_load(), 0.0f, 1e-6f);

  // The asynchronous load takes one frame more than the plain one. After the first step the old
  // scene is still active and is_done is false; the second step changes both.
  auto op = SceneManager::load_scene_async(0);
  step();
  EXPECT_FALSE(op->is_done);
  EXPECT_EQ(SceneManager::active_scene().name(), "second");
  step();
  EXPECT_TRUE(op->is_done);
  EXPECT_EQ(SceneManager::active_scene().name(), "first");
}

TEST_F(Scenes, MissingSceneIsReportedAndTheGameGoesOn) {
  scene("first", R"({ "objects": [ { "name": "Level" } ] })");
  // The list holds two scenes, so 7 is past its end. The request is taken without complaint and
  // reported once the step handles it.
  SceneManager::load_scene(7);
  step();
  EXPECT_TRUE(log::contains("Scene at position 7 is not in the scene list"));
}

}  // namespace
