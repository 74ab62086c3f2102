#!/usr/bin/env python3
"""Records a scripted ride of a course: a simple pilot rides the level headless, a quarter of a
second at a time, steering along the middle of the road and easing off before bends, and writes
what it did as a scripted-input file (see README, "Scripted input") that replays the same ride.

    tools/ride_pilot.py Level1 assets/demo/Level1_ride.json [--vehicle N] [--speed M/S]

The road is read from the scene file: the "Road…" and "Turn…" pieces under "Course", in file
order. A course may leave the pilot notes in a "// pilot: [...]" line at the head of its scene
(tools/course.py's `hint`): circles on the road where it rides at a given `speed` (m/s) or holds
the `boost`. With --avoid-crashes the pilot takes back the last seconds of its ride when the rider
is thrown or the bike leaves the course, and rides them again slower or faster, so that a ride
through traps and over falling platforms is clean. The ride is exact because the headless game is: the same script gives the same ride on
every run of the same build. Re-record when the bike's physics or the course changes.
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
RETRIES = [(8, 0.6, False), (8, 1.0, True), (12, 0.45, False), (12, 0.8, False), (16, 1.0, True),
           (16, 0.35, False), (20, 0.7, False), (24, 0.5, False), (24, 0.25, False),
           (28, 0.6, False), (32, 0.4, False)]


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
    ap.add_argument("--keep-failed", action="store_true",
                    help="write the ride up to each failure to OUT.failed.json, to look at")
    a = ap.parse_args()
    scene_file = os.path.join(ROOT, "assets", "scenes", a.scene + ".json")
    points = centreline(scene_file)
    jumps = kickers(scene_file)
    hints = pilot_hints(scene_file)
    events = []
    throttle = steer = None
    boosting = False
    frames = CHUNK
    history = {}  # decision frame -> (events so far, throttle, steer, boost) before it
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
    with tempfile.TemporaryDirectory() as tmp:
        prefs = os.path.join(tmp, "prefs.json")
        while frames < a.max_seconds * FPS:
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
                back, factor, boost = RETRIES[min(tries, len(RETRIES) - 1)]
                start = max(CHUNK, frames - back * CHUNK)
                while start not in history and start < frames:
                    start += CHUNK  # not before the first decision of this run (--resume)
                if tries < len(RETRIES) and start < frames:
                    sites[site] = tries + 1
                    for f in range(start, frames + 4 * CHUNK, CHUNK):
                        mods[f] = (factor, boost)
                    kept, throttle, steer, boosting = history[start]
                    del events[kept:]
                    print(f"{'thrown' if crashed else 'off the course'} at {t:.2f} s: again from "
                          f"{start / FPS:.2f} s at {factor:g} of the speed{', boosting' if boost else ''}",
                          file=sys.stderr)
                    frames = start
                    continue
            history[frames] = (len(events), throttle, steer, boosting)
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
            tx, tz = along(points, x, z, 6.0 + 0.45 * speed)
            want = math.atan2(tx - x, tz - z)
            err = math.degrees((want - yaw + math.pi) % (2 * math.pi) - math.pi)
            new_steer = max(-1.0, min(1.0, err / a.steer_deg))
            if a.fall_at is not None and a.fall_at <= t < a.fall_at + 1.5:
                new_steer = 1.0  # off the side, on purpose
            bend = bend_ahead(points, x, z, 30.0 + 1.5 * speed)
            target = a.speed if bend < 8 else max(16.0, a.speed * 8.0 / bend)
            # Ease off for a kicker coming up within the next three seconds of riding.
            if any(0 < (jx - x) * math.sin(yaw) + (jz - z) * math.cos(yaw) < 15 + 3 * speed and
                   abs((jx - x) * math.cos(yaw) - (jz - z) * math.sin(yaw)) < 10 for jx, jz in jumps):
                target = min(target, a.jump_speed)
            want_boost = False
            h = hint_at(hints, x, z)
            if h is not None:
                target = h.get("speed", target)
                want_boost = h.get("boost", False)
            factor, boost = mods.get(frames, (1.0, False))
            target *= factor
            pitch = (bike["euler_angles"][0] + 180) % 360 - 180  # negative: nose up
            nose_up = a.max_pitch is not None and -pitch > a.max_pitch
            want_boost = (want_boost or boost) and speed < target + 2 and not nose_up
            if want_boost != boosting:
                events.append({"frame": frames, "key": "left shift",
                               "action": "press" if want_boost else "release"})
                boosting = want_boost
            new_throttle = 1.0 if speed < target else (-1.0 if speed > target + 4 else 0.0)
            if nose_up and new_throttle > 0:
                new_throttle = 0.0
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
    head = (f"// A recorded ride of {a.scene} on garage bike {a.vehicle}, made by tools/ride_pilot.py{fall}:"
            " it finishes the level and presses Next.\n")
    with open(a.out, "w") as out:
        out.write(head + "[\n" + ",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in events) + "\n]\n")


if __name__ == "__main__":
    main()
