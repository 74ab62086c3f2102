#pragma once
// Interface events: listeners added in code (`button->on_click.add(...)`) and
// calls named in scene files, which reach a behaviour of another object as a
// message:
//
//   "on_click": [ { "object": "Canvas/Menu", "method": "onPauseClick" },
//                 { "object": "Canvas/Pause", "method": "SetActive", "argument": "false" } ]
//
// Each call goes to `Behaviour::on_message(method, argument)` of every
// behaviour on the object (enabled or not, as with scene-bound calls in other
// engines); "SetActive" with "true" or "false" switches the object itself. For
// events that carry a value (a slider's, a drop-down's), a call without an
// argument receives the value as text ("0.25", "3").
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"

namespace engine::ui {

struct EventCall {
  Handle<GameObject> object;
  std::string method;
  std::string argument;
  template <class F>
  void fields(F& f) {
    f("object", object);
    f("method", method);
    f("argument", argument);
  }
};

// Watches every scene call as it is delivered, with its object and its argument as resolved: a
// run recorder notes them, and a replay refuses the player's own (false drops the call) while it
// delivers the recorded ones. Empty: none.
using CallWatcher =
    std::function<bool(GameObject& target, const std::string& method, const std::string& argument)>;
void set_call_watcher(CallWatcher watcher);

namespace detail {
// Delivers one scene call; `value` is the event's own argument as text.
void deliver_call(const EventCall& call, const std::string& value);
std::string event_value_text(float v);
std::string event_value_text(int v);
}  // namespace detail

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for remove().
  int add(Listener listener) {
    listeners_.emplace_back(next_id_, std::move(listener));
    return next_id_++;
  }
  void remove(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void remove_all_listeners() { listeners_.clear(); }
  size_t listener_count() const { return listeners_.size(); }

  // Code listeners first, in the order added, then the scene's calls. A
  // listener may add or remove listeners; the change counts from the next call.
  void invoke(Args... args) {
    auto listeners = listeners_;
    for (auto& [id, l] : listeners) l(args...);
    std::string value;
    if constexpr (sizeof...(Args) == 1) value = detail::event_value_text(args...);
    auto scene_calls = calls;
    for (const EventCall& c : scene_calls) detail::deliver_call(c, value);
  }

  // The scene file's calls (reflected as the event's field).
  std::vector<EventCall> calls;

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_id_ = 1;
};

}  // namespace engine::ui
