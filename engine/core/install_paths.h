#pragma once
// Where a copy of the game finds its own files: beside the executable when it
// is installed (or unpacked as one folder), else the source tree it was built
// from, so a build runs in place and an installed copy runs from anywhere.
#include <string>

namespace engine {

// The folder holding this executable, or empty where it cannot be told.
std::string executable_dir();

// The first of these that holds a scene list (build.json):
//   <executable>/../share/stuntbike/assets   an installed copy (cmake --install)
//   <executable>/assets                      a copy unpacked as one folder
//   the build's source tree                  a build run in place
// If none does, the installed place (where the error then points).
std::string default_assets_dir();

}  // namespace engine
