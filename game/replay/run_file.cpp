/*
 * Turns a recorded run into bytes and back, holds its poses in packed form, and saves, loads and
 * copies run files. Encoding builds the binary body first, because the JSON header line carries
 * the body's length and checksum; decoding tests the header, the length and the checksum before it
 * parses the body. The encode and decode functions come in pairs that must handle the same fields
 * in the same order, since the body does not name them. Recorded poses are rounded to 16 bits as
 * they enter the track, and the file then carries those integers unchanged.
 */
#include "game/replay/run_file.h"

#include <LinearMath/btScalar.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"

namespace game {

namespace {

constexpr const char* kKind = "stuntbike run";
// Bumped whenever the bike's physics or the level's rules change what a ride does.
constexpr int kPhysicsRevision = 2;
constexpr size_t kMaxHeader = 64 * 1024;  // bytes
constexpr size_t kMaxParts = 256;         // drawn parts of one bike and rider
constexpr size_t kMaxName = 1024;         // bytes of a part path or an operation name
constexpr float kPartScale = 1000.0f;     // part positions in millimetres (±32 m of the bike)
constexpr float kTurnScale = 32767.0f;    // quaternion components, -1 … 1

// The bytes are taken as unsigned: a negative char would be widened with ones and disturb the
// upper bits of the sum. The result is stored in run files, so any change here makes saved runs
// fail their check.
uint64_t fnv1a(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Appends values to `out` in a layout that does not depend on the machine: fixed() puts the low
// byte first, and floats go through it as integers.
class Writer {
 public:
  std::string out;
  void u8(uint8_t v) { out.push_back(char(v)); }
  // Seven bits a byte, lowest group first, with the top bit set while more follow. 300 becomes
  // 0xAC 0x02, and values below 128 take one byte.
  void varint(uint64_t v) {
    while (v >= 0x80) {
      u8(uint8_t(v | 0x80));
      v >>= 7;
    }
    u8(uint8_t(v));
  }
  // Interleaves the signs so that small steps either way stay short as a varint: 0, -1, 1, -2
  // become 0, 1, 2, 3. The right shift of `v` yields all ones for a negative value and zero
  // otherwise.
  void zigzag(int64_t v) { varint((uint64_t(v) << 1) ^ uint64_t(v >> 63)); }
  void fixed(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) u8(uint8_t(v >> (8 * i)));
  }
  // Keeps the exact bits, as a replay must get back the very float that was recorded.
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    fixed(bits, 4);
  }
  void i16(int16_t v) { fixed(uint16_t(v), 2); }
  void text(std::string_view s) {
    s = s.substr(0, kMaxName);  // what a reader takes back
    varint(s.size());
    out.append(s);
  }
};

// Failure is sticky: a failed read clears ok_ and returns zero, an empty string or a partial
// value, and later reads may still return bytes. What was read counts only if ok() still holds
// afterwards. The view does not own its bytes, so they must outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view b) : bytes_(b) {}
  bool ok() const { return ok_; }
  bool at_end() const { return pos_ == bytes_.size(); }
  size_t left() const { return bytes_.size() - pos_; }
  uint8_t u8() {
    if (pos_ >= bytes_.size()) return fail(), 0;
    return uint8_t(bytes_[pos_++]);
  }
  // Takes at most ten bytes (shifts 0 to 63) and fails if the tenth still announces another. At
  // the end of the input u8() gives 0, which ends the loop with a partial value and ok_ cleared.
  uint64_t varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64 && ok_; shift += 7) {
      const uint8_t b = u8();
      v |= uint64_t(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    return fail(), 0;
  }
  // Undoes Writer::zigzag: 3 gives 1 ^ -1, which is -2.
  int64_t zigzag() {
    const uint64_t v = varint();
    return int64_t(v >> 1) ^ -int64_t(v & 1);
  }
  uint64_t fixed(int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(u8()) << (8 * i);
    return v;
  }
  float f32() {
    const uint32_t bits = uint32_t(fixed(4));
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  int16_t i16() { return int16_t(uint16_t(fixed(2))); }
  std::string text() {
    const uint64_t n = varint();
    // Compared while still 64 bits wide and before pos_ moves, so a huge length can neither wrap
    // the position nor reach substr.
    if (n > kMaxName || n > left()) return fail(), std::string();
    std::string s(bytes_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  // A count of items of at least `min_bytes` each: more than the bytes left is damage, and no
  // allocation is made for it.
  size_t count(size_t min_bytes) {
    const uint64_t n = varint();
    // Divides the bytes left instead of multiplying `n`, which could overflow. With 100 bytes left
    // and 28 a item, a count of 4 is refused.
    if (n > left() / std::max<size_t>(min_bytes, 1)) return fail(), 0;
    return size_t(n);
  }
  void fail() { ok_ = false; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Rounds to the nearest step and clamps evenly on both sides: 1.25 m becomes 1250, while 40 m is
// held at 32767, that is 32.767 m.
int16_t quantise(float v, float scale) {
  return int16_t(std::clamp(std::lround(double(v) * scale), -32767l, 32767l));
}

using QuantPart = PackedPart;

// Slots 0 to 2 hold the place and 3 to 6 the turn as w, x, y, z. unquantise and the pose codec
// rely on this order and on the split at slot 3.
QuantPart quantise(const PartPose& p) {
  return {{quantise(p.position.x, kPartScale), quantise(p.position.y, kPartScale),
           quantise(p.position.z, kPartScale), quantise(p.rotation.w, kTurnScale),
           quantise(p.rotation.x, kTurnScale), quantise(p.rotation.y, kTurnScale),
           quantise(p.rotation.z, kTurnScale)}};
}

// Rounding leaves the quaternion slightly off unit length, so it is normalised again. An all-zero
// turn, as in the blank part used before a first pose, becomes the identity rather than a division
// by zero.
PartPose unquantise(const QuantPart& q) {
  PartPose p;
  p.position = {q.v[0] / kPartScale, q.v[1] / kPartScale, q.v[2] / kPartScale};
  engine::Quat r{q.v[3] / kTurnScale, q.v[4] / kTurnScale, q.v[5] / kTurnScale,
                 q.v[6] / kTurnScale};
  const float len = glm::length(r);
  p.rotation = len > 0.0f ? r / len : engine::Quat{1.0f, 0.0f, 0.0f, 0.0f};
  return p;
}

// True only if the float comes back unchanged from whole microseconds: 0.016 does as 16000, but
// 1/60 rounds to 16667 and returns as a different float. `micros` is filled either way and means
// something only on true.
bool is_micro(float dt, int64_t& micros) {
  micros = std::llround(double(dt) * 1e6);
  return micros >= 0 && micros < (int64_t(1) << 31) && whole_microseconds(dt) == dt;
}

// Writes the frame count, the run count, then each run's length, a tag and its time. Tag 0 holds
// the difference in microseconds from the previous tag 0 run, tag 1 the raw float. Three frames of
// 0.016 and one of 0.017 give the runs (3, +16000) and (1, +1000).
void encode_frames(Writer& w, const std::vector<float>& dts) {
  // Runs of equal frame times: a headless or fixed-step run is one run.
  std::vector<std::pair<uint64_t, float>> runs;
  for (float dt : dts) {
    uint32_t a, b = 0;
    std::memcpy(&a, &dt, 4);
    if (!runs.empty()) std::memcpy(&b, &runs.back().second, 4);
    // The empty test is needed here too: `b` is 0 before the first run, and a first frame time of
    // 0.0 also has zero bits.
    if (!runs.empty() && a == b)
      ++runs.back().first;
    else
      runs.push_back({1, dt});
  }
  w.varint(dts.size());
  w.varint(runs.size());
  int64_t last_micros = 0;
  for (const auto& [n, dt] : runs) {
    w.varint(n);
    int64_t micros = 0;
    if (is_micro(dt, micros)) {
      w.u8(0);
      w.zigzag(micros - last_micros);
      last_micros = micros;
    } else {
      w.u8(1);
      w.f32(dt);
    }
  }
}

bool decode_frames(Reader& r, std::vector<float>& dts, std::string& why) {
  const uint64_t frames = r.varint();
  // A run takes at least three bytes: its length, the tag and a one-byte difference.
  const size_t runs = r.count(3);
  if (!r.ok()) return why = "the frame times are cut short", false;
  // Must come before the reserve, which it limits to 2^22 floats, or 16 MiB.
  if (frames > RunFile::kMaxFrames) return why = "it claims more frames than any ride has", false;
  dts.reserve(size_t(frames));
  int64_t micros = 0;
  for (size_t i = 0; i < runs && r.ok(); ++i) {
    const uint64_t n = r.varint();
    const uint8_t tag = r.u8();
    float dt = 0.0f;
    if (tag == 0) {
      micros += r.zigzag();
      // The same double arithmetic as in whole_microseconds, so this gives the float that is_micro
      // compared when writing. Change the two together.
      dt = float(double(micros) * 1e-6);
    } else if (tag == 1) {
      dt = r.f32();
    } else {
      return why = "a frame time has an unknown form", false;
    }
    // dts.size() stays at or below `frames`, so the subtraction cannot wrap, and a run that claims
    // too many frames is refused before anything is inserted.
    if (n > frames - dts.size() || !std::isfinite(dt) || dt < 0.0f)
      return why = "the frame times do not add up", false;
    dts.insert(dts.end(), size_t(n), dt);
  }
  if (!r.ok() || dts.size() != frames) return why = "the frame times are cut short", false;
  return true;
}

// Writes the interval and the part list, then the samples: the bike as seven full floats, a mask
// of changes, and the changed halves of each part. A part costs 6 bytes when it moved, 8 when it
// turned and none when it kept still.
void encode_poses(Writer& w, const PoseTrack& t) {
  w.f32(t.interval);
  w.varint(t.parts.size());
  for (size_t i = 0; i < t.parts.size(); ++i) {
    w.text(t.parts[i]);
    w.zigzag(i < t.parents.size() ? t.parents[i] : -1);
  }
  w.varint(t.size());
  // Each part's place and turn are written only when they changed since the last sample: most
  // parts are fixed to the one they hang from, and only wheels, fork, lean and rider move.
  const std::vector<QuantPart> none(t.parts.size(), QuantPart{{0, 0, 0, 0, 0, 0, 0}});
  const QuantPart* last = none.data();
  // Two bits a part, four parts a byte, rounded up: five parts need two bytes.
  std::vector<uint8_t> mask((t.parts.size() + 3) / 4);
  for (size_t n = 0; n < t.size(); ++n) {
    const PartPose& bike = t.bike(n);
    for (int i = 0; i < 3; ++i) w.f32(bike.position[i]);
    w.f32(bike.rotation.w), w.f32(bike.rotation.x), w.f32(bike.rotation.y), w.f32(bike.rotation.z);
    const QuantPart* now = t.packed(n);
    std::fill(mask.begin(), mask.end(), uint8_t(0));
    for (size_t i = 0; i < t.parts.size(); ++i) {
      const bool moved = !std::equal(now[i].v, now[i].v + 3, last[i].v);
      const bool turned = !std::equal(now[i].v + 3, now[i].v + 7, last[i].v + 3);
      // Bit 0 says moved, bit 1 turned. Part 5 uses byte 1, shifted by 2.
      mask[i / 4] |= uint8_t((moved ? 1 : 0) | (turned ? 2 : 0)) << (2 * (i % 4));
    }
    for (uint8_t m : mask) w.u8(m);
    for (size_t i = 0; i < t.parts.size(); ++i) {
      const unsigned bits = mask[i / 4] >> (2 * (i % 4));
      if (bits & 1)
        for (int k = 0; k < 3; ++k) w.i16(now[i].v[k]);
      if (bits & 2)
        for (int k = 3; k < 7; ++k) w.i16(now[i].v[k]);
    }
    last = now;
  }
}

bool decode_poses(Reader& r, PoseTrack& t, std::string& why) {
  t.interval = r.f32();
  const size_t parts = r.count(2);
  // Written as !(x > 0) so that a NaN interval is refused as well.
  if (!r.ok() || parts > kMaxParts || !(t.interval > 0.0f) || t.interval > 1.0f)
    return why = "the pose track's head is damaged", false;
  for (size_t i = 0; i < parts && r.ok(); ++i) {
    t.parts.push_back(r.text());
    const int64_t parent = r.zigzag();
    // A parent must come before its child. world_poses depends on this to finish in one pass, and
    // it also rules out cycles.
    if (parent < -1 || parent >= int64_t(i)) return why = "a part hangs from no part", false;
    t.parents.push_back(int(parent));
  }
  // 28 bytes is the bike's seven floats, the least a sample can take when there are no parts.
  const size_t samples = r.count(28);
  if (uint64_t(samples) * parts > PoseTrack::kMaxEntries)
    return why = "the pose track is longer than any ride", false;
  // Carries each part's last values from sample to sample, so a clear mask bit means unchanged. It
  // must start from the same zeros as `none` in encode_poses.
  std::vector<QuantPart> last(parts, QuantPart{{0, 0, 0, 0, 0, 0, 0}});
  std::vector<uint8_t> mask((parts + 3) / 4);
  for (size_t s = 0; s < samples && r.ok(); ++s) {
    PartPose bike;
    for (int i = 0; i < 3; ++i) bike.position[i] = r.f32();
    bike.rotation.w = r.f32(), bike.rotation.x = r.f32(), bike.rotation.y = r.f32(),
    bike.rotation.z = r.f32();
    for (uint8_t& m : mask) m = r.u8();
    for (size_t i = 0; i < parts; ++i) {
      const unsigned bits = mask[i / 4] >> (2 * (i % 4));
      if (bits & 1)
        for (int k = 0; k < 3; ++k) last[i].v[k] = r.i16();
      if (bits & 2)
        for (int k = 3; k < 7; ++k) last[i].v[k] = r.i16();
    }
    // t.parts must be complete by now, as the track takes its sample width from it. A sample cut
    // short is still added here, but the check after the loop rejects the whole track.
    t.add_packed(bike, last.data());
  }
  if (!r.ok()) return why = "the pose track is cut short", false;
  return true;
}

// Steps and frames are written as the difference from the entry before, so frames 10 and 14 become
// 10 and 4. Each list must therefore be in ascending order: step 7 after 10 would wrap to
// 4294967293, and decode_body would find a step above UINT32_MAX and refuse the run.
std::string encode_body(const RunFile& run) {
  Writer w;
  encode_frames(w, run.frame_dt);
  w.varint(run.samples.size());
  uint32_t last = 0;
  for (const RunSample& s : run.samples) {
    w.varint(s.step - last);
    last = s.step;
    const RideInputs& in = s.inputs;
    w.u8(uint8_t((in.touch ? 1 : 0) | (in.brake ? 2 : 0) | (in.shift ? 4 : 0)));
    w.f32(in.steer);
    w.f32(in.accel);
  }
  w.varint(run.events.size());
  last = 0;
  for (const RunEvent& e : run.events) {
    w.varint(e.frame - last);
    last = e.frame;
    w.u8(uint8_t(e.kind));
    if (e.kind == RunEvent::Kind::command) {
      w.text(e.object);
      w.text(e.method);
      w.text(e.argument);
    }
  }
  w.varint(run.checks.size());
  last = 0;
  for (const RunCheck& c : run.checks) {
    w.varint(c.frame - last);
    last = c.frame;
    w.fixed(c.sum, 8);
  }
  encode_poses(w, run.poses);
  return std::move(w.out);
}

// Reads the lists in encode_body's order and adds the differences up in 64 bits, so an overrun
// shows instead of wrapping. The loops may store a last item that was cut short; the ok() test
// after them rejects it. The arguments of count() are the smallest sizes of an item, such as 10
// for a control change: step, flags and two floats.
bool decode_body(std::string_view body, RunFile& run, std::string& why) {
  Reader r(body);
  if (!decode_frames(r, run.frame_dt, why)) return false;
  const uint64_t frames = run.frame_dt.size();
  const size_t samples = r.count(10);
  uint64_t step = 0;
  for (size_t i = 0; i < samples && r.ok(); ++i) {
    RunSample s;
    step += r.varint();
    s.step = uint32_t(step);
    const uint8_t flags = r.u8();
    s.inputs.touch = flags & 1;
    s.inputs.brake = flags & 2;
    s.inputs.shift = flags & 4;
    s.inputs.steer = r.f32();
    s.inputs.accel = r.f32();
    // Only three flag bits are defined, so anything above 7 is refused. `step` is tested in its
    // full width, as s.step has already been narrowed.
    if (flags > 7 || !std::isfinite(s.inputs.steer) || !std::isfinite(s.inputs.accel) ||
        step > UINT32_MAX)
      return why = "a control change is not a control", false;
    run.samples.push_back(s);
  }
  const size_t events = r.count(2);
  uint64_t frame = 0;
  for (size_t i = 0; i < events && r.ok(); ++i) {
    RunEvent e;
    frame += r.varint();
    e.frame = uint32_t(frame);
    const uint8_t kind = r.u8();
    // The kind is checked before the cast to the enum; a new RunEvent::Kind needs this range
    // widened too.
    if (kind < 1 || kind > 5 || frame >= frames)
      return why = "event " + std::to_string(i) + " is not an event of the run", false;
    e.kind = RunEvent::Kind(kind);
    if (e.kind == RunEvent::Kind::command) {
      e.object = r.text();
      e.method = r.text();
      e.argument = r.text();
    }
    run.events.push_back(std::move(e));
  }
  const size_t checks = r.count(9);
  frame = 0;
  for (size_t i = 0; i < checks && r.ok(); ++i) {
    RunCheck c;
    frame += r.varint();
    c.frame = uint32_t(frame);
    c.sum = r.fixed(8);
    if (frame >= frames) return why = "a checksum lies past the run's last frame", false;
    run.checks.push_back(c);
  }
  if (!r.ok()) return why = "the body is cut short", false;
  if (!decode_poses(r, run.poses, why)) return false;
  // Leftover bytes mean that writer and reader disagree on the layout, even if each read
  // succeeded.
  if (!r.at_end()) return why = "there are bytes after the body", false;
  return true;
}

// Reads a header field without converting between kinds: a string is not taken for a number, nor
// 1.0 for an integer. `out` is left alone when the key is absent or of the wrong kind.
template <class T>
bool get(const nlohmann::json& j, const char* key, T& out) {
  const auto it = j.find(key);
  if (it == j.end()) return false;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!it->is_string()) return false;
  } else if constexpr (std::is_integral_v<T>) {
    if (!it->is_number_integer()) return false;
  } else {
    if (!it->is_number()) return false;
  }
  out = it->get<T>();
  return true;
}

}  // namespace

// Picks the chunk from size(), which counts bikes_, so a caller must push exactly one bike pose
// after each call. Samples 0 to 255 fill the first chunk and sample 256 opens the second. `parts`
// must not change length while samples are held.
PackedPart* PoseTrack::append() {
  if (size() % kChunkSamples == 0) {
    chunks_.emplace_back();
    chunks_.back().reserve(kChunkSamples * parts.size());
  }
  std::vector<PackedPart>& chunk = chunks_.back();
  chunk.resize(chunk.size() + parts.size());  // within the room reserved: nothing moves
  return chunk.data() + chunk.size() - parts.size();
}

void PoseTrack::add(const PoseSample& s) {
  const size_t n = parts.size();
  // Stays valid across append(): a new chunk may move the vectors inside chunks_, but not the
  // buffers they own.
  const PackedPart* before = empty() ? nullptr : packed(size() - 1);
  PackedPart* now = append();
  for (size_t i = 0; i < n; ++i) {
    if (i < s.parts.size())
      now[i] = quantise(s.parts[i]);
    else  // a part the sample lacks keeps its last pose, as the file would have it
      now[i] = before ? before[i] : QuantPart{{0, 0, 0, 0, 0, 0, 0}};
  }
  // Comes last, since packed() and append() above need the count without the new sample.
  bikes_.push_back({s.position, s.rotation});
}

// Copies the integers as they are, with no second rounding. The caller must supply parts.size()
// entries.
void PoseTrack::add_packed(const PartPose& bike, const PackedPart* parts_of_sample) {
  std::copy_n(parts_of_sample, parts.size(), append());
  bikes_.push_back(bike);
}

void PoseTrack::sample(size_t i, PoseSample& out) const {
  out.position = bikes_[i].position;
  out.rotation = bikes_[i].rotation;
  const PackedPart* p = packed(i);
  out.parts.resize(parts.size());
  for (size_t k = 0; k < parts.size(); ++k) out.parts[k] = unquantise(p[k]);
}

// Both lists go together, as the bike count selects the chunk. The interval, parts and parents
// stay, so the track can record again with the same layout.
void PoseTrack::clear() {
  bikes_.clear();
  chunks_.clear();
}

// One pass is enough because a parent's world pose is already in `out`; a part with no earlier
// parent hangs from the bike. With an unturned bike at x = 10, a part 1 m along x lands at 11, and
// its unturned child 2 m up y at (11, 2, 0).
void PoseTrack::world_poses(const PoseSample& s, const std::vector<int>& parents,
                            std::vector<PartPose>& out) {
  out.resize(s.parts.size());
  for (size_t i = 0; i < s.parts.size(); ++i) {
    const int p = i < parents.size() ? parents[i] : -1;
    const engine::Vec3 at = p >= 0 && size_t(p) < i ? out[size_t(p)].position : s.position;
    const engine::Quat turn = p >= 0 && size_t(p) < i ? out[size_t(p)].rotation : s.rotation;
    out[i].position = at + turn * s.parts[i].position;
    out[i].rotation = turn * s.parts[i].rotation;
  }
}

// The width of btScalar is included because single and double precision round differently, and so
// a ride would drift apart between them.
std::string physics_version() {
  return "physics " + std::to_string(kPhysicsRevision) + ", Bullet " +
         std::to_string(BT_BULLET_VERSION) + (sizeof(btScalar) == 8 ? " double" : " single");
}

// Works in double and narrows once at the end: 1/60 s becomes 16667 microseconds, then the float
// nearest 0.016667. For frame times up to a few seconds the result passes is_micro and is stored
// in the short form.
float whole_microseconds(float seconds) {
  const double micros = std::round(double(seconds) * 1e6);
  return float(micros * 1e-6);
}

std::string encode_run(const RunFile& run) {
  const std::string body = encode_body(run);
  nlohmann::json h;
  h["kind"] = kKind;
  h["format"] = RunFile::kFormat;
  h["level"] = run.level;
  h["bike"] = run.bike;
  h["version"] = run.version;
  h["time"] = run.time;
  h["start_frame"] = run.start_frame;
  h["finish_frame"] = run.finish_frame;
  const RunClock& c = run.clock;
  // Finite values survive the JSON text exactly. A NaN or infinity would be dumped as null, which
  // get() refuses on reading.
  h["clock"] = {{"time", c.time},
                {"unscaled_time", c.unscaled_time},
                {"fixed_time", c.fixed_time},
                {"accumulator", c.accumulator},
                {"delta_time", c.delta_time},
                {"unscaled_delta_time", c.unscaled_delta_time},
                {"fixed_delta_time", c.fixed_delta_time},
                {"time_scale", c.time_scale},
                {"first_frame", c.first_frame}};
  h["frames"] = run.frame_dt.size();
  h["body_bytes"] = body.size();
  // Sixteen hex digits and the terminator. decode_run formats its own sum the same way and
  // compares the text.
  char sum[17];
  std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(fnv1a(body)));
  h["body_sum"] = sum;
  // With no indent the dump is a single line, and line breaks inside strings are escaped, so the
  // first '\n' really ends the header. Invalid UTF-8 is replaced instead of throwing.
  return h.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n" + body;
}

bool decode_run(std::string_view bytes, RunFile& run, std::string& why) {
  // The body decoders append to the run's lists, so it has to start empty. After a failure it may
  // be partly filled and should not be used.
  run = RunFile{};
  const size_t eol = bytes.find('\n');
  if (eol == std::string_view::npos || eol > kMaxHeader) return why = "it has no header", false;
  // Parsing with exceptions off gives a discarded value for bad JSON, which then fails the
  // is_object test.
  const nlohmann::json h = nlohmann::json::parse(bytes.substr(0, eol), nullptr, false);
  if (!h.is_object() || h.value("kind", std::string()) != kKind)
    return why = "it is not a stuntbike run", false;
  int format = 0;
  if (!get(h, "format", format) || format != RunFile::kFormat)
    return why = "it is a run of another format (" + h.value("format", nlohmann::json()).dump() +
                 ", this game reads " + std::to_string(RunFile::kFormat) + ")",
           false;
  const auto clock = h.find("clock");
  std::string body_sum;
  uint64_t body_bytes = 0, frames = 0;
  RunClock& c = run.clock;
  if (!get(h, "level", run.level) || !get(h, "bike", run.bike) || !get(h, "version", run.version) ||
      !get(h, "time", run.time) || !get(h, "start_frame", run.start_frame) ||
      !get(h, "finish_frame", run.finish_frame) || !get(h, "frames", frames) ||
      !get(h, "body_bytes", body_bytes) || !get(h, "body_sum", body_sum) || clock == h.end() ||
      !clock->is_object() || !get(*clock, "time", c.time) ||
      !get(*clock, "unscaled_time", c.unscaled_time) || !get(*clock, "fixed_time", c.fixed_time) ||
      !get(*clock, "accumulator", c.accumulator) || !get(*clock, "delta_time", c.delta_time) ||
      !get(*clock, "unscaled_delta_time", c.unscaled_delta_time) ||
      !get(*clock, "fixed_delta_time", c.fixed_delta_time) ||
      !get(*clock, "time_scale", c.time_scale) || !get(*clock, "first_frame", c.first_frame))
    return why = "its header lacks a field or has one of the wrong kind", false;
  // The level name becomes part of file names in best_run_path and export_run, so it is checked
  // before anything can use it.
  if (!plain_level_name(run.level)) return why = "its level name is not a level's name", false;
  if (run.bike < 0 || run.bike > 9) return why = "its bike is not a garage bike", false;
  const std::string_view body = bytes.substr(eol + 1);
  char sum[17];
  std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(fnv1a(body)));
  // Tested before the checksum so that a file cut short is reported with its sizes instead of a
  // bare mismatch.
  if (body.size() != body_bytes)
    return why = "its body has " + std::to_string(body.size()) + " bytes, not " +
                 std::to_string(body_bytes),
           false;
  if (body_sum != sum) return why = "its body does not match its checksum", false;
  if (!decode_body(body, run, why)) return false;
  // Frames count from 0, so a run of 100 frames can finish on frame 99 at the latest, and a run
  // without frames is refused.
  if (run.frame_dt.size() != frames || run.finish_frame >= frames ||
      run.start_frame > run.finish_frame)
    return why = "its frames do not add up to its finish", false;
  return true;
}

