#pragma once
// The screenshot key: each press of K reserves the next free picture name
// "<path>/<fileName>-<n>.png" and writes a PNG of the screen there (the finished frame, world
// and interface, through the renderer). Numbers count up from `fileNo`; names already taken
// are skipped, so pictures from earlier sessions are never overwritten.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/reflect.h"

namespace game {

// How large the picture is: the screen's size times this factor (LOW is the screen as it is).
enum class SCQuality { LOW = 1, MEDIUM = 2, GOOD = 3, HIGH = 4, FANTASTIC = 5 };

}  // namespace game

ENGINE_ENUM_NAMES(game::SCQuality, {game::SCQuality::LOW, "LOW"},
                  {game::SCQuality::MEDIUM, "MEDIUM"}, {game::SCQuality::GOOD, "GOOD"},
                  {game::SCQuality::HIGH, "HIGH"}, {game::SCQuality::FANTASTIC, "FANTASTIC"});

namespace game {

class CaptureScreenshot : public engine::Behaviour {
 public:
  static constexpr const char* kDefaultFolder = "Assets/Screenshots";

  SCQuality quality = SCQuality::LOW;
  // Folder of the pictures, relative to the working folder; empty means kDefaultFolder.
  std::string path;
  // Base name of the pictures, without extension (anything from its last "." on is cut off).
  std::string fileName = "Screenshot";
  // The next number to try.
  int fileNo = 0;

  template <class F>
  void fields(F& f) {
    f("quality", quality);
    f("path", path);
    f("fileName", fileName);
    f("fileNo", fileNo);
  }

  // Tries `fileNo`, `fileNo` + 1, … until a name is free and returns that free name; `fileNo`
  // ends one past it, so the next press goes on from there.
  std::string reserve_file_name();
  // The picture file for number n.
  std::string file_path(int n) const;

 protected:
  void start() override;
  void update() override;

 private:
  void capture(const std::string& file) const;

  bool folder_ready_ = false;  // the folder exists: pictures can be written
};

}  // namespace game
