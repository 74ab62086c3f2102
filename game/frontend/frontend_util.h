#pragma once
// Small pieces every screen of the front end uses: showing and hiding optional objects, the
// interface click, and turning a scene-bound button call into the operation of that name.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

// Shows or hides an object; a missing one (an optional scene reference) is skipped.
inline void set_shown(engine::GameObject* o, bool shown) {
  if (o) o->set_active(shown);
}
inline void set_shown(const engine::Handle<engine::GameObject>& o, bool shown) {
  set_shown(o.get(), shown);
}

// Active in the scene: itself and all its parents active. False for a missing object.
inline bool is_shown_in_scene(const engine::Handle<engine::GameObject>& o) {
  const engine::GameObject* g = o.get();
  return g && g->active_in_hierarchy();
}

inline engine::GameObject* parent_of(const engine::GameObject& o) { return o.parent_object(); }

// The click of every interface action, through the scene's sound player.
void click();

// "true" / "1" as true; anything else false (a scene call's argument).
bool argument_is_true(std::string_view argument);

// Operations a scene's buttons may call by name, without arguments.
template <class T>
using Dispatch = std::map<std::string, void (T::*)(), std::less<>>;

// Runs the operation named `method`; a name not in the table is ignored (other behaviours of
// the same object receive the same calls).
template <class T>
void dispatch(const Dispatch<T>& table, T& target, std::string_view method) {
  if (auto it = table.find(method); it != table.end()) (target.*(it->second))();
}

}  // namespace game
