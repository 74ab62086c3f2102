/*
 * Holds the GLSL sources of the renderer: two pairs for lit surfaces, one lighting each pixel and
 * one working out ambient and sun at the vertices, then shadows, sky, particles and the final copy
 * to the window. Texts without a version line need one, with their feature defines, put in front.
 * The shared functions for fog and picture coordinates read uniforms and attributes they do not
 * declare, so they must follow the main text in the same compile. The outputs of a vertex stage
 * and the inputs of its fragment stage sit under matching conditions and have to change together.
 */
#include "engine/render/detail/shaders.h"

namespace engine::detail {

// Lit surfaces. A mesh's colour and emission arrive as vertex attributes: a
// batch carries them per vertex, a single mesh sets them once as the
// attributes' constant values, so both paths run the same code and draw the
// same picture.
//
// Both stages are compiled once per feature set (see lit_programs.h): the
// defines below fix the shadow lookups, the number of lights, the picture and
// the fog, so no pixel pays for a branch it never takes. Materials with more
// inputs (textures, detail maps) add their own defines here.
const char* const kLitVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_emission;  // rgb: emission, a: smoothness

uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform vec3 u_camera_position;
uniform vec3 u_fog_params;  // linear: scale, offset; exponential: density

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_emission;
#if USE_TEXTURE
vec2 material_uv();
#endif
#if SHADOW_TAPS > 0
// The sun's light is parallel, so shadow-map coordinates are an affine
// function of the position and interpolate exactly: worked out per vertex,
// pushed off the surface along its normal against acne.
uniform mat4 u_shadow_matrix;
uniform float u_shadow_bias;
out vec3 v_shadow;
#endif

void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
#if USE_TEXTURE
  v_uv = material_uv();
#else
  v_uv = a_uv;
#endif
  v_color = a_color;
  v_emission = a_emission;
#if SHADOW_TAPS > 0
  v_shadow = (u_shadow_matrix * vec4(world.xyz + normalize(v_normal) * u_shadow_bias, 1.0)).xyz;
#endif
  gl_Position = u_view_proj * world;
}
)";

// Where a material's picture lies on a mesh drawn alone: box-mapped by the
// object's own axes and size in metres (a batch has these baked into its
// texture coordinates, see static_batches.cpp, and switches this off).
const char* const kMaterialUvFunction = R"(
#if USE_TEXTURE
uniform vec3 u_material_uv;  // x: repeats per metre, y: 1 when u spans the width once, z: 1 on
vec2 material_uv() {
  if (u_material_uv.z < 0.5) return a_uv;
  vec3 size = vec3(length(u_model[0].xyz), length(u_model[1].xyz), length(u_model[2].xyz));
  vec3 p = a_position * size;
  vec3 an = abs(a_normal);
  vec2 uv;
  bool side = an.x > an.y && an.x >= an.z;
  if (side) uv = p.zy;
  else if (an.y >= an.z) uv = p.xz;
  else uv = p.xy;
  uv *= u_material_uv.x;
  if (u_material_uv.y > 0.5 && !side) uv.x = a_position.x + 0.5;
  return uv;
}
#endif
)";

// How much fog covers a point d metres away, shared by every program with fog.
const char* const kFogFunction = R"(
#if FOG_MODE != 0
float fog_amount(float d) {
#if FOG_MODE == 1
  return clamp(d * u_fog_params.x + u_fog_params.y, 0.0, 1.0);
#elif FOG_MODE == 2
  return 1.0 - exp(-u_fog_params.x * d);
#else
  float x = u_fog_params.x * d;
  return 1.0 - exp(-x * x);
#endif
}
#endif
)";

// Lights each pixel as albedo times (ambient, sun and other lights) plus emission, then fog. The
// shadow factor scales the sun alone. With distance 100, strength 0.8 and a quarter of the taps
// lit, the factor is 0.4 close by; at 95 the fade is 0.5, giving 0.7, so it reaches 1 without a
// seam. Four taps lie 0.75 texel off centre on each axis. Smoothness 0.5 gives shininess 67 and
// specular 0.25. The bumps scale the normal by the determinant rather than dividing by it, so a
// tiny one does no harm before the final normalize.
const char* const kLitFragmentShader = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_emission;

