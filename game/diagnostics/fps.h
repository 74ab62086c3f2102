#pragma once
// A small movable window with the measured frame rate, coloured by how good it is: green at
// 30 frames a second or more, red between 10 and 30, yellow at 10 or less. The rate is read
// every `frequency` seconds of game time as the mean of the per-frame rates since the last
// reading. A per-frame rate is the time scale over the frame's real duration, so frames of a
// paused game (time scale 0) count as 0; as readings wait on game time, the window keeps its
// last reading while the game is paused.
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "engine/ui/gui.h"

namespace game {

class FPS : public engine::Behaviour {
 public:
  // A rectangle in screen pixels from the top-left corner.
  struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    template <class F>
    void fields(F& f) {
      f("x", x);
      f("y", y);
      f("width", width);
      f("height", height);
    }
    bool operator==(const Rect&) const = default;
  };

  static constexpr engine::Color kGood{0.0f, 1.0f, 0.0f, 1.0f};  // 30 frames a second or more
  static constexpr engine::Color kPoor{1.0f, 0.0f, 0.0f, 1.0f};  // above 10, below 30
  static constexpr engine::Color kBad{1.0f, 1.0f, 0.0f, 1.0f};   // 10 or less
  static constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

  // The window's place and size; follows the window when the player drags it.
  Rect startRect{10.0f, 10.0f, 75.0f, 50.0f};
  // Draw the window in the rate's colour (else white).
  bool updateColor = true;
  // The window can be dragged.
  bool allowDrag = true;
  // Seconds of game time between two readings.
  float frequency = 0.5f;
  // Decimals shown, 0 … 10 (values outside are limited).
  int nbDecimal = 1;

  // Sum of the per-frame rates (frames a second) since the last reading.
  float accum = 0.0f;
  // Frames counted since the last reading.
  int frames = 0;
  // Colour of the last reading.
  engine::Color color = kWhite;
  // Text of the last reading, without " FPS".
  std::string sFPS;
  // The label's look: the interface's label style with white text centred both ways, made
  // when the window is first drawn.
  std::optional<engine::ui::gui::LabelStyle> style;

  template <class F>
  void fields(F& f) {
    f("startRect", startRect);
    f("updateColor", updateColor);
    f("allowDrag", allowDrag);
    f("frequency", frequency);
    f("nbDecimal", nbDecimal);
  }

  // One reading: the mean rate since the last one becomes `sFPS` and `color`, and the sums
  // start again from 0.
  void take_reading();
  // The colour of a rate in frames a second.
  static engine::Color rate_color(float rate);
  // A rate written with `decimals` decimals (limited to 0 … 10).
  static std::string format_rate(float rate, int decimals);

 protected:
  void start() override;
  void update() override;
  void on_gui() override;

 private:
  engine::Routine reading_loop();
};

}  // namespace game
