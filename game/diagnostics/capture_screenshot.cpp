/*
 * Turns a press of K into a numbered PNG. start() prepares the folder and trims the base name;
 * update() then reserves a name on each press and passes it to capture() only if the folder is
 * there. At factor 1 the renderer is given the file name directly; above that, a callback receives
 * the frame, enlarges it and writes it.
 */
#include "game/diagnostics/capture_screenshot.h"

#include <stb_image_resize.h>

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"

namespace game {

namespace {

// The key that takes a picture.
constexpr const char* kScreenshotKey = "k";

// The frame enlarged `factor` times with a filtered resize; the frame itself when factor is 1.
engine::Image enlarged(const engine::Image& frame, int factor) {
  if (factor <= 1) return frame;
  engine::Image out;
  out.width = frame.width * factor;
  out.height = frame.height * factor;
  // Four bytes a pixel. The casts come first, so the product is formed in size_t rather than int.
  out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
  // A stride of 0 means tightly packed rows, and 4 is the channel count. If the resize fails, the
  // picture is written at screen size.
  if (!stbir_resize_uint8(frame.rgba.data(), frame.width, frame.height, 0, out.rgba.data(),
                          out.width, out.height, 0, 4))
    return frame;
  return out;
}

}  // namespace

void CaptureScreenshot::start() {
  if (path.empty()) path = kDefaultFolder;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec || !std::filesystem::is_directory(path, ec)) {
    // A read-only working folder (as on a phone): K still counts, but writes nothing.
    engine::log::error("CaptureScreenshot: cannot create the folder " + path + " (" +
                       (ec ? ec.message() : std::string("not a folder")) +
                       "); screenshots are not written");
    return;
  }
  folder_ready_ = true;
  if (const size_t dot = fileName.rfind('.'); dot != std::string::npos) fileName.erase(dot);
}

std::string CaptureScreenshot::file_path(int n) const {
  return path + "/" + fileName + "-" + std::to_string(n) + ".png";
}

std::string CaptureScreenshot::reserve_file_name() {
  for (;;) {
    std::string candidate = file_path(fileNo);
    ++fileNo;
    std::error_code ec;
    // exists() also returns false when the query itself fails, so an unreadable folder ends the
    // loop too.
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
}

void CaptureScreenshot::update() {
  if (!engine::Input::get_key_down(kScreenshotKey)) return;
  const std::string file = reserve_file_name();
  if (folder_ready_) capture(file);
}

void CaptureScreenshot::capture(const std::string& file) const {
  engine::RenderSystem* renderer = &engine::Runtime::current().system<engine::RenderSystem>();
  const int factor = int(quality);
  if (factor <= 1) {
    renderer->request_screenshot(file);
    return;
  }
  // The callback holds copies of the name and factor and not `this`, so it does not need the
  // component when the frame arrives.
  renderer->request_capture([file, factor](const engine::Image& frame) {
    if (frame.empty()) {
      engine::log::error("Screenshot " + file + " not written: nothing is drawn in a headless run");
      return;
    }
    if (enlarged(frame, factor).write_png(file)) engine::log::info("Screenshot " + file);
  });
}

}  // namespace game
