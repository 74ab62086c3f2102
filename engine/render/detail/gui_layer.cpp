/*
 * Draws the interface into a picture kept between frames, repainting only the rectangle where this
 * frame's triangles differ from the last frame's. update() flattens the draw data into now_,
 * compares it with before_, redraws and re-tiles if pixels may have changed, then swaps the two
 * lists. The tiles split the window into covered and clear quads, so composite() blends only where
 * the layer may show something. The kept picture counts only while valid_ is set; a new size, a
 * picture upload or release() clears it. update() has to come before composite(), with the GL
 * context current for both.
 */
#include "engine/render/detail/gui_layer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/render/detail/gpu_context.h"
#include "engine/render/detail/shaders.h"

namespace engine::detail {

namespace {

static_assert(sizeof(ImDrawVert) == 20 && sizeof(ImTextureID) == 8,
              "the interface's triangles are compared byte for byte");

// Pixels along a side of the tiles the layer is laid over the window in:
// small enough that a few buttons in the corners do not cover the screen,
// large enough that the quads stay few.
constexpr int kTile = 32;

const char* const kDrawVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
// Flat on the screen: interpolated without perspective, as exact and cheaper.
noperspective out vec2 v_uv;
noperspective out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

const char* const kDrawFragment = R"(#version 330 core
noperspective in vec2 v_uv;
noperspective in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag_color;
void main() { frag_color = v_color * texture(u_texture, v_uv); }
)";

// Compares bytes, so 0.0 and -0.0 count as different: that can only cause a needless repaint,
// never a missed one.
bool same(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// Depth test and culling off while the layer draws, and as they were after;
// blending, the program, the vertex array and the picture left unbound.
class FlatState {
 public:
  FlatState() : depth_(glIsEnabled(GL_DEPTH_TEST)), cull_(glIsEnabled(GL_CULL_FACE)) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
  }
  ~FlatState() {
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (depth_) glEnable(GL_DEPTH_TEST);
    if (cull_) glEnable(GL_CULL_FACE);
  }
  FlatState(const FlatState&) = delete;
  FlatState& operator=(const FlatState&) = delete;

 private:
  GLboolean depth_, cull_;
};

}  // namespace

// Two floats a vertex at attribute 0, as kTileVertexShader reads them. The buffer gets no storage
// here; the layer's own is filled by mark_tiles().
void make_tile_vertices(unsigned& vao, unsigned& vbo) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Turns rows counted from the top into GL's bottom-up ones: with u_size 800 × 600, pixel corner
// (0, 0) goes to clip position (-1, 1) and reads the picture at (0, 1), its top edge.
const char* const kTileVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_position;  // pixels, rows from the top
uniform vec2 u_size;
noperspective out vec2 v_uv;
void main() {
  vec2 t = a_position / u_size;
  v_uv = vec2(t.x, 1.0 - t.y);
  gl_Position = vec4(t.x * 2.0 - 1.0, 1.0 - t.y * 2.0, 0.0, 1.0);
}
)";

GuiLayer::GuiLayer()
    : copy_program_("interface layer", {kTileVertexShader}, {kPresentFragmentShader}) {}

GuiLayer::~GuiLayer() {
  // GL objects go with release() while the context is current; a context
  // already gone took them along.
}

