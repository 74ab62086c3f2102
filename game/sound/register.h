#pragma once
namespace game {
// Registers PlaySound, MusicManager and AudioSetting for scene files (idempotent).
void register_sound_components();
}  // namespace game
