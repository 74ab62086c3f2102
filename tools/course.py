"""Lays out a course and writes it as a level scene.

A course is written as a short Python file in tools/courses/ (one per level) that walks a road
forward piece by piece and places what stands on it:

    from course import Course
    c = Course("Level1", comment="...")
    c.straight(300)                 # road ahead, pillars beneath
    c.kicker(-180, 6, 0.5)          # a ramp on the road 180 m back from here
    c.checkpoint(-40)               # a gate 40 m back
    c.turn(30, 150)                 # 30° right on a 150 m radius
    c.ramp(20, 2.5); c.gap(14); c.ramp(30, 2.5, landing=True)
    c.finish(-60)
    c.write()

Distances given to the placing calls count back from the end of the road laid so far (negative)
or on from it (positive). x is right, z forward, y up; heading 0 is +z. The scene holds the
services, the level rig, the start marker, the course, the ground and the ten garage bikes; see
README "Levels". Run `python3 tools/courses/<level>.py` to write assets/scenes/<level>.json.
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GARAGE_BIKES = 10
ROAD_WIDTH = 12.0
BIKE_HEIGHT = 0.9  # the bike's origin above the road when it stands on its wheels (m)


# The light each named sky of the engine (engine/render/sky.cpp) is meant to have.
SKY_LIGHT = {
    "day": {"rotation": [50, 30, 0], "sun": [1, 0.96, 0.88], "intensity": 1.1,
            "ambient_sky": [0.5, 0.55, 0.65], "ambient_ground": [0.28, 0.27, 0.24]},
    "dusk": {"rotation": [12, 250, 0], "sun": [1, 0.68, 0.42], "intensity": 0.95,
             "ambient_sky": [0.48, 0.4, 0.5], "ambient_ground": [0.3, 0.22, 0.2]},
    "night": {"rotation": [40, 120, 0], "sun": [0.55, 0.65, 0.9], "intensity": 0.45,
              "ambient_sky": [0.2, 0.24, 0.36], "ambient_ground": [0.08, 0.08, 0.1]},
    "overcast": {"rotation": [65, 20, 0], "sun": [0.9, 0.92, 0.95], "intensity": 0.7,
                 "ambient_sky": [0.62, 0.64, 0.68], "ambient_ground": [0.34, 0.33, 0.31]},
}


def r3(v):
    v = round(v, 3)
    return int(v) if v == int(v) else v


def compact(o, indent=0):
    """JSON with short values on one line, the way the hand-written scene files look."""
    s = json.dumps(o, ensure_ascii=False)
    if len(s) + indent <= 100:
        return s
    pad = "  " * (indent // 2 + 1)
    end = "  " * (indent // 2)
    if isinstance(o, dict):
        items = [f"{pad}{json.dumps(k, ensure_ascii=False)}: {compact(v, indent + 2)}"
                 for k, v in o.items()]
        return "{\n" + ",\n".join(items) + "\n" + end + "}"
    if isinstance(o, list):
        return "[\n" + ",\n".join(pad + compact(v, indent + 2) for v in o) + "\n" + end + "]"
    return s


def colour_override(color):
    return [{"path": "", "components": {"MeshRenderer": {"color": color}}}] if color else None


class Course:
    def __init__(self, name, comment, start_gap=5.0, road_color=None, edge_color=None,
                 pillar_color=(0.55, 0.55, 0.58), pillar_depth=12.0, pillar_material=None,
                 edge_material=None):
        self.name = name
        self.comment = comment
        self.x = self.z = self.h = self.y = 0.0
        self.objects = []
        self.extra_roots = []
        self.rig_overrides = []
        self.count = 0
        self.checkpoints = 0
        self.road_color = list(road_color) if road_color else None
        self.edge_color = list(edge_color) if edge_color else [0.95, 0.95, 0.9]
        self.pillar_color = list(pillar_color)
        self.pillar_depth = pillar_depth
        # Surface materials of the pillars and the painted edge lines (None: plain colour).
        self.pillar_material = pillar_material
        self.edge_material = edge_material
        self.start = [0.0, BIKE_HEIGHT, start_gap]
        self.sun = {"rotation": [50, 30, 0], "color": [1, 0.96, 0.88], "intensity": 1.1}
        self.environment = {"type": "RenderSettings", "ambient_sky_color": [0.5, 0.55, 0.65],
                            "ambient_ground_color": [0.28, 0.27, 0.24], "fog": True,
                            "fog_start": 150, "fog_end": 700, "fog_color": [0.72, 0.82, 0.92]}
        # The fields far below, out of bounds: centred under the course unless x, z are given.
        self.ground = {"color": [0.3, 0.5, 0.24], "y": -12.5, "tag": "WorldBounds"}
        self.timer = None
        # What the road pieces laid from now on are tagged (None: the road prefab's "street").
        self.surface_tag = None
        self.still_meshes = []  # `prop` meshes that frame the course, batched under "Scenery"
        self.pilot_hints = []  # read by tools/ride_pilot.py from the scene's head
        self.falling = []  # paths of the falling platforms' bodies
        self.trail = [(0.0, 0.0, 0.0, 0.0, 0.0)]  # (distance, x, z, heading, height) along the road
        self.terrain_spec = None
        self.scenery_objects = []
        self.gaps = []  # (from, to) distances along the road with no road under them
        self.platform_paths = []  # the falling platforms, hung back on every respawn
        self.road_material = None

    # --- where things go ---

    def _mark(self):
        s, x, z, _, _ = self.trail[-1]
        self.trail.append((s + math.hypot(self.x - x, self.z - z), self.x, self.z, self.h, self.y))

    def _name(self, base):
        self.count += 1
        return f"{base}{self.count}"

    def forward(self):
        r = math.radians(self.h)
        return math.sin(r), math.cos(r)

    def at(self, d, side=0.0):
        """The point d metres along the heading from the end of the road, `side` metres right."""
        fx, fz = self.forward()
        return self.x + fx * d + fz * side, self.z + fz * d - fx * side

    def _piece(self, prefab, base, centre, y, scale, heading=None, color=None, extra=None):
        o = {"prefab": prefab, "name": self._name(base),
             "position": [r3(centre[0]), r3(y), r3(centre[1])],
             "rotation": [0, r3(self.h if heading is None else heading), 0],
             "scale": [r3(v) for v in scale]}
        if color:
            o["overrides"] = colour_override(color)
        if self.surface_tag and prefab == "level/road":
            o["tag"] = self.surface_tag
        if prefab == "level/road" and self.road_material:
            o.setdefault("overrides", [{"path": "", "components": {"MeshRenderer": {}}}])
            o["overrides"][0]["components"]["MeshRenderer"]["material"] = self.road_material
        if extra:
            o.update(extra)
        self.objects.append(o)
        return o

    # --- the road ---

    def road(self, length, width=ROAD_WIDTH, color=None, edges=True, base="Road"):
        """Road ahead, `length` metres, its top at the current height."""
        self._piece("level/road", base, self.at(length / 2), self.y - 0.25,
                    [width, 0.5, length + 0.02], color=color or self.road_color)
        if edges:
            for side in (-width / 2 + 0.4, width / 2 - 0.4):
                ex, ez = self.at(length / 2, side)
                self.objects.append({
                    "name": self._name("Edge"), "static": True,
                    "position": [r3(ex), r3(self.y + 0.01), r3(ez)], "rotation": [0, r3(self.h), 0],
                    "scale": [0.3, 0.02, r3(length)],
                    "components": [self._look("box", self.edge_color, self.edge_material)]})
        self.x, self.z = self.at(length)
        self._mark()

    def pillars(self, length, every=40.0):
        depth = self.pillar_depth + self.y
        if depth <= 1:
            return
        for i in range(int(length // every)):
            px, pz = self.at(every * (i + 0.5))
            self.objects.append({
                "name": self._name("Pillar"), "static": True,
                "position": [r3(px), r3(self.y - depth / 2 - 0.5), r3(pz)],
                "scale": [1.6, r3(depth / 2), 1.6],  # the cylinder is 2 m tall before scaling
                "components": [self._look("cylinder", self.pillar_color, self.pillar_material)]})

    @staticmethod
    def _look(mesh, color, material):
        r = {"type": "MeshRenderer", "mesh": mesh, "color": color}
        if material:
            r["material"] = material
        return r

    def straight(self, length, **kw):
        self.pillars(length)
        self.road(length, **kw)

    def turn(self, angle, radius, width=ROAD_WIDTH, step=7.5, color=None):
        """A bend of `angle` degrees (positive right) on a `radius` metre arc."""
        n = max(1, round(abs(angle) / step))
        da = angle / n
        seg = 2 * radius * math.sin(math.radians(abs(da)) / 2)
        for _ in range(n):
            self.h += da / 2
            self._piece("level/road", "Turn", self.at(seg / 2), self.y - 0.25,
                        [width, 0.5, seg + 0.35], color=color or self.road_color)
            self.x, self.z = self.at(seg)
            self.h += da / 2
            self._mark()

    def ramp(self, length, height, width=ROAD_WIDTH, landing=False, color=(0.95, 0.45, 0.1)):
        """A take-off ramp rising `height` over `length` (the road goes on from its top), or a
        landing ramp coming down by `height`."""
        centre = self.at(length / 2)
        y = self.y + height / 2 - (height if landing else 0)
        self._piece("level/ramp", "Landing" if landing else "Kicker", centre, y,
                    [width, height, length], heading=self.h + (180 if landing else 0), color=color)
        self.x, self.z = self.at(length)
        self.y += -height if landing else height
        self._mark()

    def rise(self, length, height, width=ROAD_WIDTH, color=None):
        """A slope that takes the road up (or down, with a negative height) by `height`."""
        angle = math.degrees(math.atan2(height, length))
        run = math.hypot(length, height)
        cx, cz = self.at(length / 2)
        self.objects.append({
            "prefab": "level/road", "name": self._name("Road"),
            "position": [r3(cx), r3(self.y + height / 2 - 0.25 * math.cos(math.radians(angle))), r3(cz)],
            "rotation": [r3(-angle), r3(self.h), 0], "scale": [width, 0.5, r3(run + 0.3)],
            **({"tag": self.surface_tag} if self.surface_tag else {}),
            **({"overrides": colour_override(color or self.road_color)} if (color or self.road_color) else {})})
        if self.road_material:
            o = self.objects[-1]
            o.setdefault("overrides", [{"path": "", "components": {"MeshRenderer": {}}}])
            o["overrides"][0]["components"]["MeshRenderer"]["material"] = self.road_material
        self.x, self.z = self.at(length)
        self.y += height
        self._mark()

    def gap(self, length):
        """Nothing for `length` metres: the bike must fly."""
        self.x, self.z = self.at(length)
        self._mark()
        self.gaps.append((self.trail[-2][0], self.trail[-1][0]))

    def dirt(self, length, width=ROAD_WIDTH, color=(0.55, 0.4, 0.26)):
        """Off-road ahead: a packed-earth track tagged "dirt", without edge lines."""
        self.pillars(length)
        o = self._piece("level/road", "Road", self.at(length / 2), self.y - 0.25,
                        [width, 0.5, length + 0.02], color=color, extra={"tag": "dirt"})
        if self.road_material:
            o["overrides"][0]["components"]["MeshRenderer"]["material"] = "dirt"
        self.x, self.z = self.at(length)
        self._mark()
        return o

    def banked_turn(self, angle, radius, bank=8.0, width=ROAD_WIDTH, step=7.5, color=None,
                    dirt=False, kerbs=(0.85, 0.15, 0.1)):
        """A bend like turn() whose road leans into it by `bank` degrees (the inside edge low),
        easing in over its first and out over its last pieces, with red and white kerbs on the
        outside edge. A "dirt" bend is tagged so and brown unless a colour is given."""
        n = max(1, round(abs(angle) / step))
        da = angle / n
        seg = 2 * radius * math.sin(math.radians(abs(da)) / 2)
        ease = min(2, n // 2)
        colour = color or ((0.55, 0.4, 0.26) if dirt else self.road_color)
        for i in range(n):
            f = min(1.0, (i + 1) / (ease + 1), (n - i) / (ease + 1)) if ease else 1.0
            roll = -math.copysign(bank * f, angle)  # a right bend lowers its right edge
            self.h += da / 2
            cx, cz = self.at(seg / 2)
            o = {"prefab": "level/road", "name": self._name("Turn"),
                 "position": [r3(cx), r3(self.y - 0.25), r3(cz)],
                 "rotation": [0, r3(self.h), r3(roll)], "scale": [width, 0.5, r3(seg + 0.35)]}
            if colour:
                o["overrides"] = colour_override(list(colour))
            if self.road_material:
                o.setdefault("overrides", [{"path": "", "components": {"MeshRenderer": {}}}])
                o["overrides"][0]["components"]["MeshRenderer"]["material"] = (
                    "dirt" if dirt else self.road_material)
            if dirt:
                o["tag"] = "dirt"
            self.objects.append(o)
            if kerbs:
                side = math.copysign(width / 2 - 0.5, -angle)
                kx, kz = self.at(seg / 2, side)
                ky = self.y + 0.02 + math.sin(math.radians(-roll)) * side
                self.objects.append({
                    "name": self._name("Kerb"), "static": True,
                    "position": [r3(kx), r3(ky), r3(kz)], "rotation": [0, r3(self.h), r3(roll)],
                    "scale": [1.0, 0.04, r3(seg + 0.3)],
                    "components": [{"type": "MeshRenderer", "mesh": "box",
                                    "color": list(kerbs) if i % 2 else [0.95, 0.95, 0.95]}]})
            self.x, self.z = self.at(seg)
            self.h += da / 2
            self._mark()

    def mark(self):
        """Where the pieces laid from now on begin (for tag_since())."""
        return len(self.objects)

    def tag_since(self, since, tag, color=None, material=None):
        """Tags the road and ramp pieces laid since mark() `since` as `tag` ("dirt" off-road),
        and gives them `color` and `material` when given."""
        for o in self.objects[since:]:
            if o.get("prefab") in ("level/road", "level/ramp"):
                o["tag"] = tag
                if color or material:
                    o.setdefault("overrides", [{"path": "", "components": {"MeshRenderer": {}}}])
                    look = o["overrides"][0]["components"]["MeshRenderer"]
                    if color:
                        look["color"] = list(color)
                    if material:
                        look["material"] = material

    # --- what stands on it ---

    def kicker(self, d, length, height, width=10.0, color=None):
        """A ramp on the road, `d` metres from the end (the road stays where it is)."""
        self._piece("level/ramp", "Kicker", self.at(d + length / 2), self.y + height / 2,
                    [width, height, length], color=color)

    def bumps(self, d, count, spacing, width=10.0):
        for i in range(count):
            bx, bz = self.at(d + spacing * (i + 0.5))
            self.objects.append({
                "name": self._name("Bump"), "tag": "street", "static": True,
                "position": [r3(bx), r3(self.y), r3(bz)], "rotation": [0, r3(self.h + 90), 90],
                "scale": [0.7, width / 2, 0.7],
                "components": [{"type": "MeshRenderer", "mesh": "capsule", "color": [0.85, 0.7, 0.12]},
                               {"type": "CapsuleCollider"}]})

    def _placed(self, prefab, d, side, name, dy, yaw, extra):
        px, pz = self.at(d, side)
        o = {"prefab": prefab, "position": [r3(px), r3(self.y + dy), r3(pz)],
             "rotation": [0, r3(self.h + yaw), 0]}
        if name:
            o["name"] = name
        o.update(extra)
        return o

    def place(self, prefab, d=0.0, side=0.0, name=None, dy=0.0, yaw=0.0, **extra):
        """Any prefab (a prop, a trap, a gate) on the road `d` metres from the end."""
        o = self._placed(prefab, d, side, name, dy, yaw, extra)
        self.objects.append(o)
        return o

    def platform_gap(self, count, length=6.0, lip=4.0, width=ROAD_WIDTH):
        """A gap bridged by `count` falling platforms end to end (props/falling_platform, 8 m
        wide and 6 m long): they drop as the bike rides onto them. The road beyond starts with
        a `lip` metre slope from a little below, so that a bike on the last platform, which has
        begun to drop, rolls up onto the road rather than into its edge."""
        for _ in range(count):
            name = self._name("Platform")
            self.place("props/falling_platform", length / 2, name=name)
            self.platform_paths.append(f"Course/{name}/Platform")
            self.gap(length)
        if lip:
            drop = 0.35
            self._piece("level/ramp", "Lip", self.at(lip / 2), self.y - drop / 2,
                        [width, drop, lip], color=self.road_color or (0.23, 0.23, 0.25))
            self.x, self.z = self.at(lip)
            self._mark()

    def checkpoint(self, d, name=None):
        self.checkpoints += 1
        return self.place("level/checkpoint", d, name=name or f"Checkpoint{self.checkpoints}")

    def finish(self, d):
        return self.place("level/finish", d, name="Finish")

    def gap_bounds(self, d, side, size, y=None):
        """An out-of-bounds volume (`size` = width, height, length) `d` metres along and `side`
        metres right of the road's end, its top at `y` (default 3 m below the road)."""
        px, pz = self.at(d, side)
        top = self.y - 3.0 if y is None else y
        return self.place("level/world_bounds", d, side, name=self._name("Bounds"),
                          dy=top - size[1] / 2 - self.y, scale=[r3(v) for v in size])

    # --- scenery: meshes beside the course, batched under "Scenery", nothing to collide with ---

    def block(self, d, side, size, color, y=None, yaw=0.0, mesh="box", emission=None,
              base="Block", material=None):
        """A piece of scenery (a building, a rock, a tree) `d` metres along and `side` metres right
        of the road's end: `size` is width, height and length in metres; it stands on `y`
        (default: the fields' height)."""
        px, pz = self.at(d, side)
        return self.block_at(px, pz, size, color, y, self.h + yaw, mesh, emission, base, material)

    def path(self, every=10.0):
        """Points (x, z, heading) every `every` metres along the road laid so far."""
        out = []
        for o in self.objects:
            if o.get("prefab") not in ("level/road", "level/ramp") or "scale" not in o:
                continue
            x, _, z = o["position"]
            h = o["rotation"][1]
            length = o["scale"][2]
            fx, fz = math.sin(math.radians(h)), math.cos(math.radians(h))
            n = max(1, int(length // every))
            for i in range(n):
                d = (i + 0.5) * length / n - length / 2
                out.append((x + fx * d, z + fz * d, h))
        return out

    def scatter(self, make, every=40.0, near=30.0, far=120.0, seed=1, clear=None):
        """Scenery either side of the whole course: `make(course, x, z, heading, rnd)` is called
        at points between `near` and `far` metres off the road, every `every` metres along it,
        wherever no road passes within `clear` metres (default `near`)."""
        import random
        rnd = random.Random(seed)
        road = self.path(10.0)
        clear = near if clear is None else clear
        travelled = 0.0
        last = None
        for x, z, h in road:
            if last is not None:
                travelled += math.hypot(x - last[0], z - last[1])
            last = (x, z)
            if travelled < every:
                continue
            travelled = 0.0
            for side in (-1, 1):
                off = side * rnd.uniform(near, far)
                r = math.radians(h)
                px, pz = x + math.cos(r) * off, z - math.sin(r) * off
                if all((px - rx) ** 2 + (pz - rz) ** 2 > clear * clear for rx, rz, _ in road):
                    make(self, px, pz, h, rnd)

    def block_at(self, x, z, size, color, y=None, yaw=0.0, mesh="box", emission=None,
                 base="Block", material=None):
        """block() at world x, z (`material`: one of the engine's surface materials)."""
        floor = self.ground["y"] + 0.5 if y is None else y
        renderer = {"type": "MeshRenderer", "mesh": mesh, "color": list(color)}
        if emission:
            renderer["emission"] = list(emission)
        if material:
            renderer["material"] = material
        height = size[1] / 2 if mesh in ("cylinder", "capsule") else size[1]
        o = {"name": self._name(base), "static": True,
             "position": [r3(x), r3(floor + size[1] / 2), r3(z)],
             "rotation": [0, r3(yaw), 0], "scale": [r3(size[0]), r3(height), r3(size[2])],
             "components": [renderer]}
        self.scenery_objects.append(o)
        return o

    def countdown(self, minutes, seconds):
        """Makes the level time-based: the countdown starts from minutes:seconds."""
        self.timer = (minutes, seconds)

    def bounds_under(self, length, depth=14.0, width=70.0, height=6.0):
        """Out of bounds `depth` metres under the last `length` metres of road (and beyond its
        sides), so that a fall off a high stretch ends in a respawn before the ground is reached.
        Laid along the current heading: call it after each straight stretch."""
        self.place("level/world_bounds", -length / 2, name=self._name("Bounds"),
                   dy=-depth - height / 2, scale=[r3(width), r3(height), r3(length + 20)])

    def hint(self, d, radius, **what):
        """A note for the ride pilot about the road `d` metres from the end: within `radius`
        metres, ride at `speed` m/s, hold the `boost`, or keep `side` metres right of the middle
        (see ride_pilot.py)."""
        x, z = self.at(d)
        self.pilot_hints.append({"at": [r3(x), r3(z)], "radius": r3(radius), **what})

    def platforms(self, d, count, prefab="props/falling_platform"):
        """`count` falling platforms end to end from `d` metres on (6 m each, their tops at the
        road's height); the road's end moves past them. Every platform of the course is hung back
        when the bike is respawned or repositioned (see `scene`)."""
        for i in range(count):
            name = f"Platform{len(self.falling) + 1}"
            self.place(prefab, d + 3 + 6 * i, name=name)
            self.falling.append(f"Course/{name}/Platform")
        self.x, self.z = self.at(d + 6 * count)

    # --- around it ---

    def along(self, s):
        """Where the road laid so far is `s` metres from the start: (x, z, heading, height)."""
        t = self.trail
        for (s0, x0, z0, h0, y0), (s1, x1, z1, h1, y1) in zip(t, t[1:]):
            if s <= s1 or (s1, x1, z1) == t[-1][:3]:
                f = 0.0 if s1 == s0 else max(0.0, min(1.0, (s - s0) / (s1 - s0)))
                return x0 + (x1 - x0) * f, z0 + (z1 - z0) * f, h1, y0 + (y1 - y0) * f
        return t[-1][1], t[-1][2], t[-1][3], t[-1][4]

    def _near_road(self, x, z, clearance):
        s, end = 0.0, self.length()
        while s <= end:
            px, pz, _, _ = self.along(s)
            if (px - x) ** 2 + (pz - z) ** 2 < clearance ** 2:
                return True
            s += 4.0
        return False

    def over_gap(self, s, margin=0.0):
        """Whether `s` metres along the road is over a gap (or within `margin` of one)."""
        return any(a - margin <= s <= b + margin for a, b in self.gaps)

    def length(self):
        return self.trail[-1][0]

    def box(self, name, position, scale, color, yaw=0.0, collider=False, tag=None, mesh="box",
            rotation=None, emission=None):
        """A piece of scenery (no collider unless asked) under the level's batched "Scenery"."""
        o = {"name": self._name(name), "static": True, "position": [r3(v) for v in position],
             "rotation": [r3(v) for v in (rotation or [0, yaw, 0])], "scale": [r3(v) for v in scale],
             "components": [{"type": "MeshRenderer", "mesh": mesh, "color": list(color)}]}
        if emission:
            o["components"][0]["emission"] = list(emission)
        if collider:
            o["components"].append({"type": "BoxCollider"})
        if tag:
            o["tag"] = tag
        self.scenery_objects.append(o)
        return o

    def flank(self, offset, every, height, width, depth, colors, seed=1, start=0.0, end=None,
              jitter=0.35, base=None, name="Rock", mesh="box"):
        """Rows of blocks on both sides of the whole road (canyon walls, sheds, stacks): one each
        `every` metres, `offset` metres out from the middle, sized around (width, height, depth)
        with some randomness, standing on `base` (default: the out-of-bounds ground)."""
        import random
        rnd = random.Random(seed)
        s = start
        end = self.length() if end is None else end
        while s <= end:
            x, z, h, _ = self.along(s)
            fx, fz = math.sin(math.radians(h)), math.cos(math.radians(h))
            for side in (-1, 1):
                off = offset * (1 + rnd.uniform(0, jitter)) * side
                hh = height * (1 + rnd.uniform(-jitter, jitter))
                ww = width * (1 + rnd.uniform(-jitter, jitter))
                dd = depth * (1 + rnd.uniform(-jitter, jitter))
                y0 = self.ground["y"] + 0.5 if base is None else base
                bx, bz = x + fz * off, z - fx * off
                if self._near_road(bx, bz, max(ww, dd) * 0.71 + ROAD_WIDTH):
                    continue  # it would stand on another stretch of the road
                tall = hh / 2 if mesh == "cylinder" else hh  # the cylinder is 2 m tall unscaled
                self.box(name, [bx, y0 + hh / 2, bz], [ww, tall, dd],
                         rnd.choice(colors), yaw=h + rnd.uniform(-10, 10), mesh=mesh)
            s += every * (1 + rnd.uniform(-0.2, 0.2))

    def bounds(self, centre, size, name=None):
        """An out-of-the-world volume (level/world_bounds) at `centre`, `size` metres."""
        o = {"prefab": "level/world_bounds", "position": [r3(v) for v in centre],
             "scale": [r3(v) for v in size]}
        if name:
            o["name"] = name
        self.extra_roots.append(o)
        return o


    # --- the look: sky, terrain, scenery (each optional; a course without them keeps the plain
    # sky of the rig's camera and its flat ground) ---

    def sky(self, name, horizon=None, ground=None):
        """Names the level's sky ("day", "dusk", "night", "overcast") and gives the sun and the
        ambient light the light that goes with it; the fog takes the sky's horizon colour. Given
        three colours instead (top, horizon, ground), it only tints the chase camera's sky."""
        if not isinstance(name, str):
            self.rig_overrides.append({"path": "Main Camera", "components": {"Camera": {
                "sky_top_color": list(name), "sky_horizon_color": list(horizon),
                "sky_ground_color": list(ground)}}})
            return
        light = SKY_LIGHT[name]
        self.sun = {"rotation": light["rotation"], "color": light["sun"],
                    "intensity": light["intensity"]}
        self.environment = dict(self.environment, sky=name, ambient_sky_color=light["ambient_sky"],
                                ambient_ground_color=light["ambient_ground"])

    def surface(self, road=None, ground=None):
        """Materials for the ground far below (e.g. "grass", "sand", "dirt") and, when given, for
        every road piece laid from here on (the road prefab's own is "asphalt")."""
        if ground:
            self.ground["material"] = ground
        if road:
            self.road_material = road

    def terrain(self, height=40.0, margin=350.0, cells=None, cliffs=0.35, seed=1, clear=30.0,
                material="grass", cliff_material="rock", color=None, cliff_color=None):
        """Hills round the course on the ground far below: they stay down within `clear` metres
        of the road (and climb over the next 60 m), rise to `height`, are terraced into cliffs by
        `cliffs` (0 … 1), and climb into a ridge at the edges `margin` metres out from the
        course. Call it once, after the road is laid."""
        self.terrain_spec = dict(height=height, margin=margin, cells=cells, cliffs=cliffs,
                                 seed=seed, clear=clear, material=material,
                                 cliff_material=cliff_material, color=color,
                                 cliff_color=cliff_color)

    def scenery(self, prefab, d=0.0, side=0.0, yaw=0.0, dy=0.0, name=None, **extra):
        """A scenery prefab (scenery/cone, scenery/barrier, scenery/tree …) `side` metres right
        (negative: left) of the road's centre, `d` metres from the end; it goes under the
        course's "Scenery" root, which batches it."""
        o = self._placed(prefab, d, side, name, dy, yaw, extra)
        self.scenery_objects.append(o)
        return o

    def line_scenery(self, prefab, d0, d1, every, side, yaw=0.0, both=False):
        """The same prefab every `every` metres from `d0` to `d1` (distances as for `place`),
        beside the road at `side` metres (and mirrored on the left with `both`)."""
        n = int((d1 - d0) // every) + 1
        for i in range(n):
            d = d0 + i * every
            self.scenery(prefab, d, side, yaw)
            if both:
                self.scenery(prefab, d, -side, yaw + 180)

    def _terrain_object(self):
        t = self.terrain_spec
        pts = []  # both ends of every road and ramp piece, in the order they were laid
        for o in self.objects:
            if o.get("prefab") not in ("level/road", "level/ramp"):
                continue
            (px, py, pz), heading = o["position"], math.radians(o.get("rotation", [0, 0, 0])[1])
            half = o.get("scale", [1, 1, 1])[2] / 2
            fx, fz = math.sin(heading) * half, math.cos(heading) * half
            pts += [[px - fx, py, pz - fz], [px + fx, py, pz + fz]]
        if not pts:
            pts = [[0, 0, 0], [r3(self.x), 0, r3(self.z)]]
        xs = [p[0] for p in pts]
        zs = [p[2] for p in pts]
        cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
        sx = max(xs) - min(xs) + 2 * t["margin"]
        sz = max(zs) - min(zs) + 2 * t["margin"]
        cells = t["cells"] or max(32, min(256, int(max(sx, sz) / 14)))
        base = self.ground["y"] + 0.5 + 0.05  # just above the top of the ground box
        path = [[r3(p[0] - cx), 0, r3(p[2] - cz)] for p in pts]
        terrain = {"type": "Terrain", "size": [r3(sx), r3(sz)], "cells": cells,
                   "height": t["height"], "cliffs": t["cliffs"], "seed": t["seed"],
                   "clear_width": t["clear"], "path": path, "cliffs_renderer": "Terrain/Cliffs"}
        ground = {"type": "MeshRenderer", "material": t["material"]}
        if t["color"]:
            ground["color"] = list(t["color"])
        cliff = {"type": "MeshRenderer", "material": t["cliff_material"]}
        if t["cliff_color"]:
            cliff["color"] = list(t["cliff_color"])
        return {"name": "Terrain", "static": True, "position": [r3(cx), r3(base), r3(cz)],
                "components": [ground, terrain],
                "children": [{"name": "Cliffs", "static": True, "components": [cliff]}]}

    def prop(self, name, pos, scale, mesh="box", color=(0.5, 0.5, 0.5), rotation=(0, 0, 0),
             emission=None, children=None):
        """A still mesh of the scenery at a world position (no collider: it only frames)."""
        r = {"type": "MeshRenderer", "mesh": mesh, "color": list(color)}
        if emission:
            r["emission"] = list(emission)
        o = {"name": self._name(name), "static": True,
             "position": [r3(v) for v in pos], "rotation": [r3(v) for v in rotation],
             "scale": [r3(v) for v in scale], "components": [r]}
        if children:
            o["children"] = children
        self.still_meshes.append(o)
        return o

    def row(self, length, every, side, make, both=True, y=None):
        """Calls `make(x, y, z, i)` every `every` metres along the last `length` metres of road,
        `side` metres right of it (and left too, when `both`): trees, lamps, posts."""
        n = int(length // every)
        for i in range(n):
            for s in ((side, -side) if both else (side,)):
                x, z = self.at(-length + every * (i + 0.5), s)
                make(x, self.y if y is None else y, z, i)

    # --- the scene ---

    def scene(self):
        sun = {"name": "Sun", "rotation": self.sun["rotation"], "components": [
            {"type": "Light", "light_type": "directional", "color": self.sun["color"],
             "intensity": self.sun["intensity"], "shadows": "soft", "shadow_strength": 0.7}]}
        rig_overrides = [{"path": "", "components": {"Game_Manager": {
            "all_vehicles": [f"Bikes/Bike{i}" for i in range(GARAGE_BIKES)]}}}]
        if self.timer:
            rig_overrides.append({"path": "Main Camera/HUD/Level/timer_text", "active": True})
        objects = [
            sun,
            {"name": "Environment", "components": [self.environment]},
            {"prefab": "services/progress"},
            {"prefab": "services/reward_node"},
            {"prefab": "services/reward_controller"},
            {"prefab": "level/level_rig", "overrides": rig_overrides + self.rig_overrides},
            {"prefab": "level/start_checkpoint", "position": self.start, "rotation": [0, 0, 0]},
        ]
        if self.timer:
            objects.append({"name": "Timer", "components": [
                {"type": "Timer", "minutes": self.timer[0], "seconds": self.timer[1]}]})
        objects.append({"name": "Course", "children": self.objects})
        if self.platform_paths:
            objects.append({"name": "PlatformReset", "components": [
                {"type": "reset_rigid_positions", "fall_objs": self.platform_paths}]})
        g = self.ground
        objects.append({"name": "Ground", "tag": g["tag"], "static": True,
                        # Thick enough that a bike falling from high up cannot pass through
                        # it between two physics steps; its top stays at y + 0.5.
                        "position": [r3(g.get("x", self.x / 2)),
                                     r3(g["y"] + 0.5 - g.get("thickness", 1) / 2),
                                     r3(g.get("z", self.z / 2))],
                        "scale": [g.get("size", 4000), g.get("thickness", 1), g.get("size", 4000)],
                        # Drawn after everything that stands on it (the terrain too), so
                        # its hidden pixels are not shaded.
                        "components": [{"type": "MeshRenderer", "mesh": "box", "color": g["color"],
                                        "backdrop": 2,
                                        **({"material": g["material"]} if g.get("material") else {})},
                                       {"type": "BoxCollider"}]})
        if self.terrain_spec:
            objects.append(self._terrain_object())
        if self.scenery_objects or self.still_meshes:
            objects.append({"name": "Scenery", "components": [{"type": "MeshCombiner"}],
                            "children": self.scenery_objects + self.still_meshes})
        if self.falling:
            # A platform that fell stays down until the bike goes back to a checkpoint before it.
            objects.append({"name": "PlatformReset", "components": [
                {"type": "reset_rigid_positions", "fall_objs": self.falling}]})
        objects += self.extra_roots
        objects.append({"name": "Bikes", "children": [
            {"prefab": f"bike{i}", "name": f"Bike{i}", "active": False, "position": self.start,
             "rotation": [0, 0, 0]} for i in range(GARAGE_BIKES)]})
        return {"objects": objects}

    def write(self):
        path = os.path.join(ROOT, "assets", "scenes", self.name + ".json")
        head = "".join("// " + line + "\n" for line in self.comment.strip().splitlines())
        if self.pilot_hints:
            head += "// pilot: " + json.dumps(self.pilot_hints, separators=(",", ":")) + "\n"
        with open(path, "w", encoding="utf-8") as out:
            out.write(head + compact(self.scene()) + "\n")
        print(f"{path}: road ends at ({self.x:.0f}, {self.y:.1f}, {self.z:.0f}), {self.length():.0f} m along")
