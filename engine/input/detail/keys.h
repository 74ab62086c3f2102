#pragma once
// The key names the game asks for ("left shift", "page up", "k") and how SDL's
// key codes map onto them. Keys are small indices into one table so that the
// per-frame state is a few flat arrays.
#include <string_view>

namespace engine::detail {

constexpr int kNoKey = -1;

int key_count();
// The index of a key name, or kNoKey. Names are lower case as listed in input.h.
int key_index(std::string_view name);
std::string_view key_name(int index);
// The index for an SDL key code (SDL_Keycode), or kNoKey for keys the game never names.
int key_from_sdl(int sdl_keycode);

}  // namespace engine::detail
