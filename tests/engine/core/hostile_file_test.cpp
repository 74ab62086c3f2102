// Damaged and hostile scene and prefab files: every case is an error that names the file and
// the place, nothing crashes or hangs, and the rest of the file still loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect_impl.h"
#include "engine/core/scene_loader.h"
#include "engine/core/world.h"
#include "tests/support/runtime_fixture.h"

namespace {

using namespace engine;
using testing_support::write_text;

// References in a list, the kind of field a second override used to free under a waiting
// reference.
struct Linked : Behaviour {
  std::vector<Handle<GameObject>> links;
  Handle<GameObject> one;
  int count = 0;
  float speed = 0.0f;
  template <class F>
  void fields(F& f) {
    // These strings are the keys that the scene texts below use, and the names that come back in
    // the error messages.
    f("links", links);
    f("one", one);
    f("count", count);
    f("speed", speed);
  }
};

class HostileFiles : public testing_support::RuntimeTest {
 protected:
  // Starts the runtime with its own options in place of the base SetUp, because the assets folder
  // has to point into the temporary directory before any prefab is looked up.
  void SetUp() override {
    register_component<Linked>("Linked");
    RuntimeOptions o = base_options();
    o.assets_dir = temp.file("assets");
    start(o);
    prefab("part", R"({"name": "Part", "components": [{"type": "Linked"}],
                       "children": [{"name": "Inner"}]})");
    // Three instances of itself at each level make 3, 9, 27 and so on. A limit on depth alone
    // would still allow an enormous amount of work, so this case also shows that the loader gives
    // up early enough to finish.
    prefab("self", R"({"name": "Self", "children": [{"prefab": "self"}, {"prefab": "self"},
                                                     {"prefab": "self"}]})");
    // The cases below provoke errors on purpose; TearDown switches the echo on again for the tests
    // that follow.
    log::set_echo(false);
  }
  void TearDown() override {
    log::set_echo(true);
    RuntimeTest::TearDown();
  }
  void prefab(const std::string& name, const std::string& text) {
    write_text(temp.file("assets/prefabs/" + name + ".json"), text);
  }
};

std::string nested_children(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
  s += R"({"name": "leaf"})";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s;
}

TEST_F(HostileFiles, EachCaseIsReportedAndTheRestOfTheSceneLoads) {
  struct Case {
    const char* what;
    std::string object;    // one bad object, put before a good one named "Kept"
    const char* expected;  // part of the error
  };
  // The numeric cases fail at different limits. 1e300 is a valid double but too large for a float,
  // 18446744073709551615 is the largest unsigned 64-bit value and too large for an int, and 1e30
  // is whole but beyond any integer type. The 200 nested levels are few enough for the text to be
  // parsed, so it is the loader's own cap of 128 that answers.
  const std::vector<Case> cases = {
      {"name of the wrong kind", R"({"name": 1})", "field 'name': expected a string"},
      {"type of the wrong kind", R"({"name": "A", "components": [{"type": 5}]})",
       "field 'type': expected a string"},
      {"enabled of the wrong kind",
       R"({"name": "A", "components": [{"type": "Linked", "enabled": "yes"}]})",
       "field 'enabled': expected true or false"},
      {"override path of the wrong kind", R"({"prefab": "part", "overrides": [{"path": 3}]})",
       "field 'path': expected the path of an object"},
      {"override key that is empty",
       R"({"prefab": "part", "overrides": [{"path": "", "components": {"": {}}}]})",
       "names no component type"},
      {"override key that is only an index",
       R"({"prefab": "part", "overrides": [{"path": "", "components": {"[0]": {}}}]})",
       "names no component type"},
      {"override index past any number",
       R"({"prefab": "part", "overrides": [{"components": {"Linked[99999999999999]": {}}}]})",
       "names no component type"},
      {"whole number out of range", R"({"name": "A", "layer": 1e30})",
       "field 'layer': expected a whole number in range"},
      {"unsigned past every int",
       R"({"name": "A", "components": [{"type": "Linked", "count": 18446744073709551615}]})",
       "field 'count': expected a whole number in range"},
      {"float out of range", R"({"name": "A", "components": [{"type": "Linked", "speed": 1e300}]})",
       "field 'speed': number out of range"},
      {"prefab path leaving the assets folder", R"({"prefab": "../../outside"})",
       "is refused: it leaves the assets folder"},
      {"absolute prefab path", R"({"prefab": "/etc/passwd.json"})",
       "is refused: it leaves the assets folder"},
      {"prefab instancing itself three times", R"({"prefab": "self"})",
       "does a prefab instance itself?"},
      {"children nested past the cap", nested_children(200), "children nest deeper than 128"},
  };
  for (const Case& c : cases) {
    // The bad object comes first, so finding "Kept" proves that loading went on past the error.
    const std::string text = R"({"objects": [)" + c.object + R"(, {"name": "Kept"}]})";
    LoadResult r = load_scene_text(text, "hostile.json");
    EXPECT_FALSE(r.ok) << c.what;
    // A load has two results: read says the text was usable as a scene file, ok says it also had
    // no errors. These cases are readable but faulty.
    EXPECT_TRUE(r.read) << c.what;
    bool found = false;
    for (const std::string& e : r.errors) {
      // An error inside the self-instancing prefab may be reported against self.json and not the
      // scene, so either file name is accepted.
      const bool names_file =
          e.rfind("hostile.json", 0) == 0 || e.find("self.json") != std::string::npos;
      // File name and expected text must appear in the same message; two separate errors that each
      // hold one half do not count.
      found = found || (names_file && e.find(c.expected) != std::string::npos);
    }
    EXPECT_TRUE(found) << c.what << ": wanted '" << c.expected
                       << "'\nfirst error: " << (r.errors.empty() ? "(none)" : r.errors[0]);
    EXPECT_TRUE(GameObject::find("Kept")) << c.what << ": the rest of the file loads";
    for (GameObject* root : r.roots) destroy(root);
    // No frame runs in this loop, so the queued destruction is carried out by hand. Otherwise the
    // "Kept" of one case could still be found in the next and hide a failure.
    runtime->world().process_destruction();
  }
}

