/*
 * Ties the render enums and component types to fixed text names and hands the mesh and texture
 * loaders to the asset system. The enum tables stand at file scope, while the components and
 * loaders are registered only when the function below runs.
 */
#include "engine/render/register.h"

#include "engine/core/reflect_impl.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "engine/render/texture.h"

// Each table is written by hand, so a new enumerator needs its own pair here; the text is separate
// from the C++ identifier and does not follow a rename.
ENGINE_ENUM_NAMES(engine::CameraClearFlags, {engine::CameraClearFlags::skybox, "skybox"},
                  {engine::CameraClearFlags::solid_color, "solid_color"},
                  {engine::CameraClearFlags::depth, "depth"},
                  {engine::CameraClearFlags::nothing, "nothing"});
ENGINE_ENUM_NAMES(engine::LightType, {engine::LightType::directional, "directional"},
                  {engine::LightType::point, "point"}, {engine::LightType::spot, "spot"});
ENGINE_ENUM_NAMES(engine::LightShadows, {engine::LightShadows::none, "none"},
                  {engine::LightShadows::hard, "hard"}, {engine::LightShadows::soft, "soft"});
ENGINE_ENUM_NAMES(engine::SimulationSpace, {engine::SimulationSpace::local, "local"},
                  {engine::SimulationSpace::world, "world"});
// RenderSettings lists its fog_mode of this type in fields().
ENGINE_ENUM_NAMES(engine::FogMode, {engine::FogMode::linear, "linear"},
                  {engine::FogMode::exponential, "exponential"},
                  {engine::FogMode::exponential_squared, "exponential_squared"});

namespace engine {

void register_render_components() {
  static bool done = false;
  if (done) return;
  // Set before the registrations, so a call made while they run returns at once instead of
  // starting them again.
  done = true;
  register_component<Camera>("Camera");
  register_component<MeshRenderer>("MeshRenderer");
  register_component<MeshGroup>("MeshGroup");
  register_component<Light>("Light");
  register_component<ParticleSystem>("ParticleSystem");
  register_component<RenderSettings>("RenderSettings");
  register_component<Terrain>("Terrain");
  // Loaders are registered by asset type alone, with no text name.
  Assets::register_loader<Mesh>(&Mesh::load);
  Assets::register_loader<Texture>(&Texture::load);
}

}  // namespace engine