uniform vec3 u_camera_position;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;

// The main directional light: the direction its light travels, colour times intensity.
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;

#if SHADOW_TAPS > 0
in vec3 v_shadow;
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_texel;
uniform float u_shadow_strength;
uniform float u_shadow_distance;
#endif

#if USE_TEXTURE
uniform sampler2D u_texture;
#endif

#if FOG_MODE != 0
uniform vec3 u_fog_color;
uniform vec3 u_fog_params;
float fog_amount(float d);
#endif

out vec4 frag_color;

#if SHADOW_TAPS > 0
float shadow_factor(float view_distance) {
  if (view_distance > u_shadow_distance) return 1.0;
  vec3 p = v_shadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
  float lit = texture(u_shadow_map, p);
#elif SHADOW_TAPS == 4
  float lit = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 o = vec2(float(i & 1) - 0.5, float(i >> 1) - 0.5) * u_shadow_texel * 1.5;
    lit += texture(u_shadow_map, vec3(p.xy + o, p.z));
  }
  lit *= 0.25;
#else
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      lit += texture(u_shadow_map, vec3(p.xy + vec2(x, y) * u_shadow_texel, p.z));
  lit /= 9.0;
#endif
  // Fade out towards the end of the shadow distance instead of a hard line.
  float fade = clamp((u_shadow_distance - view_distance) / (0.1 * u_shadow_distance), 0.0, 1.0);
  return mix(1.0, mix(1.0, lit, u_shadow_strength), fade);
}
#endif

// kLightFunctions
vec3 light_term(vec3 n, vec3 to_eye, vec3 to_light, vec3 radiance, float shininess,
                float specular);
#if LIGHT_COUNT > 0
vec3 other_lights(vec3 n, vec3 to_eye, vec3 world, float shininess, float specular);
#endif

void main() {
  vec3 n = normalize(v_normal);
  vec3 to_eye_full = u_camera_position - v_world;
  float view_distance = length(to_eye_full);
  vec3 to_eye = to_eye_full / max(view_distance, 1e-5);

  vec4 albedo = v_color;
#if USE_TEXTURE
  // The picture tints by the colour where its alpha is 1; where it is 0 it
  // is paint and shows its own colour.
  vec4 picture = texture(u_texture, v_uv);
  albedo.rgb = mix(picture.rgb, v_color.rgb * picture.rgb, picture.a);
#if DETAIL
  // Bumps from the picture's brightness, by the surface gradient of the
  // screen-space derivatives: no tangents needed, so batches get it too.
  float height = dot(picture.rgb, vec3(0.03));  // metres of relief
  vec3 dpdx = dFdx(v_world), dpdy = dFdy(v_world);
  vec3 r1 = cross(dpdy, n), r2 = cross(n, dpdx);
  float det = dot(dpdx, r1);
  vec3 grad = sign(det) * (dFdx(height) * r1 + dFdy(height) * r2);
  n = normalize(abs(det) * n - grad);
#endif
#endif

  float smoothness = clamp(v_emission.a, 0.0, 1.0);
  float shininess = mix(4.0, 256.0, smoothness * smoothness);
  float specular = 0.5 * smoothness;

  vec3 light = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
  vec3 sun = light_term(n, to_eye, -u_sun_direction, u_sun_color, shininess, specular);
#if SHADOW_TAPS > 0
  sun *= shadow_factor(view_distance);
#endif
  light += sun;

#if LIGHT_COUNT > 0
  light += other_lights(n, to_eye, v_world, shininess, specular);
#endif

  vec3 color = albedo.rgb * light + v_emission.rgb;
#if FOG_MODE != 0
  color = mix(color, u_fog_color, fog_amount(view_distance));
#endif
  frag_color = vec4(color, albedo.a);
}
)";

// How a light lights a surface, shared by the lit programs: diffuse, and with
// SPECULAR a highlight. With LIGHT_COUNT the sum of this draw's other lights.
const char* const kLightFunctions = R"(
vec3 light_term(vec3 n, vec3 to_eye, vec3 to_light, vec3 radiance, float shininess,
                float specular) {
  float diffuse = max(dot(n, to_light), 0.0);
#if !SPECULAR
  return radiance * diffuse;
#else
  if (diffuse <= 0.0) return vec3(0.0);
  vec3 h = normalize(to_light + to_eye);
  float highlight = specular * pow(max(dot(n, h), 0.0), shininess);
  return radiance * (diffuse + highlight);
#endif
}