TEST_F(HostileFiles, FilesThatCannotBeScenesSayWhere) {
  struct Case {
    std::string text;
    const char* expected;  // the error after "bad.json:"
  };
  // In the first text the number 1e400 fills columns 30 to 34 of the second line, and the error
  // gives the column of its last character. 1e400 is too large even for a double, so parsing
  // itself fails, unlike 1e300 in the test above. For the 600 levels only the line is compared.
  const Case cases[] = {
      {"{\"objects\": [\n  {\"name\": \"A\", \"position\": [1e400, 0, 0]}]}",
       "2:34: number overflow parsing '1e400'"},
      {R"({"objects": [)" + nested_children(600) + "]}", "1:"},
      {"{\"objects\": 3}", " a scene file needs an \"objects\" array"},
  };
  for (const Case& c : cases) {
    LoadResult r = load_scene_text(c.text, "bad.json");
    // Unlike the faulty objects above, nothing here could be used as a scene, so read is false as
    // well.
    EXPECT_FALSE(r.read);
    ASSERT_FALSE(r.errors.empty());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(r.errors[0].rfind(std::string("bad.json:") + c.expected, 0), 0u) << r.errors[0];
  }
}

// A reference waits for the whole file; a second override of the same list must not leave
// it pointing into the list's old storage (the loader's sanitizer run found this one).
TEST_F(HostileFiles, ASecondOverrideOfAListReplacesTheFirstSafely) {
  // The first override gives the list one entry and the second gives it three, so the list has to
  // grow while references to its earlier entry may still be waiting to be resolved.
  const char* text = R"({"objects": [
    {"name": "Target"},
    {"prefab": "part", "overrides": [
      {"path": "", "components": {"Linked": {"links": ["Target"], "one": "Target"}}},
      {"path": "", "components": {"Linked": {"links": ["Target", "Part/Inner", "Target"],
                                             "one": null}}}]}]})";
  LoadResult r = load_scene_text(text, "twice.json");
  ASSERT_TRUE(r.ok) << r.errors[0];
  auto* linked = GameObject::find("Part")->get_component<Linked>();
  // Three entries and not four: the later list replaces the earlier one and is not appended to it.
  ASSERT_EQ(linked->links.size(), 3u);
  EXPECT_EQ(linked->links[0].get(), GameObject::find("Target"));
  EXPECT_EQ(linked->links[1].get(), GameObject::find("Part/Inner"));
  EXPECT_FALSE(linked->one) << "the later null wins over the earlier reference";
}

}  // namespace
