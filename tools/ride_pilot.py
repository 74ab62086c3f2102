#!/usr/bin/env python3
"""Records a scripted ride of a course: a simple pilot rides the level headless, a quarter of a
second at a time, steering along the middle of the road and easing off before bends, and writes
what it did as a scripted-input file (see README, "Scripted input") that replays the same ride.

    tools/ride_pilot.py Level1 assets/demo/Level1_ride.json [--vehicle N] [--speed M/S]

The road is read from the scene file: the "Road…" and "Turn…" pieces under "Course", in file
order. The ride is exact because the headless game is: the same script gives the same ride on
every run of the same build. Re-record when the bike's physics or the course changes.

A course may leave the pilot notes in a "// pilot: [...]" line at the head of its scene
(tools/course.py's `hint`): circles on the road where it rides at a given `speed` (m/s), holds
the `boost` or keeps `side` metres right of the middle. With --avoid-crashes the pilot takes
back the last seconds of its ride when the rider is thrown or the bike leaves the course, and
rides them again slower or faster, so that a ride through traps and over falling platforms is
clean.

Traps are timed by trial (`--wait-out`): the pilot can go back in its own ride, since each step
replays the script from the start, so after a crash it stops for a while a few seconds earlier
and comes again, a different wait each try, until it gets past cleanly.
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = os.path.join(ROOT, "build", "app", "stuntbike")
FPS = 60
CHUNK = 15  # frames between decisions
SPEED_UNIT = 2.7  # the bike's speed field per m/s
RESPAWN = "Game_Manager/LevelCanvas/Respawn/Panel/RespawnButton"
NEXT = "Game_Manager/LevelCanvas/Complete/Panel/Next"


def read_json(path):
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
    return json.loads(text)


def kickers(scene_path):
    """Where the take-off ramps are: the pieces named "Kicker…" under "Course"."""
    scene = read_json(scene_path)
    course = next(o for o in scene["objects"] if o.get("name") == "Course")
    return [(p["position"][0], p["position"][2]) for p in course.get("children", [])
            if p.get("name", "").startswith("Kicker")]


def pilot_hints(scene_path):
    """The course's notes for the pilot: the "// pilot: [...]" line of the scene's head."""
    for line in open(scene_path, encoding="utf-8"):
        if line.startswith("// pilot:"):
            return json.loads(line[len("// pilot:"):])
    return []


def hint_at(hints, x, z):
    for h in hints:
        if (h["at"][0] - x) ** 2 + (h["at"][1] - z) ** 2 < h["radius"] ** 2:
            return h
    return None


# Where a failed stretch is ridden again: how many decisions back, and how (a factor on the
# speed the pilot aims for, or the boost held).
AGAIN = [(8, 0.6, False), (8, 1.0, True), (12, 0.45, False), (12, 0.8, False), (16, 1.0, True),
           (16, 0.35, False), (20, 0.7, False), (24, 0.5, False), (24, 0.25, False),
           (28, 0.6, False), (32, 0.4, False)]
def platforms(scene_path):
    """Where the falling platforms are: the pieces named "Platform…" under "Course"."""
    scene = read_json(scene_path)
    course = next(o for o in scene["objects"] if o.get("name") == "Course")
    return [(p["position"][0], p["position"][2]) for p in course.get("children", [])
            if p.get("name", "").startswith("Platform")]


def centreline(scene_path):
    scene = read_json(scene_path)
    course = next(o for o in scene["objects"] if o.get("name") == "Course")
    points = []
    for piece in course.get("children", []):
        name = piece.get("name", "")
        if not (name.startswith("Road") or name.startswith("Turn")):
            continue
        x, _, z = piece["position"]
        yaw = math.radians(piece.get("rotation", [0, 0, 0])[1])
        half = piece["scale"][2] / 2
        fx, fz = math.sin(yaw), math.cos(yaw)
        points.append((x - fx * half, z - fz * half))
        points.append((x + fx * half, z + fz * half))
    return points


def along(points, x, z, ahead):
    """The point `ahead` metres further along the line from its point nearest to (x, z)."""
    best, best_i, best_t = 1e18, 0, 0.0
    for i in range(len(points) - 1):
        (ax, az), (bx, bz) = points[i], points[i + 1]
        dx, dz = bx - ax, bz - az
        ll = dx * dx + dz * dz
        t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / ll))
        px, pz = ax + dx * t, az + dz * t
        d = (px - x) ** 2 + (pz - z) ** 2
        if d < best:
            best, best_i, best_t = d, i, t
    i, t, left = best_i, best_t, ahead
    while i < len(points) - 1:
        (ax, az), (bx, bz) = points[i], points[i + 1]
        seg = math.hypot(bx - ax, bz - az)
        rest = seg * (1 - t)
        if rest >= left and seg > 0:
            f = t + left / seg
            return ax + (bx - ax) * f, az + (bz - az) * f
        left -= rest
        i, t = i + 1, 0.0
    return points[-1]


def in_front(x, z, yaw, px, pz, near, far):
    """Whether (px, pz) lies on the road ahead of a bike at (x, z) heading `yaw`: between `near`
    and `far` metres along its heading and within 10 m of its line."""
    fx, fz = math.sin(yaw), math.cos(yaw)
    ahead = (px - x) * fx + (pz - z) * fz
    return near < ahead < far and abs((px - x) * fz - (pz - z) * fx) < 10


def trap_places(scene_path):
    """Where the traps stand: the props/trap_… prefabs under "Course"."""
    scene = read_json(scene_path)
    course = next(o for o in scene["objects"] if o.get("name") == "Course")
    return [(p["position"][0], p["position"][2]) for p in course.get("children", [])
            if p.get("prefab", "").startswith("props/trap_")]


def narrow_road(scene_path, width=7.0, every=4.0):
    """Points every few metres along the road pieces narrower than `width` (beams, girders)."""
    scene = read_json(scene_path)
    course = next(o for o in scene["objects"] if o.get("name") == "Course")
    out = []
    for p in course.get("children", []):
        name = p.get("name", "")
        if not (name.startswith("Road") or name.startswith("Turn")) or p["scale"][0] >= width:
            continue
        yaw = math.radians(p.get("rotation", [0, 0, 0])[1])
        half = p["scale"][2] / 2
        n = max(1, int(2 * half // every))
        for i in range(n + 1):
            d = -half + 2 * half * i / n
            out.append((p["position"][0] + math.sin(yaw) * d, p["position"][2] + math.cos(yaw) * d))
    return out


# A bike leaves a kicker flatter than the ramp: its front wheel goes over the lip first and the
# nose drops. Measured on the courses' jumps, it flies as a point leaving at this share of the
# ramp's angle.
LAUNCH = 0.64


def gap_jumps(scene_path, land_at=0.45):
    """The speed (m/s) for each gap jump of the course, keyed by its kicker's centre: a kicker
    followed by a landing ramp (the pieces named "Kicker…" and then "Landing…" under "Course"),
    flown as a point leaving the lip at the ramp's angle and coming down `land_at` of the way
    along the landing ramp."""
    scene = read_json(scene_path)
    course = next(o for o in scene["objects"] if o.get("name") == "Course")
    pieces = course.get("children", [])
    out = {}
    for i, k in enumerate(pieces):
        if not k.get("name", "").startswith("Kicker") or k.get("prefab") != "level/ramp":
            continue
        landing = next((p for p in pieces[i + 1:i + 6] if p.get("name", "").startswith("Landing")),
                       None)
        if landing is None:
            continue
        kw, kh, kl = k["scale"]
        yaw = math.radians(k["rotation"][1])
        fx, fz = math.sin(yaw), math.cos(yaw)
        lip = (k["position"][0] + fx * kl / 2, k["position"][2] + fz * kl / 2)
        lip_y = k["position"][1] + kh / 2
        lw, lh, ll = landing["scale"]
        top = (landing["position"][0] - fx * ll / 2, landing["position"][2] - fz * ll / 2)
        gap = math.hypot(top[0] - lip[0], top[1] - lip[1])
        dx = gap + land_at * ll
        dy = landing["position"][1] + lh / 2 - lh * land_at - lip_y
        theta = LAUNCH * math.atan2(kh, kl)
        lift = dx * math.tan(theta) - dy
        if lift <= 0:
            continue
        out[(k["position"][0], k["position"][2])] = math.sqrt(
            9.81 * dx * dx / (2 * math.cos(theta) ** 2 * lift))
    return out


# Ways to try a stretch again after a crash or a fall, in order: (seconds to go back, speed cap
# in m/s, 0 for none, or negative for a kicker taken at that speed, side offset from the middle
# of the road in metres, right positive).
RETRIES = [(3, 20, 0), (3, 14, 0), (6, -34, 0), (4, 26, 0), (6, -40, 0), (2, 10, 0), (5, 17, 0),
           (7, -46, 0), (3, 0, 2.5), (3, 0, -2.5), (4, 12, 2.5), (4, 12, -2.5), (6, 22, 0),
           (8, -60, 0), (3, 7, 0), (7, 14, 0), (5, 30, 0), (8, 18, 0)]

# Traps that sweep across the road, and the piece of each that a bike must go around.
SWEEPERS = {"props/trap_sliding_wall": "Wall", "props/trap_blade": "Blade"}


def sweep_keys(prefab, part):
    """The x keys (time, x) of the clip that moves `part` of a sweeping trap prefab."""
    doc = read_json(os.path.join(ROOT, "assets", "prefabs", prefab + ".json"))
    for comp in doc.get("components", []):
        for clip in comp.get("clips", []):
            for curve in clip.get("curves", []):
                if curve.get("path") == part and curve.get("property") == "position":
                    return [(k["time"], k["value"][0]) for k in curve["keys"]]
    return []


def moving_traps(scene_path):
    """Sweeping traps on the course: (x, z, heading in radians, x keys of the swept part)."""
    scene = read_json(scene_path)
    course = next(o for o in scene["objects"] if o.get("name") == "Course")
    out = []
    for p in course.get("children", []):
        part = SWEEPERS.get(p.get("prefab"))
        if part:
            keys = sweep_keys(p["prefab"], part)
            if keys:
                out.append((p["position"][0], p["position"][2],
                            math.radians(p.get("rotation", [0, 0, 0])[1]), keys))
    return out


def swept_x(keys, t):
    """Where the swept part is across the road at level time t (the clip loops from the start)."""
    t %= keys[-1][0]
    for (t0, x0), (t1, x1) in zip(keys, keys[1:]):
        if t0 <= t <= t1:
            f = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
            f = f * f * (3 - 2 * f)  # the clips ease in and out
            return x0 + (x1 - x0) * f
    return keys[-1][1]


def dodge(traps, points, x, z, speed, t):
    """Side offset (m, right positive) that passes the next sweeping trap on its open side."""
    for tx, tz, yaw, keys in traps:
        ahead = (tx - x) * math.sin(yaw) + (tz - z) * math.cos(yaw)
        if -3 < ahead < 45:
            arrive = t + max(ahead, 0.0) / max(speed, 5.0)
            # The trap's local x is the road's right; keep 3 m clear on the far side of the part.
            return -3.0 if swept_x(keys, arrive) > 0 else 3.0
    return 0.0


def bend_ahead(points, x, z, dist):
    """Largest heading change (degrees) over the next `dist` metres of road."""
    a = along(points, x, z, 0.0)
    b = along(points, x, z, dist / 2)
    c = along(points, x, z, dist)
    h1 = math.atan2(b[0] - a[0], b[1] - a[1])
    h2 = math.atan2(c[0] - b[0], c[1] - b[1])
    d = math.degrees(h2 - h1)
    return abs((d + 180) % 360 - 180)


def run(scene, events, frames, vehicle, prefs):
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "ride.json")
        report = os.path.join(tmp, "report.json")
        json.dump(events, open(script, "w"))
        subprocess.run([GAME, "--headless", "--test-mode", "--scene", scene, "--bike", str(vehicle), "--frames", str(frames),
                        "--input", script, "--report", report, "--prefs", prefs,
                        "--dump", f"Bikes/Bike{vehicle}", "--dump", "Game_Manager"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return json.load(open(report))


def fields(dump, type_name):
    for c in dump["components"]:
        if c["type"] == type_name:
            return c["fields"]
    return {}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("scene")
    ap.add_argument("out")
    ap.add_argument("--vehicle", type=int, default=0)
    ap.add_argument("--speed", type=float, default=60.0, help="top speed to ride at, m/s")
    ap.add_argument("--jump-speed", type=float, default=30.0,
                    help="speed to take the kickers at, m/s")
    ap.add_argument("--fall-at", type=float, default=None,
                    help="steer off the road at this many seconds (a ride that takes a respawn)")
    ap.add_argument("--max-seconds", type=float, default=300.0)
    ap.add_argument("--until", type=float, default=None,
                    help="stop at this many seconds and write the ride so far (a ride of one"
                         " stretch, for a test that looks at where the bike got to)")
    ap.add_argument("--platform-speed", type=float, default=None,
                    help="speed to cross falling platforms at, m/s (a bike much faster is thrown"
                         " by the lip of the road beyond, which the last platform has dropped below)")
    ap.add_argument("--wait-back", type=float, default=9.0,
                    help="with --wait-out, how many seconds before the failure to stop (more,"
                         " three seconds further back, if no wait there gives a clean pass)")
    ap.add_argument("--wait-out", action="store_true",
                    help="when the rider is thrown off or the bike leaves the course, go back a few"
                         " seconds and come again after stopping a while, a different wait each"
                         " try, until the pass is clean (timing traps)")
    ap.add_argument("--aim", action="store_true",
                    help="take each gap jump at the speed that lands it on the first half of its "
                         "landing ramp (worked out from the ramps), other kickers at --jump-speed")
    ap.add_argument("--beam-speed", type=float, default=None,
                    help="ride road narrower than 7 m (beams, girders) at most this fast, m/s")
    ap.add_argument("--trap-speed", type=float, default=None,
                    help="come up to every trap (props/trap_…) at most this fast, m/s")
    ap.add_argument("--boost", action="store_true",
                    help="hold the boost on the run-up to every kicker while below --jump-speed")
    ap.add_argument("--guard", action="store_true",
                    help="let the throttle go while the front wheel lifts (the stronger bikes)")
    ap.add_argument("--dodge", action="store_true",
                    help="pass sliding walls and blades on the side they are not on")
    ap.add_argument("--trace", action="store_true",
                    help="print where the bike is, its speed and boost reserve at every decision")
    ap.add_argument("--retry", action="store_true",
                    help="after a crash or a fall, go back a few seconds and ride that stretch "
                         "slower or on another line, until it goes through")
    ap.add_argument("--avoid-crashes", action="store_true",
                    help="ride a stretch again when the rider is thrown or the bike falls off")
    ap.add_argument("--max-pitch", type=float, default=None,
                    help="let the throttle go while the nose is up by more than this (degrees): "
                         "a strong bike lifts its front wheel and goes over backwards")
    ap.add_argument("--steer-deg", type=float, default=12.0,
                    help="heading error (degrees) that gets full lock: more for a quick bike")
    ap.add_argument("--steady-in-air", action="store_true",
                    help="centre the bars while the wheels are off the ground (an agile bike "
                         "turns in the air)")
    ap.add_argument("--resume", metavar="FILE:FRAME", default=None,
                    help="start from the events of an earlier ride (a .failed.json) up to FRAME, "
                         "when only the last stretch needs riding again")
    ap.add_argument("--game", default=None,
                    help="the game executable to ride (default build/app/stuntbike): a copy, so"
                         " that pilots can ride while the tree is rebuilt")
    ap.add_argument("--keep-failed", action="store_true",
                    help="write the ride up to each failure to OUT.failed.json, to look at")
    a = ap.parse_args()
    if a.game:
        global GAME
        GAME = os.path.abspath(a.game)
    scene_file = os.path.join(ROOT, "assets", "scenes", a.scene + ".json")
    points = centreline(scene_file)
    jumps = kickers(scene_file)
    aims = gap_jumps(scene_file)
    beams = narrow_road(scene_file) if a.beam_speed else []
    traps = trap_places(scene_file) if a.trap_speed else []
    hints = pilot_hints(scene_file)
    events = []
    throttle = steer = None
    frames = CHUNK
    boosting = False
    history = {}  # frame -> (events kept, throttle, steer, boosting): where a retry goes back to
    windows = []  # (first frame, last frame, speed cap m/s, side offset m) of retried stretches
    trouble = None  # frame of the failure being retried, and how many ways have been tried
    moving = 0  # the last frame the bike was moving
    tried = 0
    dodges = moving_traps(scene_file) if a.dodge else []
    kept_at = {}  # decision frame -> (events so far, throttle, steer, boost) before it
    mods = {}  # decision frame -> (speed factor, boost) of a stretch ridden again
    sites = {}  # frame of a failure -> retries taken there
    if a.resume:
        path, upto = a.resume.rsplit(":", 1)
        frames = int(upto) // CHUNK * CHUNK
        events = [e for e in read_json(path) if e["frame"] < frames]
        for e in events:
            if e.get("axis") == "Vertical":
                throttle = e["value"]
            elif e.get("axis") == "Horizontal":
                steer = e["value"]
            elif e.get("key") == "left shift":
                boosting = e.get("action") == "press"
    decks = platforms(scene_file) if a.platform_speed else []
    snaps = {}  # frame -> (events so far, throttle, steer): where a retry goes back to
    waits = []  # [wait from, wait to (frames), failure frame, attempt, failure x, z]
    # (seconds back from the failure, seconds to wait there), in the order they are tried
    variants = [(b, w / 2) for b in (a.wait_back, a.wait_back + 3) for w in range(1, 15)]
    with tempfile.TemporaryDirectory() as tmp:
        prefs = os.path.join(tmp, "prefs.json")
        while frames < a.max_seconds * FPS:
            if a.until is not None and frames >= a.until * FPS:
                print(f"stopped at {a.until:g} s", file=sys.stderr)
                break
            if os.path.exists(prefs):
                os.remove(prefs)
            r = run(a.scene, events, frames, a.vehicle, prefs)
            gm = fields(r["dumps"]["Game_Manager"], "Game_Manager")
            state = gm.get("current_Status")
            t = frames / FPS
            bike = r["dumps"].get(f"Bikes/Bike{a.vehicle}")
            crashed = bike is not None and fields(bike, "BikeControl").get("crash", False)
            if a.keep_failed and (crashed or state == "Game_Revive"):
                json.dump(events + [{"frame": frames, "axis": "Vertical", "value": None}],
                          open(a.out + ".failed.json", "w"))
            if a.avoid_crashes and (crashed or state == "Game_Revive"):
                site = next((f for f in sites if abs(f - frames) <= 12 * CHUNK), frames)
                tries = sites.get(site, 0)
                back, factor, boost = AGAIN[min(tries, len(AGAIN) - 1)]
                start = max(CHUNK, frames - back * CHUNK)
                while start not in kept_at and start < frames:
                    start += CHUNK  # not before the first decision of this run (--resume)
                if tries < len(AGAIN) and start < frames:
                    sites[site] = tries + 1
                    for f in range(start, frames + 4 * CHUNK, CHUNK):
                        mods[f] = (factor, boost)
                    kept, throttle, steer, boosting = kept_at[start]
                    del events[kept:]
                    print(f"{'thrown' if crashed else 'off the course'} at {t:.2f} s: again from "
                          f"{start / FPS:.2f} s at {factor:g} of the speed{', boosting' if boost else ''}",
                          file=sys.stderr)
                    frames = start
                    continue
            kept_at[frames] = (len(events), throttle, steer, boosting)
            if state == "Halt" and bike is not None and r["time_scale"] < 1:
                shown = any(l["text"] == "insert 完成" for l in r["log"])
                if shown:
                    if boosting:
                        events.append({"frame": frames, "key": "left shift", "action": "release"})
                    events.append({"frame": frames, "axis": "Vertical", "value": None})
                    events.append({"frame": frames, "axis": "Horizontal", "value": None})
                    events.append({"frame": frames + 30, "click": NEXT})
                    print(f"finished at {t:.2f} s", file=sys.stderr)
                    break
            if any(l["text"] == "insert 失败" for l in r["log"]):
                sys.exit(f"the level failed at {t:.2f} s")
            if frames % (10 * FPS) == 0:
                print(f"{t:.0f} s", file=sys.stderr, flush=True)
            crashed = bike is not None and fields(bike, "BikeControl").get("crash")
            if a.wait_out and bike is not None and (
                    crashed or (state == "Game_Revive" and not (
                        a.fall_at is not None and a.fall_at <= t < a.fall_at + 8))):
                # Something hit the bike or it left the course: come to the same place again,
                # stopping first for a while a few seconds back, each try a different wait, so
                # the bike arrives at another moment of whatever swings, rises or spins there.
                bx, _, bz = bike["position"]
                spot = next((w for w in waits if math.hypot(w[4] - bx, w[5] - bz) < 60), None)
                if spot is None:
                    spot = [0, 0, frames, -1, bx, bz]
                    waits.append(spot)
                spot[3] += 1
                if spot[3] < len(variants):
                    back, wait = variants[spot[3]]
                    start = max(CHUNK, int(spot[2] - back * FPS) // CHUNK * CHUNK)
                    furthest = max(b for b, _ in variants)
                    rewind = max(CHUNK, int(spot[2] - furthest * FPS) // CHUNK * CHUNK)
                    spot[0], spot[1] = start, start + int(wait * FPS)
                    n, throttle, steer = snaps[rewind]
                    del events[n:]
                    print(f"{'crash' if crashed else 'off the course'} at {t:.2f} s "
                          f"({bx:.0f}, {bz:.0f}): again, waiting {wait:g} s at "
                          f"{start / FPS:.2f} s", file=sys.stderr)
                    frames = rewind
                    continue
            snaps[frames] = (len(events), throttle, steer)
            failed = state == "Game_Revive" or (
                bike is not None and fields(bike, "BikeControl").get("crash", False))
            if bike is not None and fields(bike, "BikeControl").get("speed", 0.0) > SPEED_UNIT:
                moving = frames
            failed = failed or (state == "Game_Play" and frames - moving > 3 * FPS)  # stuck
            if a.retry and failed:
                if trouble is None or frames > trouble + 6 * FPS or frames < trouble - 8 * FPS:
                    trouble, tried = frames, 0
                if tried >= len(RETRIES):
                    sys.exit(f"no way through the stretch before {trouble / FPS:.2f} s")
                back, cap, side = RETRIES[tried]
                tried += 1
                start = max(CHUNK, trouble - int(back * FPS))
                start = max(f for f in history if f <= start)
                events, throttle, steer, boosting = history[start]
                moving = start
                events = list(events)
                history = {f: h for f, h in history.items() if f <= start}
                windows = [w for w in windows if w[1] < start]
                windows.append((start, trouble + 2 * FPS, cap, side))
                print(f"trouble at {trouble / FPS:.2f} s: back {back} s, at most {cap} m/s,"
                      f" {side:+g} m aside", file=sys.stderr)
                frames = start
                continue
            history[frames] = (list(events), throttle, steer, boosting)
            if state == "Game_Revive":
                events.append({"frame": frames, "click": RESPAWN})
                print(f"respawn at {t:.2f} s", file=sys.stderr)
                frames += CHUNK
                continue
            if bike is None:
                frames += CHUNK
                continue
            x, _, z = bike["position"]
            yaw = math.radians(bike["euler_angles"][1])
            speed = fields(bike, "BikeControl").get("speed", 0.0) / SPEED_UNIT
            if a.trace:
                reserve = fields(bike, "BikeControl").get("powerShift", 0)
                print(f"{t:7.2f} s  at ({x:7.1f}, {bike['position'][1]:5.1f}, {z:7.1f})"
                      f"  {speed:5.1f} m/s  boost {reserve:3.0f}", file=sys.stderr)
            side = dodge(dodges, points, x, z, speed, t) if dodges else 0.0
            for f0, f1, _, off in windows:
                if f0 <= frames < f1 and off:
                    side = off
            note = hint_at(hints, x, z)
            if note is not None and "side" in note:
                side = note["side"]  # a line the course asks for, metres right of the middle
            tx, tz = along(points, x, z, 6.0 + 0.45 * speed)
            if side:
                nx, nz = along(points, x, z, 7.0 + 0.45 * speed)
                ln = math.hypot(nx - tx, nz - tz) or 1.0
                tx, tz = tx + (nz - tz) / ln * side, tz - (nx - tx) / ln * side
            want = math.atan2(tx - x, tz - z)
            err = math.degrees((want - yaw + math.pi) % (2 * math.pi) - math.pi)
            new_steer = max(-1.0, min(1.0, err / a.steer_deg))
            if a.fall_at is not None and a.fall_at <= t < a.fall_at + 1.5:
                new_steer = 1.0  # off the side, on purpose
            bend = bend_ahead(points, x, z, 30.0 + 1.5 * speed)
            target = a.speed if bend < 8 else max(16.0, a.speed * 8.0 / bend)
            # Ease off for a kicker coming up within the next three seconds of riding.
            jump_speed = a.jump_speed
            if a.aim:
                for (jx, jz), v in aims.items():
                    if in_front(x, z, yaw, jx, jz, 0, 20 + 4 * speed):
                        jump_speed = v
                        break
            for f0, f1, cap, _ in windows:
                if f0 <= frames < f1 and cap < 0:
                    jump_speed = -cap
            if any(in_front(x, z, yaw, jx, jz, 0, 15 + 3 * speed) for jx, jz in jumps):
                target = min(target, jump_speed)
            reach = 10 + 2.5 * speed
            if any((bx - x) ** 2 + (bz - z) ** 2 < reach * reach and
                   (bx - x) * math.sin(yaw) + (bz - z) * math.cos(yaw) > -4 for bx, bz in beams):
                target = min(target, a.beam_speed)
            if any(in_front(x, z, yaw, px, pz, -6, 25 + 2 * speed) for px, pz in traps):
                target = min(target, a.trap_speed)
            for f0, f1, cap, _ in windows:
                if f0 <= frames < f1 and cap > 0:
                    target = min(target, cap)
            # The course's notes and the stretches ridden again (--avoid-crashes).
            want_boost = False
            h = hint_at(hints, x, z)
            if h is not None:
                target = h.get("speed", target)
                want_boost = h.get("boost", False)
            factor, boost = mods.get(frames, (1.0, False))
            target *= factor
            nose_up = a.max_pitch is not None and -(
                (bike["euler_angles"][0] + 180) % 360 - 180) > a.max_pitch
            want_boost = (want_boost or boost) and speed < target + 2 and not nose_up
            if not a.boost and want_boost != boosting:
                events.append({"frame": frames, "key": "left shift",
                               "action": "press" if want_boost else "release"})
                boosting = want_boost
            # And for falling platforms, likewise.
            if a.platform_speed and any(
                    in_front(x, z, yaw, jx, jz, 0, 15 + 3 * speed) for jx, jz in decks):
                target = min(target, a.platform_speed)
            if any(w[0] <= frames <= w[1] for w in waits):
                target = 0.0  # waiting
            new_throttle = 1.0 if speed < target else (-1.0 if speed > target + 4 else 0.0)
            if nose_up and new_throttle > 0:
                new_throttle = 0.0
            pitch = (bike["euler_angles"][0] + 180) % 360 - 180  # negative: the front is up
            if a.guard and pitch < -12 and new_throttle > 0:
                new_throttle = 0.0
            if a.boost:
                run_up = any(in_front(x, z, yaw, jx, jz, 0, 20 + 4 * speed) for jx, jz in jumps)
                want_boost = run_up and speed < jump_speed - 1 and new_throttle > 0
                if want_boost != boosting:
                    events.append({"frame": frames, "key": "left shift",
                                   "action": "press" if want_boost else "release"})
                    boosting = want_boost
            if new_throttle != throttle:
                events.append({"frame": frames, "axis": "Vertical", "value": new_throttle})
                throttle = new_throttle
            if a.steady_in_air and not fields(bike, "BikeControl").get("grounded", True):
                new_steer = 0.0
            new_steer = round(new_steer, 2)
            if new_steer != steer:
                events.append({"frame": frames, "axis": "Horizontal", "value": new_steer})
                steer = new_steer
            frames += CHUNK
        else:
            sys.exit("the pilot did not finish within --max-seconds")
    fall = f", leaves the road at {a.fall_at:g} s and takes the respawn" if a.fall_at else ""
    ways = [o for o, on in (("aim", a.aim), ("boost", a.boost), ("guard", a.guard),
                            ("dodge", a.dodge), ("retry", a.retry)) if on]
    ways += [o for o, on in (("avoid-crashes", a.avoid_crashes),
                             ("steady-in-air", a.steady_in_air)) if on]
    if a.max_pitch is not None:
        ways.append(f"max-pitch {a.max_pitch:g}")
    if a.steer_deg != 12.0:
        ways.append(f"steer-deg {a.steer_deg:g}")
    if a.beam_speed:
        ways.append(f"beam-speed {a.beam_speed:g}")
    if a.trap_speed:
        ways.append(f"trap-speed {a.trap_speed:g}")
    if ways:
        fall += f" (--{' --'.join(ways)}, --speed {a.speed:g}, --jump-speed {a.jump_speed:g})"
    if a.wait_out:
        fall += ", waiting out the traps"
    ends = (f" it stops at {a.until:g} s." if a.until is not None else
            " it finishes the level and presses Next.")
    head = (f"// A recorded ride of {a.scene} on garage bike {a.vehicle}, made by tools/ride_pilot.py{fall}:"
            f"{ends}\n")
    with open(a.out, "w") as out:
        out.write(head + "[\n" + ",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in events) + "\n]\n")


if __name__ == "__main__":
    main()