// The folder's error code is not looked at: if the folder cannot be made, the write fails and
// fills `error`. A bare file name has no parent folder to make.
bool save_run(const std::string& path, const RunFile& run, std::string& error) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  return engine::write_file_atomically(path, encode_run(run), error);
}

// Only an absent file counts as missing; other read errors count as damaged, just like bytes that
// do not decode.
RunLoad load_run(const std::string& path, RunFile& run, std::string& why) {
  std::string bytes, error;
  bool missing = false;
  if (!engine::read_regular_file(path, bytes, error, &missing)) {
    why = error;
    return missing ? RunLoad::missing : RunLoad::damaged;
  }
  if (!decode_run(bytes, run, why)) {
    why = path + ": " + why;
    return RunLoad::damaged;
  }
  return RunLoad::ok;
}

// Copies the stored bytes without decoding them; `run` only supplies the name. Runs of equal
// level, bike and hundredths get the same name.
std::string export_run(const std::string& path, const RunFile& run, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder;
  const char* downloads = std::getenv("XDG_DOWNLOAD_DIR");
  const char* home = std::getenv("HOME");
  if (downloads && *downloads && fs::is_directory(downloads, ec))
    folder = downloads;
  else if (home && *home && fs::is_directory(fs::path(home) / "Downloads", ec))
    folder = fs::path(home) / "Downloads";
  else
    folder = fs::path(engine::PreferenceStore::default_data_dir()) / "replays";
  fs::create_directories(folder, ec);
  // Rounded to hundredths before it is split, so 59.996 s gives 1m00.00s and not 0m60.00s. 64.52 s
  // gives 6452, shown as 1m04.52s.
  const long hundredths = std::lround(double(run.time) * 100.0);
  char time[32];
  std::snprintf(time, sizeof time, "%ldm%02ld.%02lds", hundredths / 6000, (hundredths / 100) % 60,
                hundredths % 100);
  const fs::path to = folder / ("stuntbike-" + run.level + "-bike" + std::to_string(run.bike) +
                                "-" + time + ".run");
  std::string bytes;
  bool missing = false;
  if (!engine::read_regular_file(path, bytes, error, &missing)) return {};
  if (!engine::write_file_atomically(to.string(), bytes, error)) return {};
  return to.string();
}

