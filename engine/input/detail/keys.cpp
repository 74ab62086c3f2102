/*
 * Builds one table of key names and SDL key codes at first use and answers look-ups in both
 * directions from it. A key's index is its position in the list of names, and two maps lead to
 * that index from a name or from an SDL code. The table is constant once built, so an index can be
 * kept for the rest of the run.
 */
#include "engine/input/detail/keys.h"

#include <SDL2/SDL_keycode.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace engine::detail {

namespace {

struct KeyTable {
  std::vector<std::string> names;
  std::unordered_map<std::string, int> by_name;
  std::unordered_map<int, int> by_sdl;

  // Fills the list and both maps together so that they agree. The name goes into the map before it
  // is moved into the list. emplace keeps the first entry if a name or code comes twice, and an
  // alias of 0 means there is none.
  void add(std::string name, int sdl, int sdl_alias = 0) {
    const int index = int(names.size());
    by_name.emplace(name, index);
    names.push_back(std::move(name));
    by_sdl.emplace(sdl, index);
    if (sdl_alias) by_sdl.emplace(sdl_alias, index);
  }

  KeyTable() {
    // SDL numbers letters and digits by their ASCII values, so the offsets work: 'c' becomes
    // SDLK_a + 2 at index 2, and the digits follow at 26 to 35.
    for (char c = 'a'; c <= 'z'; ++c) add(std::string(1, c), SDLK_a + (c - 'a'));
    for (char c = '0'; c <= '9'; ++c) add(std::string(1, c), SDLK_0 + (c - '0'));
    // Keypad digits use the bracketed names players know from engine key lists.
    const int keypad[10] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                            SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
    for (int i = 0; i < 10; ++i) add("[" + std::to_string(i) + "]", keypad[i]);
    add("up", SDLK_UP);
    add("down", SDLK_DOWN);
    add("left", SDLK_LEFT);
    add("right", SDLK_RIGHT);
    add("left shift", SDLK_LSHIFT);
    add("right shift", SDLK_RSHIFT);
    add("left ctrl", SDLK_LCTRL);
    add("right ctrl", SDLK_RCTRL);
    add("left alt", SDLK_LALT);
    add("right alt", SDLK_RALT);
    add("page up", SDLK_PAGEUP);
    add("page down", SDLK_PAGEDOWN);
    add("home", SDLK_HOME);
    add("end", SDLK_END);
    add("insert", SDLK_INSERT);
    add("delete", SDLK_DELETE);
    // The phone's back button arrives as Escape.
    add("escape", SDLK_ESCAPE, SDLK_AC_BACK);
    add("space", SDLK_SPACE);
    // Both Enter keys share one index, so readers cannot tell them apart.
    add("return", SDLK_RETURN, SDLK_KP_ENTER);
    add("backspace", SDLK_BACKSPACE);
    add("tab", SDLK_TAB);
    const int fkeys[15] = {SDLK_F1,  SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,
                           SDLK_F6,  SDLK_F7,  SDLK_F8,  SDLK_F9,  SDLK_F10,
                           SDLK_F11, SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15};
    for (int i = 0; i < 15; ++i) add("f" + std::to_string(i + 1), fkeys[i]);
  }
};

// A function-local static is ready even for a caller that runs during static initialisation.
const KeyTable& table() {
  static const KeyTable t;
  return t;
}

}  // namespace

int key_count() { return int(table().names.size()); }

int key_index(std::string_view name) {
  const auto& t = table();
  auto it = t.by_name.find(std::string(name));
  return it == t.by_name.end() ? kNoKey : it->second;
}

std::string_view key_name(int index) {
  const auto& t = table();
  if (index < 0 || index >= int(t.names.size())) return {};
  return t.names[size_t(index)];
}

int key_from_sdl(int sdl_keycode) {
  const auto& t = table();
  auto it = t.by_sdl.find(sdl_keycode);
  return it == t.by_sdl.end() ? kNoKey : it->second;
}

}  // namespace engine::detail
