/*
 * Turns the command line into an Options value, or into an error text and no value. parse_options
 * walks the arguments once from left to right and overwrites the defaults of Options, so a
 * repeated option keeps its last value, except --dump, which collects. Numbers go through to_int
 * or to_float, and their ranges are checked at each option. The first fault ends the parse, and
 * the half-filled Options is dropped with it.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

namespace app {

// One string literal, so the pointer stays good for the whole run and nobody frees it. The text is
// kept by hand: a new option, or a changed range or default, has to be altered here too.
const char* usage() {
  return R"(stuntbike: a motorbike stunt game

  stuntbike [options]

  --headless            run without a window or sound device, with a fixed frame time
  --scene NAME          start in this scene (default: the first of the scene list)
  --bike N              the garage bike (0 … 9) a level started with --scene rides (default 0)
  --frames N            stop after N frames
  --dt SECONDS          frame time of a headless run (default 1/60); given with a window, every
                        frame takes this time whatever the clock says (a ride plays as headless)
  --input FILE          scripted input (JSON list of timed events, see README); also --ride
  --replay FILE         ride a recorded run again: headless, prove it (every checksum must match;
                        exit code 0 when genuine, 2 when not, 1 when the file cannot be read);
                        in a window, watch it (Space pause, Up and Down speed, C view, Escape
                        quit); --frames and --screenshot count the pictures drawn, and --input
                        drives the viewer's keys (the ride plays only what it recorded)
  --report FILE         write a JSON report at the end: scene, frames, time, log, dumps
  --dump PATH           add the object at PATH ("Bike/Body") to the report (repeatable)
  --prefs FILE          preference file (default $XDG_DATA_HOME/stuntbike/prefs.json)
  --assets DIR          assets folder (default: the one the game was built with)
  --screenshot FILE     write a PNG of the last frame (with --frames)
  --size WxH            window size (default 1280x720)
  --quality N           graphics quality 0 … 5 for this run (the saved one is not changed; the
                        menu applies the saved one when it opens)
  --fullscreen          start in full screen (F11 toggles)
  --fps                 show the frame-rate window (a development aid; off for players)
  --channel NAME        publisher channel the desktop host reports
  --age N               age rating the desktop host reports
  --no-videos           the desktop host offers no rewarded videos
  --video-seconds S     length of the desktop host's reward break (default 3)
  --video-outcome O     complete, skip or never: how every reward break ends
  --no-host             no host attached: the bridge gives its off-phone answers
  --test-mode           the bridge's test mode
  --help                this text
)";
}

namespace {
// from_chars takes a minus sign but no plus sign or leading space, and the end check refuses
// leftovers: "12x" stops after 12 and fails. By then out already holds 12, so a caller must not
// use it after false.
bool to_int(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// A finite number: "nan" and "inf" are refused here, so no range check downstream can be
// slipped past by a comparison that is false both ways.
bool to_float(const std::string& s, float& out) {
  // stof throws on text with no number and on a number too large for a float; both become a plain
  // refusal. "1.5s" is refused because only 3 of its 4 characters were used. out is written on
  // success only.
  try {
    size_t used = 0;
    const float v = std::stof(s, &used);
    if (used != s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and moves i onto it, so the loop does not read it as an
    // option too. It is taken as it stands, even with leading dashes, which lets --age -1 reach
    // to_int.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless")
      o.headless = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--fps")
      o.show_fps = true;
    else if (a == "--no-videos")
      o.no_videos = true;
    else if (a == "--no-host")
      o.no_host = true;
    else if (a == "--test-mode")
      o.test_mode = true;
    else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--input" || a == "--ride") {
      if (!value(o.input_file)) return std::nullopt;
    } else if (a == "--replay") {
      if (!value(o.replay_file)) return std::nullopt;
    } else if (a == "--report") {
      if (!value(o.report_file)) return std::nullopt;
    } else if (a == "--prefs") {
      if (!value(o.prefs_path)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assets_dir)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--dump") {
      if (!value(v)) return std::nullopt;
      o.dumps.push_back(v);
    } else if (a == "--quality") {
      if (!value(v)) return std::nullopt;
      int q = 0;
      // The comma sets error first and then returns nullopt, as in the other refusals here. q is a
      // local, so o.quality is set only from a level that passed.
      if (!to_int(v, q) || q < 0 || q > 5)
        return error = "--quality needs a level from 0 to 5", std::nullopt;
      o.quality = q;
    } else if (a == "--bike") {
      if (!value(v)) return std::nullopt;
      if (!to_int(v, o.bike) || o.bike < 0 || o.bike > 9)
        return error = "--bike needs a garage bike from 0 to 9", std::nullopt;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // Negative counts are refused because the default -1 stands for no limit given; 0 passes and
      // runs no frames.
      if (!to_int(v, o.frames) || o.frames < 0)
        return error = "--frames needs a whole number", std::nullopt;
    } else if (a == "--dt") {
      if (!value(v)) return std::nullopt;
      if (!to_float(v, o.dt) || o.dt <= 0.0f || o.dt > 1.0f)
        return error = "--dt needs seconds between 0 and 1", std::nullopt;
      // Tells a given --dt from the default of the same value: only a given one makes windowed
      // frames ignore the clock.
      o.fixed_dt = true;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      const auto x = v.find('x');
      // For 1280x720 the x is at 4, which gives "1280" and "720". Only the first x splits, so
      // 800x600x2 leaves "600x2", which to_int refuses.
      if (x == std::string::npos || !to_int(v.substr(0, x), o.width) ||
          !to_int(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64)
        return error = "--size needs WIDTHxHEIGHT", std::nullopt;
    } else if (a == "--channel") {
      if (!value(v)) return std::nullopt;
      o.channel = v;
    } else if (a == "--age") {
      int age = 0;
      if (!value(v)) return std::nullopt;
      if (!to_int(v, age)) return error = "--age needs a whole number", std::nullopt;
      o.age = age;
    } else if (a == "--video-seconds") {
      float s = 0;
      if (!value(v)) return std::nullopt;
      if (!to_float(v, s) || s < 0.0f) return error = "--video-seconds needs seconds", std::nullopt;
      o.video_seconds = s;
    } else if (a == "--video-outcome") {
      if (!value(v)) return std::nullopt;
      // set_up_host passes the word on without looking at a result, so a wrong one has to be
      // stopped here.
      if (v != "complete" && v != "skip" && v != "never")
        return error = "--video-outcome is complete, skip or never", std::nullopt;
      o.video_outcome = v;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Checked after the loop, so the clash is found whichever option came first.
  if (!o.replay_file.empty() && !o.scene.empty())
    return error = "--replay plays its own level: no --scene with it", std::nullopt;
  return o;
}

}  // namespace app