#if LIGHT_COUNT > 0
// This draw's other lights: xyz position (directional: the direction the
// light travels), w range; rgb colour times intensity, a type (0 directional,
// 1 point, 2 spot); spot axis and the cosine of the cone's edge; x: the cosine
// of its core. Unused slots have no colour.
uniform vec4 u_light_position[LIGHT_COUNT];
uniform vec4 u_light_color[LIGHT_COUNT];
uniform vec4 u_light_spot[LIGHT_COUNT];
uniform float u_light_spot_inner[LIGHT_COUNT];

vec3 other_lights(vec3 n, vec3 to_eye, vec3 world, float shininess, float specular) {
  vec3 light = vec3(0.0);
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    vec4 pos = u_light_position[i];
    vec4 col = u_light_color[i];
    if (col.a < 0.5) {
      light += light_term(n, to_eye, -pos.xyz, col.rgb, shininess, specular);
      continue;
    }
    vec3 d = pos.xyz - world;
    float dist = length(d);
    float x = dist / max(pos.w, 1e-4);
    if (x >= 1.0) continue;
    vec3 to_light = d / max(dist, 1e-5);
    // Falls off like 1 / (1 + 25 x²) and reaches exactly zero at the range.
    float fade = 1.0 - x * x * x * x;
    float attenuation = fade * fade / (1.0 + 25.0 * x * x);
    if (col.a > 1.5) {
      vec4 spot = u_light_spot[i];
      attenuation *= smoothstep(spot.w, u_light_spot_inner[i], dot(-to_light, spot.xyz));
    }
    light += light_term(n, to_eye, to_light, col.rgb * attenuation, shininess, specular);
  }
  return light;
}
#endif
)";

// Unbumped surfaces: ambient and sun are worked out per vertex, which is
// exact on flat faces (the normal and the sun's direction are the same over
// the face) and close on round ones, and leaves the pixel a picture, a shadow
// lookup, a sum and the fog (and the other lights, where any reach). Most of a course is drawn this
// way, and on the software renderer a pixel's cost is the frame's. With
// SPECULAR (the levels without bumps) the sun's highlight is worked out at the
// vertices too: broad sheens on tarmac and wood keep their look, sharp ones on
// large faces soften.
const char* const kVertexLitVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_emission;  // rgb: emission, a: smoothness

uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform vec3 u_camera_position;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_fog_params;

#if USE_TEXTURE
// With a picture the colour is applied per pixel: the light travels uncoloured.
out vec3 v_ambient;  // ambient light
out vec3 v_light;    // what the sun adds where it is not in shadow
out vec4 v_color;
out vec3 v_emission;
out vec2 v_uv;
vec2 material_uv();
#else
out vec4 v_base;  // rgb: colour under ambient light plus emission, a: opacity
out vec3 v_sun;   // what the sun adds where it is not in shadow
#endif
#if SHADOW_TAPS > 0
uniform mat4 u_shadow_matrix;
uniform float u_shadow_bias;
out vec3 v_shadow;
#endif
#if SHADOW_TAPS > 0 || FOG_MODE != 0 || LIGHT_COUNT > 0
// Camera minus position: its length per pixel is the distance (interpolating
// the distance itself would fog a long face by its far corners).
out vec3 v_view;
#endif
#if LIGHT_COUNT > 0
// The other lights (a lamp, a brake light) are added per pixel: they reach a
// few metres of faces that may be hundreds long.
out vec3 v_world;
out vec3 v_normal;
out float v_smoothness;
#if !USE_TEXTURE
out vec3 v_albedo;
#endif
#endif

void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  vec3 n = normalize(u_normal_matrix * a_normal);
  vec3 ambient = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
  float sun = max(dot(n, -u_sun_direction), 0.0);
