// Enable and disable hooks of the render components: each joins the render
// system's lists while it is enabled on an active object.
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/render/light.h"
#include "engine/render/mesh_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
template <class T>
void join(T& component) {
  Runtime::current().system<RenderSystem>().add(component);
}
// Looks the render system up and does nothing without one, so a component can still be disabled or
// destroyed when the system is not there.
template <class T>
void leave(T& component) {
  if (RenderSystem* rs = RenderSystem::find()) rs->remove(component);
}
}  // namespace

void MeshRenderer::on_enable() { join(*this); }
void MeshRenderer::on_disable() { leave(*this); }
void MeshRenderer::on_destroy() { leave(*this); }

void MeshGroup::on_enable() { join(*this); }
void MeshGroup::on_disable() { leave(*this); }
void MeshGroup::on_destroy() { leave(*this); }

void Light::on_enable() { join(*this); }
void Light::on_disable() { leave(*this); }
void Light::on_destroy() { leave(*this); }

void RenderSettings::on_enable() { join(*this); }
void RenderSettings::on_disable() { leave(*this); }
void RenderSettings::on_destroy() { leave(*this); }

// Share of fog over a surface at this distance, from 0 for clear to 1 for fully hidden. With
// density 0.01 at distance 50, exponential gives about 0.39 and exponential squared about 0.22.
float RenderSettings::fog_amount(float distance) const {
  if (!fog) return 0.0f;
  switch (fog_mode) {
    case FogMode::linear:
      // Start 10 and end 110 give 0.5 at distance 60. The floor on the span avoids dividing by
      // zero and turns an end at or before the start into a sharp step.
      return clamp01((distance - fog_start) / std::max(fog_end - fog_start, 1e-4f));
    case FogMode::exponential: return 1.0f - std::exp(-fog_density * distance);
    case FogMode::exponential_squared:
      return 1.0f - std::exp(-(fog_density * distance) * (fog_density * distance));
  }
  return 0.0f;
}

}  // namespace engine
