/*
 * Turns a JSON list of timed input events into an InputScript and plays it into an Input's queue.
 * Parsing checks the text, finds the line on which each event starts and reads the events one by
 * one, keeping those without errors. The player sorts event indices by time and by frame, and
 * step() hands the due ones to fire(). What must be let go later waits in a list of follow-ups
 * that later steps run. The cursors only move forward, so elapsed and frame must not go back
 * between steps.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {

namespace {

using nlohmann::json;

// The JSON library gives no positions for values, so the lines where the
// events start are found with a small scan of the text: every value that
// starts directly inside the events array (the root array, or the array under
// the root object's key).
std::vector<int> event_lines(std::string_view text) {
  std::vector<int> lines;
  std::vector<char> open;  // the containers we are inside
  bool expect_event = false;
  int line = 1;
  auto in_events = [&] {
    return !open.empty() && open.back() == '[' &&
           (open.size() == 1 || (open.size() == 2 && open[0] == '{'));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') continue;
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      // Newlines in the comment still count. The loop stops on the closing star, the extra step
      // lands on the slash, and the outer loop moves past it.
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
        if (text[i] == '\n') ++line;
      ++i;
      continue;
    }
    if (in_events()) {
      // A comma between an event's own fields does not get here, because the innermost container
      // is then the event's brace.
      if (c == ',') {
        expect_event = true;
        continue;
      }
      // This runs before the push below, so an event's opening brace is recorded while the events
      // array is still the innermost container.
      if (expect_event && c != ']') {
        lines.push_back(line);
        expect_event = false;
      }
    }
    if (c == '"') {
      // Brackets and commas inside a string must not change the nesting. A backslash skips the
      // character after it, so an escaped quote does not end the string.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\')
          ++i;
        else if (text[i] == '\n')
          ++line;
      }
    } else if (c == '{' || c == '[') {
      open.push_back(c);
      expect_event = in_events();
    } else if (c == '}' || c == ']') {
      if (!open.empty()) open.pop_back();
    }
  }
  return lines;
}

// The fields that some kind of event accepts. Whether a field suits the event at hand is decided
// later, mostly by refuse(), so a new field needs an entry here as well as code that reads it.
const char* const kFields[] = {"time",   "frame", "axis",  "value", "key",
                               "action", "hold",  "click", "press", "release"};

// Reads one event. It keeps references to the JSON value and the error list, so both must outlive
// it. A failed check clears ok for good, but reading often goes on so that one pass can report
// several mistakes.
struct EventReader {
  const json& j;
  std::string where;
  std::vector<std::string>& errors;
  bool ok = true;

  void fail(const std::string& what) {
    errors.push_back(where + what);
    ok = false;
  }
  bool has(const char* k) const { return j.contains(k); }

  bool read(InputScriptEvent& e) {
    if (!j.is_object()) {
      fail("expected an object such as {\"time\": 1, \"key\": \"space\"}");
      return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::none_of(std::begin(kFields), std::end(kFields),
                       [&](const char* f) { return it.key() == f; }))
        fail("unknown field '" + it.key() + "'");
    // A bad time does not end the read, so mistakes in the action are reported too.
    read_when(e);
    const char* actions[] = {"axis", "key", "click", "press", "release"};
    int count = 0;
    const char* action = nullptr;
    for (const char* a : actions)
      if (has(a)) {
        ++count;
        action = a;
      }
    // With exactly one action present, the readers below can index j by that key; operator[] on a
    // const json needs the key to exist. An event with both key and click has a count of 2 and is
    // refused.
    if (count != 1) {
      fail(count == 0 ? "says nothing to do (give one of axis, key, click, press, release)"
                      : "does more than one thing (give only one of axis, key, click, press, "
                        "release)");
      return false;
    }
    const std::string what = action;
    if (what == "axis")
      read_axis(e);
    else if (what == "key")
      read_key(e);
    else
      read_object(e, what);
    return ok;
  }

  void read_when(InputScriptEvent& e) {
    // Equal answers mean that both or neither were given. An accepted event has just one clock,
    // and the player relies on that when it reads the frame of an event without a time.
    if (has("time") == has("frame")) {
      fail(has("time") ? "gives both a time and a frame" : "needs a \"time\" or a \"frame\"");
      return;
    }
    if (has("time")) {
      double t = 0.0;
      if (!json_to_double(j["time"], t) || t < 0.0)
        return fail("\"time\" must be a number of seconds, 0 or more");
      e.time = t;
    } else {
      int64_t f = 0;
      // The type is tested first so that 3.0, which the library stores as a floating-point number,
      // is refused.
      if (!j["frame"].is_number_integer() || !json_to_int64(j["frame"], f) || f < 0)
        return fail("\"frame\" must be a whole number, 0 or more");
      e.frame = f;
    }
  }

  void refuse(std::initializer_list<const char*> keys, const char* kind) {
    for (const char* k : keys)
      if (has(k)) fail(std::string("\"") + k + "\" does not belong to " + kind + " event");
  }

  bool name_of(const char* key, std::string& out) {
    const json& v = j[key];
    if (!v.is_string() || v.get<std::string>().empty()) {
      fail(std::string("\"") + key + "\" must be a name");
      return false;
    }
    out = v.get<std::string>();
    return true;
  }

  void read_hold(InputScriptEvent& e) {
    if (!has("hold")) return;
    double h = 0.0;
    if (!json_to_double(j["hold"], h) || !(h > 0.0))
      return fail("\"hold\" must be seconds, more than 0");
    e.hold = h;
  }

  void read_axis(InputScriptEvent& e) {
    refuse({"action", "hold"}, "an axis");
    e.kind = InputScriptEvent::Kind::axis;
    if (!name_of("axis", e.name)) return;
    if (!Input::has_axis(e.name)) fail("no axis is named '" + e.name + "'");
    if (!has("value")) return fail("an axis event needs a \"value\" (-1 … 1, or null)");
    const json& v = j["value"];
    // An explicit null is valid and leaves e.value empty, while a missing value was refused above.
    if (v.is_null()) return;
    double x = 0.0;
    if (!json_to_double(v, x) || x < -1.0 || x > 1.0)
      return fail("\"value\" must be a number from -1 to 1, or null");
    e.value = float(x);
  }

  void read_key(InputScriptEvent& e) {
    refuse({"value"}, "a key");
    if (!name_of("key", e.name)) return;
    if (!Input::has_key(e.name)) fail("no key is named '" + e.name + "'");
    std::string action = "tap";
    if (has("action")) {
      if (!j["action"].is_string())
        return fail("\"action\" must be \"press\", \"release\" or \"tap\"");
      action = j["action"].get<std::string>();
    }
    if (action == "press")
      e.kind = InputScriptEvent::Kind::key_press;
    else if (action == "release")
      e.kind = InputScriptEvent::Kind::key_release;
    else if (action == "tap")
      e.kind = InputScriptEvent::Kind::key_tap;
    else
      return fail("\"action\" must be \"press\", \"release\" or \"tap\", not '" + action + "'");
    if (has("hold")) {
      // Without an action, hold turns the default tap into a press: "space" with a hold of 1.5
      // becomes key_press, and fire() schedules its release. A tap that is spelled out is refused,
      // since it already has its own release on the next frame.
      if (has("action") && action != "press")
        return fail("\"hold\" goes with a press, not a " + action);
      e.kind = InputScriptEvent::Kind::key_press;
      read_hold(e);
    }
  }

  void read_object(InputScriptEvent& e, const std::string& what) {
    refuse({"value", "action"}, ("a " + what).c_str());
    if (what != "press") refuse({"hold"}, ("a " + what).c_str());
    e.kind = what == "click"   ? InputScriptEvent::Kind::click
             : what == "press" ? InputScriptEvent::Kind::object_press
                               : InputScriptEvent::Kind::object_release;
    if (!name_of(what.c_str(), e.name)) return;
    if (what == "press") read_hold(e);
  }
};

}  // namespace

bool InputScript::load_file(const std::string& path, InputScript& out,
                            std::vector<std::string>& errors) {
  // Set before the file is read, so that after a failed read the script is empty but still names
  // its file.
  out = InputScript{};
  out.file_ = path;
  std::string text, why;
  if (!read_regular_file(path, text, why)) {
    errors.push_back(path + ": the input script cannot be opened (" + why.substr(path.size() + 2) +
                     ")");
    return false;
  }
  return parse(text, path, out, errors);
}

bool InputScript::parse(std::string_view text, const std::string& label, InputScript& out,
                        std::vector<std::string>& errors) {
  out = InputScript{};
  out.file_ = label;
  json root;
  std::string error;
  JsonParseOptions options;
  options.column = false;
  if (!parse_json_text(text, label, root, error, options)) {
    errors.push_back(error);
    return false;
  }
  const json* list = &root;
  if (root.is_object()) {
    for (auto it = root.begin(); it != root.end(); ++it)
      if (it.key() != "events") errors.push_back(label + ":1: unknown field '" + it.key() + "'");
    if (!root.contains("events")) {
      errors.push_back(label + ":1: an input script is a list of events, or {\"events\": [...]}");
      return false;
    }
    list = &root["events"];
  }
  if (!list->is_array()) {
    errors.push_back(label + ":1: an input script is a list of events, or {\"events\": [...]}");
    return false;
  }
  // The scan checks no syntax itself, so it runs only on text that has parsed.
  const std::vector<int> lines = event_lines(text);
  const size_t before = errors.size();
  for (size_t i = 0; i < list->size(); ++i) {
    InputScriptEvent e;
    e.line = i < lines.size() ? lines[i] : 1;
    EventReader r{(*list)[i],
                  label + ":" + std::to_string(e.line) + ": event " + std::to_string(i + 1) + ": ",
                  errors};
    if (r.read(e)) out.events_.push_back(std::move(e));
  }
  return errors.size() == before;
}

// --- playback ---

InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {
  // Events in the order they fall due, one list per clock, so that a frame looks only at
  // the events it fires: a script of a million events costs nothing on the frames between.
  const auto& events = script_.events();
  // An event with a time goes by time, and one without goes by frame. The sorts dereference these
  // fields, so an event put in through add() must have at least one of them set.
  for (size_t i = 0; i < events.size(); ++i) (events[i].time ? by_time_ : by_frame_).push_back(i);
  std::stable_sort(by_time_.begin(), by_time_.end(),
                   [&](size_t a, size_t b) { return *events[a].time < *events[b].time; });
  std::stable_sort(by_frame_.begin(), by_frame_.end(),
                   [&](size_t a, size_t b) { return *events[a].frame < *events[b].frame; });
}

// A tap counts as finished only after a later step has run its release. A key or object pressed
// without a hold does not delay the end, even if it is still down.
bool InputScriptPlayer::finished() const {
  return follow_ups_.empty() && next_by_time_ == by_time_.size() &&
         next_by_frame_ == by_frame_.size();
}

std::string InputScriptPlayer::where(int line) const {
  return script_.file() + ":" + std::to_string(line);
}

// Asks the Input's locator where an object is. If there is no locator or it fails, a warning names
// the script line and false makes fire() skip the event, so position may be used only after true.
bool InputScriptPlayer::locate(Input& input, const std::string& path, int line, Vec2& position) {
  std::string why;
  if (!input.object_locator())
    why = "no interface is running to find '" + path + "'";
  else if (input.object_locator()(path, position, why))
    return true;
  log::warning(where(line) + ": " + why);
  return false;
}

void InputScriptPlayer::step(Input& input, double elapsed, int64_t frame) {
  // The margin absorbs rounding in the clock: an event at 0.5 already fires at an elapsed time of
  // 0.4999995. The frame is read only when there is no time.
  auto due = [&](const std::optional<double>& t, const std::optional<int64_t>& f) {
    return t ? elapsed + 1e-6 >= *t : frame >= *f;
  };
  // Releases that earlier events promised come first, so that a key tapped on
  // two frames in a row goes up before it goes down again.
  std::vector<FollowUp> ready;
  std::erase_if(follow_ups_, [&](const FollowUp& f) {
    if (!due(f.time, f.frame)) return false;
    ready.push_back(f);
    return true;
  });
  for (const FollowUp& f : ready) run_follow_up(input, f);
  const auto& events = script_.events();
  std::vector<size_t> now;
  while (next_by_time_ < by_time_.size() && elapsed + 1e-6 >= *events[by_time_[next_by_time_]].time)
    now.push_back(by_time_[next_by_time_++]);
  while (next_by_frame_ < by_frame_.size() && frame >= *events[by_frame_[next_by_frame_]].frame)
    now.push_back(by_frame_[next_by_frame_++]);
  // Sorting merges the two clocks: index 4 from the time list and index 1 from the frame list fire
  // as 1, 4. When a long frame passes several events, file order also wins over their times.
  std::sort(now.begin(), now.end());  // events due together fire in file order
  for (size_t i : now) fire(input, events[i], elapsed, frame);
}

void InputScriptPlayer::fire(Input& input, const InputScriptEvent& e, double elapsed,
                             int64_t frame) {
  using Kind = InputScriptEvent::Kind;
  FollowUp next;
  next.name = e.name;
  next.line = e.line;
  switch (e.kind) {
    case Kind::axis: input.queue_axis(e.name, e.value); break;
    case Kind::key_press:
      input.queue_key(e.name, true);
      if (e.hold) {
        next.kind = Kind::key_release;
        // The hold counts from the step that fired the press: due at 2, fired at 2.01 and held for
        // 1.5, it is released at 3.51.
        next.time = elapsed + *e.hold;
        follow_ups_.push_back(next);
      }
      break;
    case Kind::key_release: input.queue_key(e.name, false); break;
    case Kind::key_tap:
      input.queue_key(e.name, true);
      next.kind = Kind::key_release;
      next.frame = frame + 1;
      follow_ups_.push_back(next);
      break;
    case Kind::click: {
      Vec2 at;
      if (!locate(input, e.name, e.line, at)) break;
      // A fresh pointer for each click keeps it apart from the fingers that earlier presses still
      // hold down.
      const int pointer = next_pointer_++;
      input.queue_pointer(pointer, PointerPhase::down, at);
      next.kind = Kind::click;
      next.frame = frame + 1;
      next.pointer = pointer;
      // The release reuses the place found now, so the object may move or vanish before the next
      // frame without affecting it.
      next.position = at;
      follow_ups_.push_back(next);
      break;
    }
    case Kind::object_press: {
      // A second press is dropped together with its hold. Otherwise it would overwrite the first
      // finger's entry, and that finger could no longer be lifted.
      if (held_objects_.count(e.name)) {
        log::warning(where(e.line) + ": '" + e.name + "' is pressed already");
        break;
      }
      Vec2 at;
      if (!locate(input, e.name, e.line, at)) break;
      const int pointer = next_pointer_++;
      held_objects_[e.name] = {pointer, at};
      input.queue_pointer(pointer, PointerPhase::down, at);
      if (e.hold) {
        next.kind = Kind::object_release;
        next.time = elapsed + *e.hold;
        follow_ups_.push_back(next);
      }
      break;
    }
    case Kind::object_release:
      next.kind = Kind::object_release;
      // Lifts the finger at once through the path that timed releases use; next already carries
      // the name and line for a warning.
      run_follow_up(input, next);
      break;
  }
}

void InputScriptPlayer::run_follow_up(Input& input, const FollowUp& f) {
  using Kind = InputScriptEvent::Kind;
  switch (f.kind) {
    case Kind::key_release: input.queue_key(f.name, false); break;
    case Kind::click: input.queue_pointer(f.pointer, PointerPhase::up, f.position); break;
    case Kind::object_release: {
      auto it = held_objects_.find(f.name);
      if (it == held_objects_.end()) {
        log::warning(where(f.line) + ": '" + f.name + "' is not pressed");
        break;
      }
      input.queue_pointer(it->second.pointer, PointerPhase::up, it->second.position);
      // Erasing the entry lets the same path be pressed again, with a new pointer.
      held_objects_.erase(it);
      break;
    }
    default: break;
  }
}

}  // namespace engine
