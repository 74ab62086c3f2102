#pragma once
// The lit program, compiled once per feature set on first use: how many
// shadow-map lookups, how many lights, a picture or none, which fog,
// highlights or a matte surface. A draw asks for the set it needs and pays for
// nothing else; the software renderer in particular runs every branch a pixel could take, so a
// branch on a uniform costs as much as the work it skips.
#include <array>
#include <memory>

#include "engine/render/detail/gl_program.h"

namespace engine::detail {

struct LitFeatures {
  int shadow_taps = 0;    // 0 (no shadows on this draw), 1, 4 or 9
  int light_count = 0;    // point, spot and extra directional lights: 0 … 8
  bool texture = false;   // the material has a picture
  int fog_mode = 0;       // 0 none, 1 linear, 2 exponential, 3 exponential squared
  bool specular = false;  // highlights (a smoothness above 0)
  bool detail = false;    // the picture bumps the surface (lit per pixel)
  // The sun's highlights worked out at the vertices (the levels without bumps):
  // a glossy surface is then lit by the sun per vertex like a matte one.
  bool vertex_highlights = false;
};

// A built variant and its per-draw uniform locations.
struct LitProgram {
  GlProgram program;
  bool failed = false;
  int light_slots = 0;  // light uniforms it has (the count rounded up to 0, 1, 2, 4 or 8)
  GLint model = -1, normal_matrix = -1, material_uv = -1;
  GLint light_position = -1, light_color = -1, light_spot = -1, light_spot_inner = -1;
  // The camera pass whose uniforms it last received (see GlRenderer).
  unsigned frame_uniforms_for = 0;
};

class LitPrograms {
 public:
  // The variant for `f`, built now if it was not; null when it does not build
  // (logged once).
  LitProgram* get(const LitFeatures& f);
  // A variant already built that draws the very same pixels as `f` for this
  // draw, or null: one with `taps_alike` shadow lookups (beyond the shadows'
  // reach a lookup changes nothing; -1 for none such), or one with more light
  // slots (empty slots add no light). Stands in
  // for a variant first needed mid-ride, whose building would stall a frame.
  LitProgram* built_alike(const LitFeatures& f, int taps_alike);
  void release();
  int built_count() const;

 private:
  static int slots_for(int lights);
  static bool vertex_lit(const LitFeatures& f);
  // The features of the variant that draws `f`: some feature sets draw the very same pixels
  // with one program.
  static LitFeatures canonical(LitFeatures f, int slots);
  static int index(const LitFeatures& f, int slots);
  // shadow taps (4) × light slots (5) × picture (2) × fog (4) × highlights (2) × bumps (2) ×
  // highlights per vertex (2)
  std::array<std::unique_ptr<LitProgram>, 4 * 5 * 2 * 4 * 2 * 2 * 2> built_;
};

}  // namespace engine::detail
