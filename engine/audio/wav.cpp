/*
 * Converts RIFF/WAVE bytes to interleaved 16-bit samples and back. Decoding walks the chunk list
 * to find the format and the data, then checks the header fields, and only after that writes to
 * the output, so a rejected input leaves the output as it was. Encoding lays down a fixed 44-byte
 * header and the samples after it. The file functions wrap these two with stream handling and hand
 * errors back as text.
 */
#include "engine/audio/wav.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine::wav {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte, low byte first, so the result depends neither on the host's byte order nor
// on alignment: 0x44 0xAC gives 0xAC44, which is 44100.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int16_t from_float(float v) {
  // NaN fails both comparisons of the clamp below and would reach lround, which has no defined
  // result for it.
  if (!(v == v)) v = 0.0f;  // NaN
  v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
  // Scaling by 32767 keeps +1.0 inside int16_t; -1.0 becomes -32767, and 0.5 becomes 16384.
  return int16_t(std::lround(v * 32767.0f));
}

int16_t sample_at(const uint8_t* p, uint16_t format, int bits) {
  if (format == kFormatFloat) {
    float f;
    std::memcpy(&f, p, 4);
    return from_float(f);
  }
  switch (bits) {
    // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    case 8: return int16_t((int(p[0]) - 128) << 8);
    case 16: return int16_t(u16(p));
    case 24: return int16_t(u16(p + 1));  // the top 16 of 24 bits
    default: return int16_t(u16(p + 2));  // 32: the top 16 bits
  }
}

void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, uint16_t(v & 0xFFFF));
  put16(b, uint16_t(v >> 16));
}

}  // namespace

bool decode(const uint8_t* bytes, size_t size, WavData& out, std::string& error) {
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  const uint8_t* fmt = nullptr;
  uint32_t fmt_size = 0;
  const uint8_t* data = nullptr;
  size_t data_size = 0;
  size_t pos = 12;
  // Needs a whole chunk header, which also keeps the subtraction for `available` from wrapping
  // below zero.
  while (pos + 8 <= size) {
    const uint8_t* chunk = bytes + pos;
    const uint32_t chunk_size = u32(chunk + 4);
    const size_t body = pos + 8;
    const size_t available = size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read after the loop reach up to byte 16, so a shorter chunk can't be used.
      if (chunk_size < 16 || chunk_size > available) {
        error = "format chunk is cut short";
        return false;
      }
      fmt = bytes + body;
      fmt_size = chunk_size;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = bytes + body;
      // A writer that never went back to fill in the size leaves it too large;
      // take what is there.
      data_size = chunk_size > available ? available : chunk_size;
      // A data chunk that comes before the format is remembered, and the walk goes on until the
      // format turns up.
      if (fmt) break;
    }
    // Unknown chunks are skipped here too. A size of 5 advances by 8 + 5 + 1 = 14 bytes; a size
    // beyond the end ends the loop.
    pos = body + size_t(chunk_size) + (chunk_size & 1);  // chunks are padded to even sizes
  }
  if (!fmt) {
    error = "no format chunk";
    return false;
  }
  if (!data) {
    error = "no data chunk";
    return false;
  }
  uint16_t format = u16(fmt);
  const int channels = u16(fmt + 2);
  const uint32_t rate = u32(fmt + 4);
  const int bits = u16(fmt + 14);
  if (format == kFormatExtensible) {
    if (fmt_size < 26) {
      error = "extensible format chunk is cut short";
      return false;
    }
    format = u16(fmt + 24);  // the first two bytes of the sub-format GUID
  }
  if (format != kFormatPcm && format != kFormatFloat) {
    error = "unsupported sample format " + std::to_string(format) + " (only PCM and float)";
    return false;
  }
  if (format == kFormatPcm && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    error = "unsupported sample size of " + std::to_string(bits) + " bits";
    return false;
  }
  if (format == kFormatFloat && bits != 32) {
    error = "unsupported float sample size of " + std::to_string(bits) + " bits";
    return false;
  }
  if (channels != 1 && channels != 2) {
    error = std::to_string(channels) + " channels (only mono and stereo)";
    return false;
  }
  if (rate < 1000 || rate > 384000) {
    error = "implausible sample rate " + std::to_string(rate);
    return false;
  }
  // The checks above leave 1 to 4 bytes per sample and one or two channels, so the divisor is
  // never zero. The division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2
  // frames.
  const size_t frame_bytes = size_t(bits / 8) * size_t(channels);
  const size_t frames = data_size / frame_bytes;
  if (frames == 0) {
    error = "the data chunk holds no samples";
    return false;
  }
  out.sample_rate = int(rate);
  out.channels = channels;
  out.samples.resize(frames * size_t(channels));
  for (size_t i = 0; i < out.samples.size(); ++i)
    out.samples[i] = sample_at(data + i * size_t(bits / 8), format, bits);
  return true;
}

bool read_file(const std::string& path, WavData& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // gives size 0, which decode rejects before it reads a byte.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  return decode(bytes.data(), bytes.size(), out, error);
}

std::vector<uint8_t> encode(const WavData& d) {
  std::vector<uint8_t> b;
  const uint32_t data_bytes = uint32_t(d.samples.size() * 2);
  b.reserve(44 + data_bytes);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36, plus the samples.
  put32(b, 36 + data_bytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(b, 16);
  put16(b, kFormatPcm);
  put16(b, uint16_t(d.channels));
  put32(b, uint32_t(d.sample_rate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  put32(b, uint32_t(d.sample_rate * d.channels * 2));
  put16(b, uint16_t(d.channels * 2));
  put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(b, data_bytes);
  // Two bytes a sample make the data size even, so no padding byte has to follow.
  for (int16_t s : d.samples) put16(b, uint16_t(s));
  return b;
}

bool write_file(const std::string& path, const WavData& data, std::string& error) {
  const std::vector<uint8_t> bytes = encode(data);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write the file";
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    error = "cannot write the file";
    return false;
  }
  return true;
}

}  // namespace engine::wav
