/*
 * Registers the two diagnostics components inside a static local's initializer, so calls after the
 * first find the work done.
 */
#include "game/diagnostics/register.h"

#include "engine/core/reflect_impl.h"
#include "game/diagnostics/capture_screenshot.h"
#include "game/diagnostics/fps.h"

namespace game {

void register_diagnostics_components() {
  static const bool once = [] {
    engine::register_component<FPS>("FPS");
    engine::register_component<CaptureScreenshot>("CaptureScreenshot");
    return true;
  }();
  (void)once;
}

}  // namespace game