bool GuiLayer::init() {
  if (ready_) return true;
  // A failed build is not tried again every frame: release() leaves failed_ set. After a plain
  // release(), with only ready_ cleared, the next update() makes everything anew.
  if (failed_) return false;
  if (!draw_program_.build("interface", kDrawVertex, kDrawFragment)) {
    failed_ = true;
    release();
    return false;
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  // The vertex array must be bound before the element buffer, because it stores that binding:
  // redraw() gets ebo_ back just by binding vao_. The GL_ARRAY_BUFFER binding is not stored, so
  // redraw() binds vbo_ itself before it uploads.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const GLsizei stride = sizeof(ImDrawVert);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales the colour's bytes to 0..1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
  make_tile_vertices(copy_vao_, copy_vbo_);
  ready_ = true;
  return true;
}

void GuiLayer::release() {
  // With no live context the GL calls are skipped and the names below are only forgotten.
  if (render_context_generation() != 0) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (picture_) glDeleteTextures(1, &picture_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (copy_vao_) glDeleteVertexArrays(1, &copy_vao_);
    // glDeleteBuffers ignores zeros, so a layer whose init() stopped early can be released the
    // same way.
    unsigned buffers[3] = {vbo_, ebo_, copy_vbo_};
    glDeleteBuffers(3, buffers);
    draw_program_.release();
    copy_program_.release();
  }
  fbo_ = picture_ = vao_ = vbo_ = ebo_ = copy_vao_ = copy_vbo_ = 0;
  width_ = height_ = 0;
  covered_vertices_ = clear_vertices_ = 0;
  ready_ = valid_ = false;
  before_.clear();
  now_.clear();
}

void GuiLayer::ensure_target(int width, int height) {
  if (picture_ && width == width_ && height == height_) return;
  if (!picture_) glGenTextures(1, &picture_);
  glBindTexture(GL_TEXTURE_2D, picture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // composite() draws the picture at its own size, one texel to a pixel, so no filtering is
  // wanted.
  sample_bound_texture_clamped(GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!fbo_) glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  width_ = width;
  height_ = height;
  // Rounded up so that a partial tile at the far edge counts: 100 pixels need (100 + 31) / 32 = 4
  // tiles.
  tiles_x_ = (width + kTile - 1) / kTile;
  tiles_y_ = (height + kTile - 1) / kTile;
  // New storage has undefined contents, so the next changed_rect() must return the whole layer.
  valid_ = false;
}

ImVec2 GuiLayer::pixel_scale(const ImDrawData& data) const {
  // The interface's units to the layer's pixels: the projection spreads the
  // display over the whole framebuffer, whatever scale the draw data names.
  if (data.DisplaySize.x <= 0.0f || data.DisplaySize.y <= 0.0f) return data.FramebufferScale;
  // A display 800 units wide on a layer of 1600 pixels gives 2. The size must already be this
  // frame's, which is why update() calls ensure_target() before flatten().
  return ImVec2(float(width_) / data.DisplaySize.x, float(height_) / data.DisplaySize.y);
}

// Writes out each indexed triangle with its three vertices in layer pixels, so that frames compare
// by what is drawn and not by where vertices sit in their buffers. Texture and clip rectangle go
// along, since a change in either alters pixels too.
void GuiLayer::flatten(const ImDrawData& data) {
  now_.clear();
  const ImVec2 origin = data.DisplayPos, scale = pixel_scale(data);
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) continue;
      Triangle t;
      t.texture = cmd.TextureId;
      t.clip = ImVec4((cmd.ClipRect.x - origin.x) * scale.x, (cmd.ClipRect.y - origin.y) * scale.y,
                      (cmd.ClipRect.z - origin.x) * scale.x, (cmd.ClipRect.w - origin.y) * scale.y);
      const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
      const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
      // Leftover indices are dropped: 7 make two triangles, the same number redraw() gets from
      // ElemCount / 3. The two must agree, or redraw() would look up the wrong entries of now_.
      for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
        for (int k = 0; k < 3; ++k) {
          t.v[k] = vtx[idx[i + unsigned(k)]];
          t.v[k].pos.x = (t.v[k].pos.x - origin.x) * scale.x;
          t.v[k].pos.y = (t.v[k].pos.y - origin.y) * scale.y;
        }
        now_.push_back(t);
      }
    }
  }
}