#if SPECULAR
  // As the per-pixel program lights a highlight, at this vertex.
  float smoothness = clamp(a_emission.a, 0.0, 1.0);
  vec3 h = normalize(normalize(u_camera_position - world.xyz) - u_sun_direction);
  float highlight = 0.5 * smoothness * pow(max(dot(n, h), 0.0), mix(4.0, 256.0, smoothness * smoothness));
  if (sun > 0.0) sun += highlight;
#endif
#if USE_TEXTURE
  v_ambient = ambient;
  v_light = u_sun_color * sun;
  v_color = a_color;
  v_emission = a_emission.rgb;
  v_uv = material_uv();
#else
  v_base = vec4(a_color.rgb * ambient + a_emission.rgb, a_color.a);
  v_sun = a_color.rgb * u_sun_color * sun;
#endif
#if SHADOW_TAPS > 0
  v_shadow = (u_shadow_matrix * vec4(world.xyz + n * u_shadow_bias, 1.0)).xyz;
#endif
#if SHADOW_TAPS > 0 || FOG_MODE != 0 || LIGHT_COUNT > 0
  v_view = u_camera_position - world.xyz;
#endif
#if LIGHT_COUNT > 0
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  v_smoothness = clamp(a_emission.a, 0.0, 1.0);
#if !USE_TEXTURE
  v_albedo = a_color.rgb;
#endif
#endif
  gl_Position = u_view_proj * world;
}
)";

const char* const kVertexLitFragmentShader = R"(
#if USE_TEXTURE
in vec3 v_ambient;
in vec3 v_light;
in vec4 v_color;
in vec3 v_emission;
in vec2 v_uv;
uniform sampler2D u_texture;
#else
in vec4 v_base;
in vec3 v_sun;
#endif
#if SHADOW_TAPS > 0
in vec3 v_shadow;
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_texel;
uniform float u_shadow_strength;
uniform float u_shadow_distance;
#endif
#if SHADOW_TAPS > 0 || FOG_MODE != 0 || LIGHT_COUNT > 0
in vec3 v_view;
#endif
#if LIGHT_COUNT > 0
in vec3 v_world;
in vec3 v_normal;
in float v_smoothness;
#if !USE_TEXTURE
in vec3 v_albedo;
#endif
// kLightFunctions
vec3 light_term(vec3 n, vec3 to_eye, vec3 to_light, vec3 radiance, float shininess,
                float specular);
vec3 other_lights(vec3 n, vec3 to_eye, vec3 world, float shininess, float specular);
#endif
#if FOG_MODE != 0
uniform vec3 u_fog_color;
uniform vec3 u_fog_params;
float fog_amount(float d);
#endif
out vec4 frag_color;
)"
                                             R"(
void main() {
#if USE_TEXTURE
  vec4 picture = texture(u_texture, v_uv);
  vec3 albedo = mix(picture.rgb, v_color.rgb * picture.rgb, picture.a);
  vec4 v_base = vec4(albedo * v_ambient + v_emission, v_color.a);
  vec3 sun = albedo * v_light;
#else
  vec3 sun = v_sun;
#endif
#if SHADOW_TAPS > 0 || FOG_MODE != 0
  float view_distance = length(v_view);
#endif
#if SHADOW_TAPS > 0
  if (view_distance < u_shadow_distance) {
    vec3 p = v_shadow;
    if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
#if SHADOW_TAPS == 1
      float lit = texture(u_shadow_map, p);
#elif SHADOW_TAPS == 4
      float lit = 0.0;
      for (int i = 0; i < 4; ++i) {
        vec2 o = vec2(float(i & 1) - 0.5, float(i >> 1) - 0.5) * u_shadow_texel * 1.5;
        lit += texture(u_shadow_map, vec3(p.xy + o, p.z));
      }
      lit *= 0.25;
#else
      float lit = 0.0;
      for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
          lit += texture(u_shadow_map, vec3(p.xy + vec2(x, y) * u_shadow_texel, p.z));
      lit /= 9.0;
#endif
      float fade = clamp((u_shadow_distance - view_distance) / (0.1 * u_shadow_distance), 0.0, 1.0);
      sun *= mix(1.0, mix(1.0, lit, u_shadow_strength), fade);
    }
  }
#endif
  vec3 color = v_base.rgb + sun;
