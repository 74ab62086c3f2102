#pragma once
namespace engine {

// Registers every engine component type and asset loader for scene files: physics, sound,
// input, rendering, the interface and animation. The one call a program makes for the engine layer;
// safe to call more than once.
void register_engine_components();

}  // namespace engine