GuiLayer::Rect GuiLayer::bounds(const Triangle& t) const {
  float x0 = t.v[0].pos.x, x1 = x0, y0 = t.v[0].pos.y, y1 = y0;
  for (int k = 1; k < 3; ++k) {
    x0 = std::min(x0, t.v[k].pos.x), x1 = std::max(x1, t.v[k].pos.x);
    y0 = std::min(y0, t.v[k].pos.y), y1 = std::max(y1, t.v[k].pos.y);
  }
  // A pixel past each side: coverage reaches the pixels an edge passes through.
  Rect r;
  // The low sides are inclusive, the high sides exclusive: corners from 10.2 to 20.5 give 9 to 22
  // before the clip rectangle and the layer's edges cut that down. A triangle far outside either
  // ends with a high side at or below its low side, and callers skip it as empty.
  r.x0 = std::max({int(std::floor(x0)) - 1, int(std::floor(t.clip.x)), 0});
  r.y0 = std::max({int(std::floor(y0)) - 1, int(std::floor(t.clip.y)), 0});
  r.x1 = std::min({int(std::ceil(x1)) + 1, int(std::ceil(t.clip.z)), width_});
  r.y1 = std::min({int(std::ceil(y1)) + 1, int(std::ceil(t.clip.w)), height_});
  return r;
}

GuiLayer::Rect GuiLayer::changed_rect() const {
  if (!valid_) return Rect{0, 0, width_, height_};
  // Triangles are drawn in order: where the two frames share a run at the
  // start and one at the end, every pixel outside the rest is drawn by the
  // same triangles in the same order both times.
  const size_t n = std::min(now_.size(), before_.size());
  size_t prefix = 0;
  while (prefix < n && same(&now_[prefix], &before_[prefix], sizeof(Triangle))) ++prefix;
  size_t suffix = 0;
  // Stopping at n - prefix keeps a triangle from counting in both runs. Going from A A to A gives
  // prefix 1 and suffix 0, so the A that went away is still repainted.
  while (suffix < n - prefix && same(&now_[now_.size() - 1 - suffix],
                                     &before_[before_.size() - 1 - suffix], sizeof(Triangle)))
    ++suffix;
  // Starts inside out: the first rectangle added replaces it, and with none added it stays empty
  // and update() leaves the picture alone.
  Rect dirty{width_, height_, 0, 0};
  auto add = [&](const std::vector<Triangle>& list) {
    for (size_t i = prefix; i + suffix < list.size(); ++i) {
      const Rect b = bounds(list[i]);
      if (b.empty()) continue;
      dirty.x0 = std::min(dirty.x0, b.x0), dirty.y0 = std::min(dirty.y0, b.y0);
      dirty.x1 = std::max(dirty.x1, b.x1), dirty.y1 = std::max(dirty.y1, b.y1);
    }
  };
  // Both frames count, since pixels a triangle has left need repainting as well. From A B C to A X
  // C, prefix and suffix are 1 and the rectangle spans X and B.
  add(now_);
  add(before_);
  return dirty;
}

