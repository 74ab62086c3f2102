#pragma once
// Every reader of outside data, each behind one entry point that takes raw bytes: the
// libFuzzer targets call them, and the test suite replays every file of corpus/<name>/
// through them, so that a case that once crashed stays fixed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Reader = int (*)(const uint8_t* data, size_t size);

struct Target {
  const char* name;  // also the folder of its corpus
  Reader read;
};

// A scene file, loaded into a fresh runtime with every component type and stepped a few frames.
int scene(const uint8_t* data, size_t size);
// A prefab file, instanced twice (it may name itself, or the small prefab "part").
int prefab(const uint8_t* data, size_t size);
// A scripted-input file, played through the input system for a few frames.
int input_script(const uint8_t* data, size_t size);
// A preference file: opened, read, changed, written and opened again.
int preferences(const uint8_t* data, size_t size);
// The progress record's file.
int progress(const uint8_t* data, size_t size);
// The interface text table.
int language(const uint8_t* data, size_t size);
// The player's controls file: read over the defaults, written and read back.
int controls(const uint8_t* data, size_t size);

// A recorded run: decoded, and when whole encoded and decoded again and its ghost's poses composed.
int run(const uint8_t* data, size_t size);

const std::vector<Target>& targets();

}  // namespace fuzz
