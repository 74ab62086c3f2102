#pragma once
// The interface drawn over the world, kept between frames. Dear ImGui hands
// over the whole interface as triangles every frame, and most frames they are
// the ones of the frame before (a menu at rest, the buttons of the heads-up
// display); the software renderer pays for every blended pixel of them again.
// So the interface is drawn into a picture of the window's size, and each
// frame:
//   - the triangles are compared with the last frame's; only the rectangle
//     that holds every triangle that differs (in either frame) is cleared and
//     drawn again, by every triangle, so no pixel outside it can change;
//   - the picture is laid over the window in the screen tiles it covers, one
//     blended copy per pixel instead of every layer of panel, shadow and text;
//     or rather, as the world's picture is drawn into the window anyway, that
//     draw takes the layer along in those tiles (see GlRenderer::present).
// A font or picture uploaded since the last frame, or a new window size,
// redraws it all.
#include <imgui.h>

#include <cstdint>
#include <vector>

#include "engine/render/detail/gl_program.h"

namespace engine::detail {

// The vertex stage for the layer's tiles: `a_position` in the window's pixels
// (rows from the top), `u_size` the window's; `v_uv` spans the window's
// pictures from 0 to 1, rows from the bottom as GL lays them.
extern const char* const kTileVertexShader;
// A vertex array and its buffer for such positions (two floats a vertex).
void make_tile_vertices(unsigned& vao, unsigned& vbo);

// What the last frame of the interface cost, for tests and benchmarks.
struct GuiLayerStats {
  bool redrawn = false;       // some part was drawn again
  int redrawn_pixels = 0;     // of the rectangle drawn again
  int composited_pixels = 0;  // laid over the window
  int triangles = 0;
};

class GuiLayer {
 public:
  GuiLayer();
  ~GuiLayer();
  GuiLayer(const GuiLayer&) = delete;
  GuiLayer& operator=(const GuiLayer&) = delete;

  // Brings the layer up to `data` for a window of `width` × `height` pixels:
  // the changed rectangle is drawn again and the covered tiles found. Needs
  // the render context current; false (logged once) when its program does not
  // build, and the layer then holds nothing.
  bool update(const ImDrawData& data, int width, int height);
  // Lays the layer over the bound framebuffer (the window) with blending.
  void composite();

  // The layer's picture (colours multiplied by their coverage) and the
  // window's tiles as quads in pixels, rows from the top, six x, y pairs a
  // quad: first the runs of tiles it covers, then the runs it leaves clear.
  // Valid after update() for the window size it was given.
  unsigned picture() const { return picture_; }
  unsigned tile_vao() const { return copy_vao_; }
  int covered_vertices() const { return covered_vertices_; }
  int clear_vertices() const { return clear_vertices_; }
  // Redraw everything next frame (a texture the interface names was remade).
  void invalidate() { valid_ = false; }
  // Deletes the GL objects while the context is current.
  void release();

  const GuiLayerStats& stats() const { return stats_; }

 private:
  // One triangle as it lands on screen: enough to decide whether its pixels
  // can differ from the last frame's.
  // Laid out without padding, so two compare byte for byte.
  struct Triangle {
    ImTextureID texture;
    ImVec4 clip;  // pixels: left, top, right, bottom
    ImDrawVert v[3];
    uint32_t unused = 0;
  };
  struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, top-down, x1 and y1 past the end
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };

  bool init();
  void ensure_target(int width, int height);
  ImVec2 pixel_scale(const ImDrawData& data) const;
  void flatten(const ImDrawData& data);
  Rect bounds(const Triangle& t) const;
  Rect changed_rect() const;
  void mark_tiles();
  void redraw(const ImDrawData& data, const Rect& dirty);
  void count_composited();

  bool ready_ = false, failed_ = false, valid_ = false;
  GlProgram draw_program_;
  // The layer holds colours already multiplied by their coverage (drawn over clear black with
  // coverage blended into alpha), so a plain copy of its pixels laid on with "one, one minus
  // alpha" gives what drawing the triangles straight would.
  LazyProgram copy_program_;
  unsigned vao_ = 0, vbo_ = 0, ebo_ = 0, copy_vao_ = 0, copy_vbo_ = 0;
  unsigned fbo_ = 0, picture_ = 0;
  int width_ = 0, height_ = 0;
  uint64_t uploads_seen_ = 0;

  std::vector<Triangle> now_, before_;
  // A redraw's triangles, by command: the indices of those that reach the
  // rectangle drawn again, and one run of them for each command.
  struct Run {
    size_t first, count;
    ImTextureID texture;
    Rect clip;  // the command's clip within the rectangle
  };
  std::vector<uint32_t> redraw_indices_;
  std::vector<Run> redraw_runs_;
  std::vector<uint8_t> tiles_;  // 1 where a tile holds some interface
  int tiles_x_ = 0, tiles_y_ = 0;
  std::vector<float> copy_quads_;  // x, y pairs, six a quad: covered runs, then clear ones
  int covered_vertices_ = 0, clear_vertices_ = 0;
  GuiLayerStats stats_;
};

}  // namespace engine::detail