#if LIGHT_COUNT > 0
  float shininess = mix(4.0, 256.0, v_smoothness * v_smoothness);
  vec3 lights = other_lights(normalize(v_normal), normalize(v_view), v_world, shininess,
                             0.5 * v_smoothness);
#if USE_TEXTURE
  color += albedo * lights;
#else
  color += v_albedo * lights;
#endif
#endif
#if FOG_MODE != 0
  color = mix(color, u_fog_color, fog_amount(view_distance));
#endif
  frag_color = vec4(color, v_base.a);
}
)";

// Depth only, from the main light.
const char* const kShadowVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_light_view_proj;
void main() { gl_Position = u_light_view_proj * (u_model * vec4(a_position, 1.0)); }
)";

// Empty because the depth pass has no colour to give: the rasteriser writes the depth that follows
// from gl_Position. Discarding pixels or writing a depth here would generally cost the graphics
// hardware its early depth test.
const char* const kShadowFragmentShader = R"(#version 330 core
void main() {}
)";

// The sky: one triangle over the camera's rectangle; each pixel's view
// direction picks the gradient.
const char* const kSkyVertexShader = R"(#version 330 core
uniform vec3 u_forward;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec2 u_tan_half;  // tangents of half the horizontal and vertical view angles
// The view direction before it is made unit length: it runs straight across
// the screen, so it is worked out at the corners and each pixel only
// normalises it (interpolated without perspective, which is exact here and
// spares every pixel a division).
noperspective out vec3 v_direction;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_direction = u_forward + p.x * u_tan_half.x * u_right + p.y * u_tan_half.y * u_up;
  // At the far plane: drawn after the world, it shades only the pixels left uncovered.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Compiled twice: with CLOUDS 1 (clouds and stars from the sky picture) for the
// upper quality levels, and with CLOUDS 0 (gradient and sun only) below them.
const char* const kSkyFragmentShader = R"(
noperspective in vec3 v_direction;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
// A named sky's sun, clouds and stars (all zero for a plain gradient).
uniform vec3 u_sun_towards;   // unit vector towards the sun
uniform vec4 u_sun_disc;      // rgb: disc colour, a: strength of its glow
uniform float u_sun_cos;      // cosine of the disc's angular radius; 2: no disc
uniform vec4 u_clouds;        // rgb: lit colour, a: share of the sky covered
uniform float u_stars;        // brightness of the stars
uniform vec2 u_cloud_drift;   // texture offset: the clouds move with time
uniform sampler2D u_sky_map;  // r: cloud shape, g: stars, b: cloud noise
out vec4 frag_color;
void main() {
  vec3 d = normalize(v_direction);
  // Above and below the horizon in one power (every pixel of a block runs
  // both sides of a branch on the software renderer).
  bool above_horizon = d.y >= 0.0;
  float toward = pow(abs(d.y), above_horizon ? 0.6 : 0.4);
  vec3 c = mix(u_horizon, above_horizon ? u_top : u_ground, toward);
  float up = max(d.y, 0.0);
  float s = max(dot(d, u_sun_towards), 0.0);
  // The sun's glow, s^6 and s^90, by squaring: far cheaper than pow.
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s64 = s16 * s16 * s16 * s16;
  c += u_sun_disc.rgb * u_sun_disc.a * (0.35 * s4 * s2 + 0.6 * s64 * s16 * s8 * s2);
  float disc = smoothstep(u_sun_cos - 0.00025, u_sun_cos + 0.00005, s);
#if CLOUDS
  // Clouds on a flat layer overhead: the view ray meets it further off
  // towards the horizon, where they shrink and thin out into the haze.
  vec2 uv = d.xz / (up + 0.08) * 0.09;
  vec4 m = texture(u_sky_map, uv + u_cloud_drift);
  float above = smoothstep(0.0, 0.2, up);
  float cover = u_clouds.a;
  float density = clamp((m.b - 0.72 + 0.4 * cover) * 4.0, 0.0, 1.0) * above;
  // The stars stay where they are while the clouds drift across them (a
  // second lookup, made only under a sky that has stars).
  if (u_stars > 0.0) {
    float star = texture(u_sky_map, uv).g;
    c += u_stars * star * above * (1.0 - density) * vec3(0.9, 0.95, 1.0);
  }
  c = mix(c, u_sun_disc.rgb * 1.15, disc * (1.0 - density));
  vec3 cloud = mix(u_clouds.rgb * 0.72, u_clouds.rgb, m.r) + u_sun_disc.rgb * 0.25 * s4;
  c = mix(c, cloud, density * 0.92);
#else
  c = mix(c, u_sun_disc.rgb * 1.15, disc);
#endif
  frag_color = vec4(c, 1.0);
}
)";

