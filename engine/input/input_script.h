#pragma once
// Scripted input: timed events from a JSON file, played through the same input
// queue as the keyboard, mouse and touch screen (`stuntbike --input FILE`).
//
// The file is a JSON array of events, or an object {"events": [ ... ]}; comments
// are allowed. Each event says when it happens, with one of
//
//   "time":  seconds of real time since playback began (the first frame is at 0;
//            real time goes on while the game is paused)
//   "frame": frames since playback began (the first frame is 0)
//
// and does exactly one thing:
//
//   {"time": 0.5, "axis": "Horizontal", "value": -1}    hold an axis at a value (-1 … 1)
//   {"time": 4,   "axis": "Horizontal", "value": null}  give the axis back to keys and stick
//   {"time": 1,   "key": "space"}                       tap: down this frame, up the next
//   {"time": 1,   "key": "space", "action": "press"}    "press", "release" or "tap"
//   {"time": 2,   "key": "left shift", "hold": 1.5}     press, release 1.5 s later
//   {"time": 3,   "click": "Canvas/Pause/Resume"}       pointer down on the interface object's
//                                                       centre, up on the next frame
//   {"time": 3,   "press": "Canvas/Controls/Accel"}     a finger down on the object, kept there
//   {"time": 5,   "release": "Canvas/Controls/Accel"}   that finger lifted
//   {"time": 3,   "press": "Canvas/Controls/Brake", "hold": 2}   pressed for 2 s
//
// Key and axis names are those of input.h. Objects are named by their path from
// the root ("Canvas/Pause/Resume"); a click lands where a player's finger would,
// so whatever is drawn on top of the object there receives it. Each pressed
// object has its own finger, so several can be held at once (pedals).
//
// Each event fires on the first frame at or after its time; events due on the
// same frame fire in file order. Errors in the file (syntax, unknown fields,
// names or values) are reported as "FILE:LINE: ..." and the event is left out;
// an object that cannot be found when its event fires is reported on the log
// the same way.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Input;

struct InputScriptEvent {
  enum class Kind { axis, key_press, key_release, key_tap, click, object_press, object_release };
  Kind kind = Kind::key_tap;
  std::optional<double> time;    // seconds since playback began
  std::optional<int64_t> frame;  // frames since playback began
  std::string name;              // axis, key or object path
  std::optional<float> value;    // axis value; none gives the axis back
  std::optional<double> hold;    // seconds a pressed key or object stays down
  int line = 0;                  // where the event starts in its file
};

class InputScript {
 public:
  // Reads a script. Returns false when the file had any error; the valid events
  // are kept in `out` either way (none after a syntax error).
  static bool load_file(const std::string& path, InputScript& out,
                        std::vector<std::string>& errors);
  // The same from text; `label` stands for the file name in messages.
  static bool parse(std::string_view text, const std::string& label, InputScript& out,
                    std::vector<std::string>& errors);

  const std::string& file() const { return file_; }
  const std::vector<InputScriptEvent>& events() const { return events_; }
  void add(InputScriptEvent e) { events_.push_back(std::move(e)); }

 private:
  std::string file_;
  std::vector<InputScriptEvent> events_;
};

// Plays a script into an Input; the Input calls step() at the start of each
// frame before it applies its queue.
class InputScriptPlayer {
 public:
  explicit InputScriptPlayer(InputScript script);
  // `elapsed` is the real time since playback began, `frame` the frames since then.
  void step(Input& input, double elapsed, int64_t frame);
  bool finished() const;
  // Real time of the first played frame, set by the first step.
  std::optional<double> start_time;
  int64_t start_frame = -1;

 private:
  struct FollowUp {
    std::optional<double> time;
    std::optional<int64_t> frame;
    InputScriptEvent::Kind kind;
    std::string name;
    int pointer = -1;
    Vec2 position{0.0f};
    int line = 0;
  };
  void fire(Input& input, const InputScriptEvent& e, double elapsed, int64_t frame);
  void run_follow_up(Input& input, const FollowUp& f);
  bool locate(Input& input, const std::string& path, int line, Vec2& position);
  std::string where(int line) const;

  struct Held {
    int pointer = -1;
    Vec2 position{0.0f};
  };

  InputScript script_;
  std::vector<size_t> by_time_, by_frame_;  // event indices in the order they fall due
  size_t next_by_time_ = 0, next_by_frame_ = 0;
  std::vector<FollowUp> follow_ups_;
  std::unordered_map<std::string, Held> held_objects_;  // object path → its finger
  int next_pointer_ = 1000;                             // scripted fingers stay clear of real ones
};

}  // namespace engine
