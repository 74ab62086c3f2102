#pragma once
// The renderer as an engine system. Made on first use like every system
// (`Runtime::current().system<RenderSystem>()`); a windowed run then hands it
// the window with attach_window(). Without a window (headless runs) it draws
// nothing at all, but particles still simulate and cameras still answer
// viewport and screen questions against a stand-in surface size.
//
// Each frame: animate() simulates particles; render() draws the world for
// every camera into an off-screen target (scaled and multisampled by quality
// level); present() puts it in the window with Dear ImGui's draw data on top
// (when an ImGui context exists and has valid draw data; kept between frames
// and redrawn where it changed, see detail/gui_layer.h), writes any requested
// screenshots of that final picture, then swaps.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/render/image.h"
#include "engine/render/quality.h"

namespace engine {

class Window;
class Camera;
class MeshRenderer;
class MeshGroup;
class Light;
class ParticleSystem;
class RenderSettings;

// What the last drawn frame cost, for benchmarks and tests.
struct RenderStats {
  int draw_calls = 0;  // every draw, shadow pass included
  int shadow_draw_calls = 0;
  int triangles = 0;
  int visible_renderers = 0;  // mesh renderers that passed culling, batched or not
  int static_batches = 0;     // batches that exist (drawn or culled)
  int batched_renderers = 0;  // renderers combined into them
  int particles_drawn = 0;
  int cameras = 0;
  int lit_variants = 0;  // lit program variants built so far (each a stall when first built)
  // The interface over the world: kept from frame to frame and drawn again
  // only where it changed.
  int gui_triangles = 0;
  int gui_redrawn_pixels = 0;     // of the part drawn again (0: all as it was)
  int gui_composited_pixels = 0;  // laid over the world
};

class RenderSystem final : public System {
 public:
  RenderSystem();
  ~RenderSystem() override;

  // The current runtime's render system, or null if none was made yet.
  static RenderSystem* find();

  // Draws into `window` from the next frame on. The window must stay open
  // until detach_window() or until this system goes (with its runtime).
  void attach_window(Window& window);
  // Frees every GL object while the context is still there; drawing stops.
  void detach_window();
  Window* window() const;
  // A window is attached and its GL resources were made.
  bool drawing() const;

  // Graphics quality 0 … 5 (see quality.h): the application's level, which
  // these read and set; out-of-range values are clamped.
  int quality_level() const;
  void set_quality_level(int level);

  // The level a first launch starts from, by the renderer's name: the top
  // level on a graphics card, the middle one on a software renderer (llvmpipe,
  // softpipe, swrast). -1 when nothing is drawn.
  int starting_quality_guess() const;
  // Measures the next frames and steps the quality level down while they do
  // not hold 60 a second; `settled` then hears the level kept (once). A level
  // set by anyone else meanwhile (the player) ends it without a call, and so
  // does a headless run.
  void pick_quality(std::function<void(int level)> settled);
  bool picking_quality() const;

  // Static batching of mesh renderers on objects marked static (on by default).
  bool static_batching() const;
  void set_static_batching(bool on);
  // Rebuild the batches on the next frame (they also rebuild by themselves
  // when a batched renderer comes, goes, moves or changes colour).
  void invalidate_static_batches();

  // The drawing surface in pixels: the window's framebuffer, or the stand-in
  // size when headless (1280 × 720 unless set).
  int screen_width() const;
  int screen_height() const;
  void set_headless_screen_size(int width, int height);

  // Writes a PNG of the next finished frame (world and interface) to `path`;
  // `done` hears whether it worked. Headless, it fails at once with a log line.
  void request_screenshot(std::string path, std::function<void(bool ok)> done = {});
  // Hands the next finished frame's pixels to `done` (empty image headless).
  void request_capture(std::function<void(const Image& frame)> done);

  // (Re)makes Dear ImGui's font texture from the current context's atlas now.
  // The interface calls it after building or rebuilding fonts and before
  // ImGui::NewFrame; false when nothing is drawn (headless, no ImGui context).
  bool upload_gui_fonts();
  // Lets go of the current ImGui context (its font texture, its renderer). The
  // interface calls it before it destroys that context.
  void release_gui();

  // Waits until the GPU has finished every command given (benchmarks time
  // whole frames with it; the software renderer otherwise draws behind).
  void finish_gpu();

  const RenderStats& stats() const;

  // Components enter and leave the renderer's lists as they are enabled and
  // disabled; nothing else needs to call these.
  void add(Camera& c);
  void remove(Camera& c);
  void add(MeshRenderer& r);
  void remove(MeshRenderer& r);
  void add(Light& l);
  void remove(Light& l);
  void add(ParticleSystem& p);
  void remove(ParticleSystem& p);
  void add(RenderSettings& s);
  void remove(RenderSettings& s);
  void add(MeshGroup& g);
  void remove(MeshGroup& g);
  const std::vector<Camera*>& cameras() const;
  RenderSettings* settings() const;

  void animate(float dt) override;
  void render() override;
  void present() override;
  void scene_loaded() override;

 private:
  // Starts Dear ImGui's GL renderer for the current context if needed and
  // readies it for a frame; false when there is nothing to draw into.
  bool prepare_gui();
  void release_gui_font_texture();
  // One frame of the first launch's measurement, if one runs.
  void measure_for_pick();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
