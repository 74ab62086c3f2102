#pragma once
namespace game {
// Registers LocalizationText, LocalizationImage and ButtonMgr for scene files (idempotent).
void register_language_components();
}  // namespace game
