#pragma once
// GLSL 3.30 sources of the renderer's programs.
namespace engine::detail {

inline constexpr int kMaxFrameLights = 32;  // point, spot and extra directional lights per frame
inline constexpr int kMaxObjectLights = 8;  // of those, on one draw

// The lit program's stages have no version line: the feature set's defines go
// first, and kFogFunction (and in the fragment stages kLightFunctions) after
// the body (see lit_programs.h).
extern const char* const kLitVertexShader;
extern const char* const kFogFunction;
extern const char* const kLightFunctions;
extern const char* const kMaterialUvFunction;  // vertex stages, after the body
extern const char* const kLitFragmentShader;
extern const char* const kVertexLitVertexShader;
extern const char* const kVertexLitFragmentShader;
extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;
extern const char* const kParticleVertexShader;
extern const char* const kParticleFragmentShader;
// The finished picture stretched over the window (see render_targets.cpp).
extern const char* const kPresentVertexShader;
extern const char* const kPresentFragmentShader;
extern const char* const kStretchFragmentShader;  // after "#define LAYER 0 or 1"

}  // namespace engine::detail