// Reads now_, so it has to run before update() swaps the lists. Marking goes by bounding box: a
// covered tile may turn out blank, but a tile that a triangle draws in is not left out.
void GuiLayer::mark_tiles() {
  tiles_.assign(size_t(tiles_x_) * size_t(tiles_y_), 0);
  covered_vertices_ = 0;
  for (const Triangle& t : now_) {
    const Rect b = bounds(t);
    if (b.empty()) continue;
    // The high sides lie one past the last pixel, hence the - 1: columns 30 up to 65 touch tiles
    // 30 / 32 = 0 to 64 / 32 = 2, three in all.
    for (int ty = b.y0 / kTile; ty <= (b.y1 - 1) / kTile; ++ty)
      std::fill_n(tiles_.begin() + ty * tiles_x_ + b.x0 / kTile,
                  (b.x1 - 1) / kTile - b.x0 / kTile + 1, uint8_t(1));
  }
  // One quad for each run of covered tiles along a row, then one for each
  // run of clear ones.
  copy_quads_.clear();
  // Covered quads go first so that composite() can draw them as the first covered_vertices_
  // vertices of the buffer.
  for (uint8_t covered : {uint8_t(1), uint8_t(0)})
    for (int ty = 0; ty < tiles_y_; ++ty)
      for (int tx = 0; tx < tiles_x_;) {
        if (tiles_[size_t(ty * tiles_x_ + tx)] != covered) {
          ++tx;
          continue;
        }
        const int start = tx;
        while (tx < tiles_x_ && tiles_[size_t(ty * tiles_x_ + tx)] == covered) ++tx;
        // The last tile is cut at the layer's edge: in a layer 100 pixels wide, tile 3 runs from
        // 96 to 100. count_composited() relies on the corner order below.
        const float x0 = float(start * kTile), x1 = float(std::min(tx * kTile, width_));
        const float y0 = float(ty * kTile), y1 = float(std::min((ty + 1) * kTile, height_));
        const float quad[12] = {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1};
        copy_quads_.insert(copy_quads_.end(), quad, quad + 12);
        if (covered) covered_vertices_ += 6;
      }
  clear_vertices_ = int(copy_quads_.size() / 2) - covered_vertices_;
  glBindBuffer(GL_ARRAY_BUFFER, copy_vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(copy_quads_.size() * sizeof(float)), copy_quads_.data(),
               GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GuiLayer::redraw(const ImDrawData& data, const Rect& dirty) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
  glEnable(GL_SCISSOR_TEST);
  // GL counts rows from the bottom.
  glScissor(dirty.x0, height_ - dirty.y1, dirty.x1 - dirty.x0, dirty.y1 - dirty.y0);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  // The scissor limits the clear too, so pixels outside the rectangle keep what earlier frames
  // drew.
  glClear(GL_COLOR_BUFFER_BIT);

  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Leaves colours already multiplied by their alpha: white at alpha 0.5 over the cleared picture
  // stores colour 0.5 and alpha 0.5. Alpha has its own factors because GL_SRC_ALPHA would square
  // it to 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  draw_program_.use();
  const float l = data.DisplayPos.x, r = l + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = t + data.DisplaySize.y;
  // Column by column, as GL takes it: l to r becomes -1 to 1, and t to b becomes 1 to -1, which
  // puts the display's top in the picture's top row. The vertices are sent in interface units; the
  // pixel positions in now_ only serve to pick triangles.
  const float projection[16] = {
      2.0f / (r - l), 0.0f, 0.0f, 0.0f,  0.0f, 2.0f / (t - b),    0.0f,
      0.0f,           0.0f, 0.0f, -1.0f, 0.0f, (r + l) / (l - r), (t + b) / (b - t),
      0.0f,           1.0f};
  glUniformMatrix4fv(draw_program_.uniform("u_projection"), 1, GL_FALSE, projection);
  glUniform1i(draw_program_.uniform("u_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const ImVec2 origin = data.DisplayPos, scale = pixel_scale(data);
  // Only the triangles that can reach the rectangle are sent, in their
  // order: the others leave its pixels as they are, and on the software
  // renderer every triangle sent costs, clipped away or not. now_ holds
  // them command by command, as flatten() laid them out.
  size_t first = 0;  // the command's first triangle in now_
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    redraw_indices_.clear();
    redraw_runs_.clear();
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) continue;
      const size_t triangles = cmd.ElemCount / 3;
      const size_t at = first;
      // Moves on before the skips below, so that a command drawing nothing still leaves the next
      // one at its own triangles.
      first += triangles;
      Rect clip;
      // Cut to the repainted rectangle, because a triangle reaching past it would otherwise be
      // blended a second time onto pixels that were kept.
      clip.x0 = std::max(dirty.x0, int(std::floor((cmd.ClipRect.x - origin.x) * scale.x)));
      clip.y0 = std::max(dirty.y0, int(std::floor((cmd.ClipRect.y - origin.y) * scale.y)));
      clip.x1 = std::min(dirty.x1, int(std::ceil((cmd.ClipRect.z - origin.x) * scale.x)));
      clip.y1 = std::min(dirty.y1, int(std::ceil((cmd.ClipRect.w - origin.y) * scale.y)));
      if (triangles == 0 || clip.empty()) continue;
      const size_t run_first = redraw_indices_.size();
      const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
      for (size_t i = 0; i < triangles; ++i) {
        const Rect b = bounds(now_[at + i]);
        if (b.empty() || b.x1 <= dirty.x0 || b.x0 >= dirty.x1 || b.y1 <= dirty.y0 ||
            b.y0 >= dirty.y1)
          continue;
        // glDrawElements takes no base vertex, so the command's offset is added here. Index 10
        // with offset 70000 becomes 70010, which needs the 32-bit indices used for the draw.
        for (size_t k = 0; k < 3; ++k) redraw_indices_.push_back(cmd.VtxOffset + idx[3 * i + k]);
      }
      if (redraw_indices_.size() > run_first)
        redraw_runs_.push_back(
            {run_first, redraw_indices_.size() - run_first, cmd.TextureId, clip});
    }
    if (redraw_runs_.empty()) continue;
    // The list's whole vertex buffer is sent, since the kept indices still point at the original
    // positions.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(redraw_indices_.size() * sizeof(uint32_t)),
                 redraw_indices_.data(), GL_STREAM_DRAW);
    for (const Run& run : redraw_runs_) {
      const Rect& c = run.clip;
      glScissor(c.x0, height_ - c.y1, c.x1 - c.x0, c.y1 - c.y0);
      glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(run.texture)));
      glDrawElements(GL_TRIANGLES, GLsizei(run.count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(run.first * sizeof(uint32_t)));
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  stats_.redrawn = true;
  stats_.redrawn_pixels = (dirty.x1 - dirty.x0) * (dirty.y1 - dirty.y0);
}

