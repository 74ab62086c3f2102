#pragma once
namespace game {
// Registers FPS and CaptureScreenshot for scene files (idempotent).
void register_diagnostics_components();
}  // namespace game
