/*
 * Delivers an event's scene calls and holds the one call watcher shared by all events.
 * UiEvent::invoke turns its value into text with event_value_text, then hands each call to
 * deliver_call, which settles the argument, asks the watcher and acts on the target.
 */
#include "engine/ui/ui_event.h"

#include <charconv>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"

namespace engine::ui {

namespace {
CallWatcher& watcher() {
  static CallWatcher w;
  return w;
}
}  // namespace

void set_call_watcher(CallWatcher w) { watcher() = std::move(w); }

}  // namespace engine::ui

namespace engine::ui::detail {

std::string event_value_text(float v) {
  char buf[32];
  // Writes the shortest text that reads back as the same float, such as "0.25".
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string event_value_text(int v) { return std::to_string(v); }

void deliver_call(const EventCall& call, const std::string& value) {
  GameObject* target = call.object.get();
  if (!target) {
    log::warning("Interface event '" + call.method + "': its object is gone");
    return;
  }
  const std::string& argument = call.argument.empty() ? value : call.argument;
  // Asked before SetActive is handled, so a refusal stops that too.
  if (watcher() && !watcher()(*target, call.method, argument)) return;
  if (call.method == "SetActive") {
    if (argument == "true" || argument == "false")
      target->set_active(argument == "true");
    else
      log::warning(target->path() + ": SetActive needs \"true\" or \"false\", not '" + argument +
                   "'");
    return;
  }
  // Handles, because a handler may destroy its neighbours.
  std::vector<Handle<Behaviour>> receivers;
  for (const auto& c : target->components())
    if (auto* b = component_cast<Behaviour>(c.get())) receivers.emplace_back(b);
  // Each handle is tested just before its call, skipping behaviours destroyed by earlier ones.
  for (auto& b : receivers)
    if (b) b->on_message(call.method, argument);
}

}  // namespace engine::ui::detail
