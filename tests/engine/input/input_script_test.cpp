// Scripted input: timed events from a file, played through the input queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "tests/support/runtime_fixture.h"

namespace {

using namespace engine;
using testing_support::RuntimeTest;

// Asks the runtime for the Input system before each test and can turn script text into a file to
// load.
class InputScriptTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    runtime->system<Input>();
  }
  // The file name is the same on each call, so a test works with one script at a time. The path is
  // returned because the error messages begin with it.
  std::string script(const std::string& text) {
    const std::string path = temp.file("script.json");
    testing_support::write_text(path, text);
    return path;
  }
};

TEST_F(InputScriptTest, DrivesAxesAndKeysOnTime) {
  // The events are deliberately not in the order they fall due: frame 3 and 0.1 s stand after 0.5
  // s. Each must still fire at its own moment.
  ASSERT_TRUE(Input::play_script_file(script(R"([
    {"time": 0.5, "axis": "Horizontal", "value": -0.75},
    {"frame": 3, "key": "space"},
    {"time": 0.1, "key": "left shift", "hold": 0.2},
    {"time": 1.0, "axis": "Horizontal", "value": null}
  ])")));
  std::vector<float> horizontal;
  std::vector<bool> jump_down, shift;
  // One entry is stored per step, so a vector's index is the number of the played frame. Seventy
  // frames run past the last event at frame 60.
  for (int frame = 0; frame < 70; ++frame) {
    step();
    horizontal.push_back(Input::get_axis("Horizontal"));
    jump_down.push_back(Input::get_button_down("Jump"));
    shift.push_back(Input::get_key("left shift"));
  }
  // The first played frame is at 0 s; 1/60 s frames put 0.5 s on frame 30.
  EXPECT_EQ(horizontal[29], 0.0f);
  // The scripted value arrives whole in one frame, without the ramp a key would have.
  EXPECT_EQ(horizontal[30], -0.75f);
  EXPECT_EQ(horizontal[59], -0.75f);
  EXPECT_EQ(horizontal[60], 0.0f) << "null gives the axis back to the keys";
  EXPECT_TRUE(jump_down[3]);
  EXPECT_FALSE(jump_down[4]);
  EXPECT_FALSE(Input::get_key("space")) << "a tap releases on the next frame";
  EXPECT_FALSE(shift[5]);
  // 0.1 s is 6 frames of 1/60 s, so the key goes down on frame 6. Twelve frames of hold make 17
  // the last frame down and 18 the first one up.
  EXPECT_TRUE(shift[6]);
  EXPECT_TRUE(shift[17]);
  EXPECT_FALSE(shift[18]) << "held 0.2 s = 12 frames";
  EXPECT_FALSE(Input::instance().script_playing());
}

TEST_F(InputScriptTest, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;  // the error line, after "<file>:"
  };
  const Case cases[] = {
      {"[\n  {\"time\": 1, \"key\": \"space\"},\n  {\"time\": 2 \"key\": \"a\"}\n]",
       "3: parse error"},
      {"[\n  {\"time\": 1, \"key\": \"space\"},\n\n  {\"time\": 2, \"key\": \"hyper\"}\n]",
       "4: event 2: no key is named 'hyper'"},
      {"{\"events\": [\n  {\"frame\": 1,\n   \"axis\": \"Horizontal\", \"value\": 3}]}",
       "2: event 1: \"value\" must be a number from -1 to 1, or null"},
      {"[{\"key\": \"a\"}]", "1: event 1: needs a \"time\" or a \"frame\""},
      {"[\n// comment with a { brace\n{\"time\": 0, \"click\": \"A\", \"hold\": 1}]",
       "3: event 1: \"hold\" does not belong to a click event"},
      {"[{\"time\": 0, \"key\": \"a\", \"click\": \"B\"}]", "1: event 1: does more than one thing"},
      {"[\n  7,\n  {\"time\": 1,\n \"press\": \"X\", \"hold\": 0}]",
       "3: event 2: \"hold\" must be seconds, more than 0"},
  };
  for (const Case& c : cases) {
    const std::string path = script(c.text);
    InputScript s;
    std::vector<std::string> errors;
    EXPECT_FALSE(InputScript::load_file(path, s, errors)) << c.text;
    ASSERT_FALSE(errors.empty()) << c.text;
    const std::string want = path + ":" + c.expected;
    bool found = false;
    // Only the start is compared, since a message may go on with further detail. The whole list is
    // searched because one script can hold several bad events, as the last case does.
    for (const std::string& e : errors) found = found || e.substr(0, want.size()) == want;
    EXPECT_TRUE(found) << "wanted " << want << "\nfirst error: " << errors[0];
  }
}

TEST_F(InputScriptTest, ValidEventsStillPlayBesideBadOnes) {
  log::set_echo(false);
  // The result is false as soon as one event is bad, yet the good ones are still queued to play.
  EXPECT_FALSE(Input::play_script_file(script(R"([
    {"time": 0, "key": "nonsense"},
    {"frame": 1, "key": "k", "action": "press"}
  ])")));
  EXPECT_TRUE(log::contains(temp.file("script.json") + ":2: event 1: no key is named 'nonsense'"));
  // Two steps play frames 0 and 1. The press falls on frame 1, so "k" is still newly down when it
  // is read.
  step(2);
  EXPECT_TRUE(Input::get_key_down("k"));
  log::set_echo(true);
}

}  // namespace
