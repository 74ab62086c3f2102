/*
 * Measures the frame rate and draws it in a window. update() adds one rate per frame to `accum`
 * and counts it in `frames`; reading_loop(), begun by start(), has take_reading() turn both into
 * text and colour and clear them. on_gui() draws only that last reading.
 */
#include "game/diagnostics/fps.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/time.h"

namespace game {

namespace {

constexpr int kMaxDecimals = 10;
// The window's number; a scene carries at most one frame-rate window.
constexpr int kWindowId = 0;

}  // namespace

engine::Color FPS::rate_color(float rate) {
  if (rate >= 30.0f) return kGood;
  if (rate > 10.0f) return kPoor;
  return kBad;
}

std::string FPS::format_rate(float rate, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  // The largest float has 39 digits; with sign, point, 10 decimals and terminator that makes 52 of
  // the 64 bytes.
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, double(rate));
  return text;
}

void FPS::start() { start_routine(reading_loop()); }

void FPS::update() {
  const float duration = engine::Time::unscaled_delta_time();
  // At time scale 1, a frame of 0.02 s adds 50. A zero duration adds nothing but still counts as a
  // frame.
  if (duration > 0.0f) accum += engine::Time::time_scale() / duration;
  ++frames;
}

void FPS::take_reading() {
  const float rate = accum / float(std::max(frames, 1));
  sFPS = format_rate(rate, nbDecimal);
  color = rate_color(rate);
  accum = 0.0f;
  frames = 0;
}

engine::Routine FPS::reading_loop() {
  accum = 0.0f;
  // The first reading is therefore 0 / 1 = 0, in kBad's colour.
  frames = 1;
  for (;;) {
    take_reading();
    co_await engine::wait_seconds(std::max(frequency, 0.0f));
  }
}

void FPS::on_gui() {
  if (!style) {
    engine::ui::gui::LabelStyle s = engine::ui::gui::default_label_style();
    s.text_color = kWhite;
    s.alignment = engine::ui::TextAlignment::middle_center;
    style = s;
  }
  const engine::ui::ScreenRect rect{startRect.x, startRect.y, startRect.width, startRect.height};
  const std::string text = sFPS + " FPS";
  const engine::ui::ScreenRect now = engine::ui::gui::window(
      kWindowId, rect, "",
      [&] {
        engine::ui::gui::label({0.0f, 0.0f, startRect.width, startRect.height}, text, *style);
      },
      allowDrag, updateColor ? color : kWhite);
  startRect = Rect{now.x, now.y, now.width, now.height};
}

}  // namespace game