// Plain character ranges do not depend on the locale. With '/' and '.' left out, a name cannot add
// a folder or an extension.
bool plain_level_name(std::string_view level) {
  if (level.empty() || level.size() > 64) return false;
  return std::all_of(level.begin(), level.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '_' || ch == '-';
  });
}

std::string runs_folder() {
  std::filesystem::path p(engine::PreferenceStore::get().path());
  p.replace_extension(".runs");
  return p.string();
}

// Does not check `level` itself; load_best_run does so before calling it.
std::string best_run_path(std::string_view level, int bike) {
  return (std::filesystem::path(runs_folder()) /
          (std::string(level) + "_bike" + std::to_string(bike) + ".run"))
      .string();
}

bool load_best_run(std::string_view level, int bike, RunFile& run) {
  if (!plain_level_name(level)) return false;
  const std::string path = best_run_path(level, bike);
  std::string why;
  switch (load_run(path, run, why)) {
    case RunLoad::ok:
      // A sound file can still hold another ride, for instance after being renamed. It is then
      // treated like a damaged one, and `run` stays filled although the result is false.
      if (run.level == level && run.bike == bike) return true;
      why = path + ": it holds a run of " + run.level + " on bike " + std::to_string(run.bike);
      break;
    // Having no best run yet is normal, so nothing is logged or moved.
    case RunLoad::missing: return false;
    case RunLoad::damaged: break;
  }
  const std::string aside = engine::set_file_aside(path);
  engine::log::warning("Best run " + why + "; " +
                       (aside.empty() ? "it could not be moved aside" : "kept as " + aside) +
                       ", no ghost or replay of it");
  return false;
}

}  // namespace game
