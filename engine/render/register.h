#pragma once

namespace engine {

// Registers Camera, MeshRenderer, Light, ParticleSystem and RenderSettings for
// scene files, and the Mesh and Texture asset loaders. Safe to call again.
void register_render_components();

}  // namespace engine
