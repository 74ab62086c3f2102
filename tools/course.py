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
                 pillar_color=(0.55, 0.55, 0.58), pillar_depth=12.0):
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
        self.start = [0.0, BIKE_HEIGHT, start_gap]
        self.sun = {"rotation": [50, 30, 0], "color": [1, 0.96, 0.88], "intensity": 1.1}
        self.environment = {"type": "RenderSettings", "ambient_sky_color": [0.5, 0.55, 0.65],
                            "ambient_ground_color": [0.28, 0.27, 0.24], "fog": True,
                            "fog_start": 150, "fog_end": 700, "fog_color": [0.72, 0.82, 0.92]}
        # The fields far below, out of bounds: centred under the course unless x, z are given.
        self.ground = {"color": [0.3, 0.5, 0.24], "y": -12.5, "tag": "WorldBounds"}
        self.timer = None
        # What the road pieces laid from now on are tagged (None: the road prefab's "street").
        self.surface = None
        self.scenery = []  # still meshes that frame the course, batched under "Scenery"
        self.pilot_hints = []  # read by tools/ride_pilot.py from the scene's head
        self.falling = []  # paths of the falling platforms' bodies
        self.trail = [(0.0, 0.0, 0.0, 0.0, 0.0)]  # (distance, x, z, heading, height) along the road
        self.scenery_objects = []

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
        if self.surface and prefab == "level/road":
            o["tag"] = self.surface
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
                    "components": [{"type": "MeshRenderer", "mesh": "box", "color": self.edge_color}]})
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
                "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": self.pillar_color}]})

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
            **({"tag": self.surface} if self.surface else {}),
            **({"overrides": colour_override(color or self.road_color)} if (color or self.road_color) else {})})
        self.x, self.z = self.at(length)
        self.y += height
        self._mark()

    def gap(self, length):
        """Nothing for `length` metres: the bike must fly."""
        self.x, self.z = self.at(length)
        self._mark()

    def dirt(self, length, width=ROAD_WIDTH, color=(0.55, 0.4, 0.26)):
        """Off-road ahead: a packed-earth track tagged "dirt", without edge lines."""
        self.pillars(length)
        o = self._piece("level/road", "Road", self.at(length / 2), self.y - 0.25,
                        [width, 0.5, length + 0.02], color=color, extra={"tag": "dirt"})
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

    def place(self, prefab, d=0.0, side=0.0, name=None, dy=0.0, yaw=0.0, **extra):
        """Any prefab (a prop, a trap, a gate) on the road `d` metres from the end."""
        px, pz = self.at(d, side)
        o = {"prefab": prefab, "position": [r3(px), r3(self.y + dy), r3(pz)],
             "rotation": [0, r3(self.h + yaw), 0]}
        if name:
            o["name"] = name
        o.update(extra)
        self.objects.append(o)
        return o

    def checkpoint(self, d, name=None):
        self.checkpoints += 1
        return self.place("level/checkpoint", d, name=name or f"Checkpoint{self.checkpoints}")

    def finish(self, d):
        return self.place("level/finish", d, name="Finish")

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
        metres, ride at `speed` m/s, hold the `boost`, or `wait` for a trap (see ride_pilot.py)."""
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

    def length(self):
        return self.trail[-1][0]

    def box(self, name, position, scale, color, yaw=0.0, collider=False, tag=None, mesh="box",
            rotation=None):
        """A piece of scenery (no collider unless asked) under the level's batched "Scenery"."""
        o = {"name": self._name(name), "static": True, "position": [r3(v) for v in position],
             "rotation": [r3(v) for v in (rotation or [0, yaw, 0])], "scale": [r3(v) for v in scale],
             "components": [{"type": "MeshRenderer", "mesh": mesh, "color": list(color)}]}
        if collider:
            o["components"].append({"type": "BoxCollider"})
        if tag:
            o["tag"] = tag
        self.scenery_objects.append(o)
        return o

    def flank(self, offset, every, height, width, depth, colors, seed=1, start=0.0, end=None,
              jitter=0.35, base=None, name="Rock"):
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
                self.box(name, [bx, y0 + hh / 2, bz], [ww, hh, dd],
                         rnd.choice(colors), yaw=h + rnd.uniform(-10, 10))
            s += every * (1 + rnd.uniform(-0.2, 0.2))

    def bounds(self, centre, size, name=None):
        """An out-of-the-world volume (level/world_bounds) at `centre`, `size` metres."""
        o = {"prefab": "level/world_bounds", "position": [r3(v) for v in centre],
             "scale": [r3(v) for v in size]}
        if name:
            o["name"] = name
        self.extra_roots.append(o)
        return o

    def sky(self, top, horizon, ground):
        """The chase camera's sky colours."""
        self.rig_overrides.append({"path": "Main Camera", "components": {"Camera": {
            "sky_top_color": list(top), "sky_horizon_color": list(horizon),
            "sky_ground_color": list(ground)}}})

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
        self.scenery.append(o)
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
        g = self.ground
        objects.append({"name": "Ground", "tag": g["tag"], "static": True,
                        # Thick enough that a bike falling from high up cannot pass through
                        # it between two physics steps; its top stays at y + 0.5.
                        "position": [r3(g.get("x", self.x / 2)),
                                     r3(g["y"] + 0.5 - g.get("thickness", 1) / 2),
                                     r3(g.get("z", self.z / 2))],
                        "scale": [g.get("size", 4000), g.get("thickness", 1), g.get("size", 4000)],
                        "components": [{"type": "MeshRenderer", "mesh": "box", "color": g["color"]},
                                       {"type": "BoxCollider"}]})
        if self.scenery_objects or self.scenery:
            objects.append({"name": "Scenery", "components": [{"type": "MeshCombiner"}],
                            "children": self.scenery_objects + self.scenery})
        if self.falling:
            # A platform that fell stays down until the bike goes back to a checkpoint before it.
            objects.append({"name": "PlatformReset", "components": [
                {"type": "reset_rigid_positions", "fall_objs": self.falling}]})
            reset = {"object": "PlatformReset", "method": "reset_position"}
            rig = objects[5]["overrides"]
            rig.append({"path": "LevelCanvas/Respawn/Panel/RespawnButton", "components": {
                "Button": {"on_click": [{"object": "Game_Manager", "method": "Revive_chance"},
                                        reset]}}})
            rig.append({"path": "LevelCanvas/Reposition/Panel/RepositionButton", "components": {
                "Button": {"on_click": [
                    {"object": "Game_Manager", "method": "Reposition_Vehicle"},
                    {"object": "Game_Manager/LevelCanvas/Reposition", "method": "SetActive",
                     "argument": "false"}, reset]}}})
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
        print(f"{path}: road ends at ({self.x:.0f}, {self.y:.1f}, {self.z:.0f})")
