#pragma once
// RIFF/WAVE reading and writing. Reads integer PCM of 8, 16, 24 or 32 bits and
// 32-bit float, mono or stereo (also in the extensible header), into 16-bit
// samples; writes 16-bit PCM.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::wav {

struct WavData {
  int sample_rate = 0;           // frames per second
  int channels = 0;              // 1 or 2
  std::vector<int16_t> samples;  // interleaved by channel
};

// Decodes a whole file's bytes. On failure returns false and says what is wrong
// in `error` (without the file's name, which the caller adds).
bool decode(const uint8_t* bytes, size_t size, WavData& out, std::string& error);
bool read_file(const std::string& path, WavData& out, std::string& error);

std::vector<uint8_t> encode(const WavData& data);
bool write_file(const std::string& path, const WavData& data, std::string& error);

}  // namespace engine::wav