void GuiLayer::composite() {
  // Built on first use: where the world is drawn, its picture takes the layer along and
  // this copy is never needed.
  if (!ready_ || covered_vertices_ == 0 || !copy_program_.ready()) return;
  // Made after the early return, so a call with nothing to draw changes no GL state.
  FlatState state;
  glViewport(0, 0, width_, height_);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // The picture's colours already carry their alpha and are added unscaled: 0.5 at alpha 0.5 over
  // a window pixel of 0.2 gives 0.5 + 0.2 × 0.5 = 0.6.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  copy_program_.use();
  glUniform2f(copy_program_.uniform("u_size"), float(width_), float(height_));
  glUniform1i(copy_program_.uniform("u_picture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture_);
  glBindVertexArray(copy_vao_);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(covered_vertices_));
}

// Runs on unchanged frames too, because update() resets the stats while the quads stay. A quad is
// 12 floats: entries 2 and 0 give its width, 5 and 1 its height.
void GuiLayer::count_composited() {
  stats_.composited_pixels = 0;
  for (size_t i = 0; i < size_t(covered_vertices_) * 2; i += 12)
    stats_.composited_pixels +=
        int((copy_quads_[i + 2] - copy_quads_[i]) * (copy_quads_[i + 5] - copy_quads_[i + 1]));
}

bool GuiLayer::update(const ImDrawData& data, int width, int height) {
  stats_ = GuiLayerStats{};
  // An empty window returns before any GL call and leaves the kept picture as it was.
  if (width <= 0 || height <= 0 || !init()) return false;
  FlatState state;
  ensure_target(width, height);
  // Has to come before changed_rect(): triangles name a picture only by its id, so new contents
  // under an old id would compare as equal.
  if (picture_uploads() != uploads_seen_) {
    uploads_seen_ = picture_uploads();
    valid_ = false;  // a picture the interface shows may have changed under the same name
  }
  flatten(data);
  stats_.triangles = int(now_.size());
  const Rect dirty = changed_rect();
  if (!dirty.empty()) {
    redraw(data, dirty);
    mark_tiles();
  }
  valid_ = true;
  // This frame becomes the one to compare with, and flatten() refills the older list's storage
  // next time.
  now_.swap(before_);
  count_composited();
  return true;
}

}  // namespace engine::detail
