#include "engine/render/render_system.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/application.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/detail/gl_renderer.h"
#include "engine/render/detail/gpu_context.h"
#include "engine/render/detail/gui_layer.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"

namespace engine {

namespace {

// The first-launch measurement: frames left out after a change, and the frames
// measured at each level. Their median must come within kHoldInterval.
constexpr int kPickSkipFrames = 20;
constexpr int kPickFrames = 60;
constexpr float kHoldInterval = 1.0f / 55.0f;  // 60 a second, with room for timer jitter

bool software_renderer(const std::string& description) {
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (description.find(name) != std::string::npos) return true;
  return false;
}

template <class T>
void add_once(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
// Keeps the order of the others: static batches compare their renderers in
// list order, and a reshuffle would rebuild them for nothing.
template <class T>
void remove_from(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

struct RenderSystem::Impl {
  Window* window = nullptr;
  int close_listener = 0;
  std::unique_ptr<detail::GlRenderer> gl;
  detail::GuiLayer gui_layer;
  bool gl_failed = false;
  bool batching = true;
  int headless_width = 1280;
  int headless_height = 720;

  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> renderers;
  std::vector<Light*> lights;
  std::vector<ParticleSystem*> particles;
  std::vector<RenderSettings*> settings;
  std::vector<MeshGroup*> groups;
  std::vector<Camera*> frame_cameras;
  std::vector<ParticleSystem*> simulating;
  RenderStats stats;

  std::vector<std::function<void(const Image&)>> captures;

  // The first launch's measurement (see pick_quality).
  struct Pick {
    std::function<void(int)> settled;
    int level = 0;  // the level being measured
    int skip = 0;   // frames still left out: start-up, a new level or scene settles first
    int count = 0;  // intervals measured at this level
    float intervals[kPickFrames];  // seconds between frames
    std::chrono::steady_clock::time_point last{};
  };
  std::unique_ptr<Pick> pick;
  ImGuiContext* gui_backend_for = nullptr;  // the ImGui context the interface layer serves
  unsigned gui_font_texture = 0;  // the interface font, one channel (see upload_gui_fonts)
  ImGuiContext* gui_font_context = nullptr;

  bool drawing() const { return window && window->is_open() && gl; }
};

RenderSystem::RenderSystem() : impl_(std::make_unique<Impl>()) {}

RenderSystem::~RenderSystem() {
  detach_window();
  // Pending requests hear that no frame came.
  auto captures = std::move(impl_->captures);
  for (auto& done : captures) done(Image{});
}

RenderSystem* RenderSystem::find() {
  Runtime* rt = Runtime::current_or_null();
  return rt ? rt->find_system<RenderSystem>() : nullptr;
}

void RenderSystem::attach_window(Window& window) {
  if (impl_->window == &window) return;
  detach_window();
  if (!window.is_open()) {
    log::error("Renderer: the window is not open; nothing will be drawn");
    return;
  }
  impl_->window = &window;
  impl_->close_listener = window.add_close_listener([this] { detach_window(); });
  window.make_current();
  detail::begin_render_context();
  impl_->gl = std::make_unique<detail::GlRenderer>();
  if (!impl_->gl->init()) {
    impl_->gl.reset();
    impl_->gl_failed = true;
    log::error("Renderer: cannot set up drawing on " + window.gl_description());
    return;
  }
  impl_->gl_failed = false;
  log::info("Renderer: drawing with " + window.gl_description());
  // A first picture at once, before the scene loads and its programs compile:
  // the window shows the game starting instead of whatever lay beneath it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window.drawable_width(), window.drawable_height());
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window.sdl_window());
}

void RenderSystem::detach_window() {
  Window* window = impl_->window;
  if (!window) return;
  window->make_current();
  release_gui();
  impl_->gui_layer.release();
  if (impl_->gl) impl_->gl->shutdown();
  impl_->gl.reset();
  detail::end_render_context();
  window->remove_close_listener(impl_->close_listener);
  impl_->close_listener = 0;
  impl_->window = nullptr;
}

Window* RenderSystem::window() const { return impl_->window; }
bool RenderSystem::drawing() const { return impl_->drawing(); }

int RenderSystem::quality_level() const {
  return clamp(Application::quality_level(), 0, kQualityLevelCount - 1);
}
void RenderSystem::set_quality_level(int level) { Application::set_quality_level(level); }

int RenderSystem::starting_quality_guess() const {
  if (!impl_->drawing()) return -1;
  return software_renderer(impl_->window->gl_description()) ? 3 : kQualityLevelCount - 1;
}

void RenderSystem::pick_quality(std::function<void(int)> settled) {
  if (!impl_->drawing()) {
    impl_->pick.reset();
    return;
  }
  auto pick = std::make_unique<Impl::Pick>();
  pick->settled = std::move(settled);
  pick->level = quality_level();
  pick->skip = kPickSkipFrames;
  impl_->pick = std::move(pick);
}

bool RenderSystem::picking_quality() const { return impl_->pick != nullptr; }

void RenderSystem::measure_for_pick() {
  Impl::Pick* p = impl_->pick.get();
  if (!p) return;
  if (!impl_->drawing() || quality_level() != p->level) {
    impl_->pick.reset();  // headless now, or the player chose
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  const auto last = std::exchange(p->last, now);
  if (p->skip > 0) {
    --p->skip;
    return;
  }
  p->intervals[p->count++] = std::chrono::duration<float>(now - last).count();
  if (p->count < kPickFrames) return;
  std::nth_element(p->intervals, p->intervals + kPickFrames / 2, p->intervals + kPickFrames);
  const float median = p->intervals[kPickFrames / 2];
  if (median > kHoldInterval && p->level > 0) {
    --p->level;
    set_quality_level(p->level);
    p->skip = kPickSkipFrames;
    p->count = 0;
    return;
  }
  log::info("Graphics quality " + std::to_string(p->level) + " (" +
            quality_level_settings(p->level).name + ") holds " +
            std::to_string(int(std::lround(1.0f / std::max(median, 1e-4f)))) +
            " frames a second here");
  auto settled = std::move(p->settled);
  const int level = p->level;
  impl_->pick.reset();
  if (settled) settled(level);
}

bool RenderSystem::static_batching() const { return impl_->batching; }
void RenderSystem::set_static_batching(bool on) { impl_->batching = on; }
void RenderSystem::invalidate_static_batches() {
  if (impl_->gl) impl_->gl->invalidate_batches();
}

int RenderSystem::screen_width() const {
  return impl_->drawing() ? impl_->window->drawable_width() : impl_->headless_width;
}
int RenderSystem::screen_height() const {
  return impl_->drawing() ? impl_->window->drawable_height() : impl_->headless_height;
}
void RenderSystem::set_headless_screen_size(int width, int height) {
  impl_->headless_width = std::max(1, width);
  impl_->headless_height = std::max(1, height);
}

void RenderSystem::request_screenshot(std::string path, std::function<void(bool)> done) {
  if (!impl_->drawing()) {
    log::error("Screenshot " + path + " not written: nothing is drawn in a headless run");
    if (done) done(false);
    return;
  }
  request_capture([path = std::move(path), done = std::move(done)](const Image& frame) {
    bool ok = !frame.empty() && frame.write_png(path);
    if (ok) log::info("Screenshot " + path);
    if (done) done(ok);
  });
}

void RenderSystem::request_capture(std::function<void(const Image&)> done) {
  if (!done) return;
  if (!impl_->drawing()) {
    done(Image{});
    return;
  }
  impl_->captures.push_back(std::move(done));
}

const RenderStats& RenderSystem::stats() const { return impl_->stats; }

void RenderSystem::add(Camera& c) { add_once(impl_->cameras, &c); }
void RenderSystem::remove(Camera& c) { remove_from(impl_->cameras, &c); }
void RenderSystem::add(MeshRenderer& r) { add_once(impl_->renderers, &r); }
void RenderSystem::remove(MeshRenderer& r) { remove_from(impl_->renderers, &r); }
void RenderSystem::add(Light& l) { add_once(impl_->lights, &l); }
void RenderSystem::remove(Light& l) { remove_from(impl_->lights, &l); }
void RenderSystem::add(ParticleSystem& p) { add_once(impl_->particles, &p); }
void RenderSystem::remove(ParticleSystem& p) { remove_from(impl_->particles, &p); }
void RenderSystem::add(RenderSettings& s) { add_once(impl_->settings, &s); }
void RenderSystem::remove(RenderSettings& s) { remove_from(impl_->settings, &s); }
void RenderSystem::add(MeshGroup& g) { add_once(impl_->groups, &g); }
void RenderSystem::remove(MeshGroup& g) { remove_from(impl_->groups, &g); }
const std::vector<Camera*>& RenderSystem::cameras() const { return impl_->cameras; }

RenderSettings* RenderSystem::settings() const {
  for (RenderSettings* s : impl_->settings)
    if (s->is_active_and_enabled()) return s;
  return nullptr;
}

void RenderSystem::animate(float dt) {
  // A copy: a particle system may be switched off while others simulate.
  impl_->simulating = impl_->particles;
  const float share =
      impl_->drawing() ? quality_level_settings(quality_level()).particle_share : 1.0f;
  for (ParticleSystem* p : impl_->simulating)
    if (p->is_active_and_enabled()) p->simulate(dt, share);
}

void RenderSystem::render() {
  if (!impl_->drawing()) return;
  measure_for_pick();
  Impl& m = *impl_;
  m.window->make_current();

  m.frame_cameras = Camera::all_cameras();
  detail::FrameInput in;
  in.surface_width = m.window->drawable_width();
  in.surface_height = m.window->drawable_height();
  in.quality = &quality_level_settings(quality_level());
  in.cameras = &m.frame_cameras;
  in.renderers = &m.renderers;
  in.groups = &m.groups;
  in.lights = &m.lights;
  in.particles = &m.particles;
  in.settings = settings();
  in.static_batching = m.batching;
  m.gl->draw(in, m.stats);

  // The interface's context learns what draws it before it starts its frame
  // (in the gui step that follows).
  prepare_gui();
}

bool RenderSystem::prepare_gui() {
  if (!impl_->drawing() || !ImGui::GetCurrentContext()) return false;
  // The interface's layer (gui_layer.h) draws Dear ImGui's triangles, with a
  // base vertex per command, so large lists need not split; the font texture
  // comes from upload_gui_fonts(). Dear ImGui's own GL back end is not used:
  // it would build and upload a four-channel copy of the glyph atlas first.
  ImGuiIO& io = ImGui::GetIO();
  if (!io.BackendRendererName) {
    io.BackendRendererName = "stuntbike interface layer";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    impl_->gui_backend_for = ImGui::GetCurrentContext();
  }
  return true;
}

bool RenderSystem::upload_gui_fonts() {
  if (!prepare_gui()) return false;
  // The glyphs are coverage only: one channel, read back as white with that
  // coverage as alpha, draws the same text as a four-channel copy at a
  // quarter of the memory.
  release_gui_font_texture();
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
  if (!pixels) return false;
  GLint last = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
  glGenTextures(1, &impl_->gui_font_texture);
  glBindTexture(GL_TEXTURE_2D, impl_->gui_font_texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, GLuint(last));
  io.Fonts->SetTexID(ImTextureID(intptr_t(impl_->gui_font_texture)));
  detail::count_picture_upload();  // the glyphs kept on screen are redrawn from the new atlas
  impl_->gui_font_context = ImGui::GetCurrentContext();
  // A four-channel copy someone asked the atlas for is not needed again: a
  // later upload reads the one-channel pixels, which the atlas keeps.
  if (io.Fonts->TexPixelsRGBA32) {
    IM_FREE(io.Fonts->TexPixelsRGBA32);
    io.Fonts->TexPixelsRGBA32 = nullptr;
  }
  return true;
}

void RenderSystem::release_gui_font_texture() {
  if (!impl_->gui_font_texture) return;
  if (impl_->drawing()) glDeleteTextures(1, &impl_->gui_font_texture);
  impl_->gui_font_texture = 0;
  if (ImGui::GetCurrentContext() && ImGui::GetCurrentContext() == impl_->gui_font_context)
    ImGui::GetIO().Fonts->SetTexID(ImTextureID(0));
  impl_->gui_font_context = nullptr;
}

void RenderSystem::release_gui() {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (!context || context != impl_->gui_backend_for) return;
  release_gui_font_texture();
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = nullptr;
  io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
  impl_->gui_backend_for = nullptr;
}

void RenderSystem::present() {
  Impl& m = *impl_;
  if (!m.drawing()) {
    auto captures = std::move(m.captures);
    m.captures.clear();
    for (auto& done : captures) done(Image{});
    return;
  }
  m.window->make_current();
  const int w = m.window->drawable_width(), h = m.window->drawable_height();

  // The interface's layer is brought up to date first (in its own picture,
  // while the world's is still being rasterised), then the world goes into
  // the window with the layer laid on in the same pass.
  bool layer = false;
  if (ImGui::GetCurrentContext()) {
    ImDrawData* data = ImGui::GetDrawData();
    if (data && data->Valid && prepare_gui() && m.gui_layer.update(*data, w, h)) {
      layer = true;
      const detail::GuiLayerStats& g = m.gui_layer.stats();
      m.stats.gui_triangles = g.triangles;
      m.stats.gui_redrawn_pixels = g.redrawn_pixels;
      m.stats.gui_composited_pixels = g.composited_pixels;
    }
  }
  if (!m.gl->present(w, h, layer ? &m.gui_layer : nullptr) && layer) m.gui_layer.composite();

  if (!m.captures.empty()) {
    Image frame;
    frame.width = w;
    frame.height = h;
    frame.rgba.resize(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    // GL's rows run bottom-up; pictures run top-down. The window's buffer may
    // have no alpha: the frame is opaque.
    const size_t row = size_t(w) * 4;
    std::vector<uint8_t> line(row);
    for (int y = 0; y < h / 2; ++y) {
      uint8_t* a = frame.rgba.data() + size_t(y) * row;
      uint8_t* b = frame.rgba.data() + size_t(h - 1 - y) * row;
      std::copy(a, a + row, line.data());
      std::copy(b, b + row, a);
      std::copy(line.begin(), line.end(), b);
    }
    for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
    auto captures = std::move(m.captures);
    m.captures.clear();
    for (auto& done : captures) done(frame);
  }
  m.window->swap();
}

void RenderSystem::finish_gpu() {
  if (impl_->drawing()) glFinish();
}

void RenderSystem::scene_loaded() {
  invalidate_static_batches();
  if (impl_->gl) impl_->gl->scene_changed();
  // A new scene's first frames (uploads, new programs) say nothing of its pace.
  if (impl_->pick) impl_->pick->skip = kPickSkipFrames;
}

}  // namespace engine