// Particles: a unit quad per instance, turned to face the camera.
const char* const kParticleVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_center_size;  // world position, size in metres
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
uniform vec3 u_camera_right;
uniform vec3 u_camera_up;
out vec2 v_corner;
out vec4 v_color;
out vec3 v_world;
void main() {
  vec3 world = a_center_size.xyz +
               (u_camera_right * a_corner.x + u_camera_up * a_corner.y) * a_center_size.w;
  v_corner = a_corner * 2.0;
  v_color = a_color;
  v_world = world;
  gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

// Corners arrive as -1 to 1, so r2 is the squared distance from the middle, with 1 on the
// inscribed circle. Opacity falls as (1 - r2) squared: halfway out r2 is 0.25 and 0.5625 of the
// alpha is left, and it reaches 0 at the rim, so the discard leaves no visible edge. The colour is
// not multiplied by alpha here, as the blend function does that. A glowing particle mixed towards
// the fog's colour would add that colour onto fog already in the picture, so its alpha shrinks
// instead: fog of 0.4 leaves 0.6.
const char* const kParticleFragmentShader = R"(
in vec2 v_corner;
in vec4 v_color;
in vec3 v_world;
uniform vec3 u_camera_position;
uniform vec3 u_fog_color;
uniform vec3 u_fog_params;
uniform int u_additive;
out vec4 frag_color;
#if FOG_MODE != 0
float fog_amount(float d);
#endif
void main() {
  // A soft round puff: full in the middle, gone at the quad's inscribed circle.
  float r2 = dot(v_corner, v_corner);
  if (r2 >= 1.0) discard;
  float a = v_color.a * (1.0 - r2) * (1.0 - r2);
  vec3 c = v_color.rgb;
#if FOG_MODE != 0
  float f = fog_amount(length(u_camera_position - v_world));
  // Glowing particles fade into fog; covering ones take the fog's colour.
  if (u_additive != 0) a *= 1.0 - f; else c = mix(c, u_fog_color, f);
#endif
  frag_color = vec4(c, a);
}
)";

// Flat on the screen: the coordinates are interpolated without perspective.
const char* const kPresentVertexShader = R"(#version 330 core
noperspective out vec2 v_uv;
void main() {
  // One triangle over the whole window, from the vertex number alone.
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Copies the finished picture, leaving the choice of filter to the texture's own settings, which
// present() sets before the draw. At equal sizes the coordinates fall on texel centres: in a
// window 100 pixels wide the first pixel has u = 0.005, the middle of the first of 100 texels, so
// nearest sampling is an exact copy. The single triangle reaches coordinates of 2 at its far
// corners, but the part beyond 1 lies outside the window and is clipped. Alpha is passed on
// unchanged, so blending has to be off.
const char* const kPresentFragmentShader = R"(#version 330 core
noperspective in vec2 v_uv;
uniform sampler2D u_picture;
out vec4 frag_color;
void main() { frag_color = texture(u_picture, v_uv); }
)";

// The same by the interface layer's tiles (kTileVertexShader); with LAYER 1
// the layer (colours multiplied by their coverage) is laid on as "one, one
// minus alpha" blending would. The layer is the window's size: each pixel
// fetches its own texel.
const char* const kStretchFragmentShader = R"(
noperspective in vec2 v_uv;
uniform sampler2D u_picture;
#if LAYER
uniform sampler2D u_layer;
#endif
out vec4 frag_color;
void main() {
  vec3 world = texture(u_picture, v_uv).rgb;
#if LAYER
  vec4 layer = texelFetch(u_layer, ivec2(gl_FragCoord.xy), 0);
  world = layer.rgb + world * (1.0 - layer.a);
#endif
  frag_color = vec4(world, 1.0);
}
)";

}  // namespace engine::detail
