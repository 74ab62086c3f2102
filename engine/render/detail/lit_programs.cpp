#include "engine/render/detail/lit_programs.h"

#include <cstdio>

#include "engine/render/detail/shaders.h"

namespace engine::detail {

namespace {
constexpr GLuint kShadowUnit = 0;
constexpr GLuint kTextureUnit = 1;

int taps_index(int taps) { return taps >= 9 ? 3 : (taps >= 4 ? 2 : (taps >= 1 ? 1 : 0)); }
int taps_of_index(int i) { return i == 3 ? 9 : (i == 2 ? 4 : i); }
constexpr int kMaxSlots = 8;
}  // namespace

bool LitPrograms::vertex_lit(const LitFeatures& f) {
  return !(f.detail && f.texture) && (!f.specular || f.vertex_highlights);
}

int LitPrograms::slots_for(int lights) {
  if (lights <= 0) return 0;
  if (lights <= 2) return lights;
  return lights <= 4 ? 4 : 8;
}

LitFeatures LitPrograms::canonical(LitFeatures f, int slots) {
  // Lit by the sun alone per vertex, a highlight is worked out in the vertex stage only and
  // scaled by the smoothness, so on a matte surface it adds exactly nothing: one program serves
  // both, and a level pays for one variant where it would build two. Where other lights add
  // theirs per pixel, a matte surface keeps the program without their highlights: every pixel
  // of the surface would pay for them.
  if (vertex_lit(f) && slots == 0) f.specular = f.vertex_highlights = true;
  return f;
}

int LitPrograms::index(const LitFeatures& given, int slots) {
  const LitFeatures f = canonical(given, slots);
  const int slot_index = slots <= 2 ? slots : (slots == 4 ? 3 : 4);
  int i = taps_index(f.shadow_taps);
  i = i * 5 + slot_index;
  i = i * 2 + (f.texture ? 1 : 0);
  i = i * 4 + (f.fog_mode & 3);
  i = i * 2 + (f.specular ? 1 : 0);
  i = i * 2 + (f.detail && f.texture ? 1 : 0);
  return i * 2 + (vertex_lit(f) && f.specular ? 1 : 0);
}

LitProgram* LitPrograms::get(const LitFeatures& given) {
  const int slots = slots_for(given.light_count);
  std::unique_ptr<LitProgram>& entry = built_[size_t(index(given, slots))];
  if (entry) return entry->failed ? nullptr : entry.get();
  entry = std::make_unique<LitProgram>();
  LitProgram& p = *entry;
  const LitFeatures f = canonical(given, slots);
  const int taps = taps_of_index(taps_index(f.shadow_taps));
  const bool detail = f.detail && f.texture;
  char defines[288];
  std::snprintf(defines, sizeof defines,
                "#version 330 core\n#define SHADOW_TAPS %d\n#define LIGHT_COUNT %d\n"
                "#define USE_TEXTURE %d\n#define FOG_MODE %d\n#define SPECULAR %d\n"
                "#define DETAIL %d\n",
                taps, slots, f.texture ? 1 : 0, f.fog_mode & 3, f.specular ? 1 : 0, detail ? 1 : 0);
  // Unbumped, matte or with its highlights at the vertices: lit by the sun
  // per vertex, by other lights per pixel (see shaders.cpp).
  const bool per_vertex = vertex_lit(f);
  char name[96];
  std::snprintf(name, sizeof name, "lit (shadows %d, lights %d, picture %d, fog %d%s%s)", taps,
                slots, f.texture ? 1 : 0, f.fog_mode & 3,
                f.specular ? (per_vertex ? ", highlights per vertex" : ", highlights") : "",
                detail ? ", bumps" : "");
  const char* vs = per_vertex ? kVertexLitVertexShader : kLitVertexShader;
  const char* fs = per_vertex ? kVertexLitFragmentShader : kLitFragmentShader;
  if (!p.program.build(name, {defines, vs, kFogFunction, kMaterialUvFunction},
                       {defines, fs, kFogFunction, kLightFunctions})) {
    p.failed = true;
    return nullptr;
  }
  p.light_slots = slots;
  p.program.use();
  glUniform1i(p.program.uniform("u_shadow_map"), GLint(kShadowUnit));
  glUniform1i(p.program.uniform("u_texture"), GLint(kTextureUnit));
  p.model = p.program.uniform("u_model");
  p.normal_matrix = p.program.uniform("u_normal_matrix");
  p.material_uv = p.program.uniform("u_material_uv");
  p.light_position = p.program.uniform("u_light_position");
  p.light_color = p.program.uniform("u_light_color");
  p.light_spot = p.program.uniform("u_light_spot");
  p.light_spot_inner = p.program.uniform("u_light_spot_inner");
  return &p;
}

LitProgram* LitPrograms::built_alike(const LitFeatures& f, int taps_alike) {
  auto built = [&](const LitFeatures& g) -> LitProgram* {
    const std::unique_ptr<LitProgram>& entry = built_[size_t(index(g, slots_for(g.light_count)))];
    return entry && !entry->failed ? entry.get() : nullptr;
  };
  if (LitProgram* p = built(f)) return p;
  // Empty slots add no light, and lighting per vertex does not hang on them.
  const int more_slots = f.light_count > 0 ? slots_for(f.light_count) * 2 : 1;
  for (int taps : {f.shadow_taps, taps_alike}) {
    if (taps < 0) continue;
    LitFeatures g = f;
    g.shadow_taps = taps;
    if (taps != f.shadow_taps)
      if (LitProgram* p = built(g)) return p;
    for (int slots = more_slots; slots <= kMaxSlots; slots *= 2) {
      g.light_count = slots;
      if (LitProgram* p = built(g)) return p;
    }
  }
  return nullptr;
}

int LitPrograms::built_count() const {
  int n = 0;
  for (const auto& p : built_) n += p && !p->failed ? 1 : 0;
  return n;
}

void LitPrograms::release() {
  for (auto& p : built_) p.reset();
}

}  // namespace engine::detail
