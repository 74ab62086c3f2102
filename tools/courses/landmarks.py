"""Scenery pieces the later courses share: mountains, pines, lamps, cliffs, built from the
engine's primitive meshes on a Course's `prop` (still meshes, no colliders)."""
import math


def mountain(c, x, z, base_y, size, color=(0.42, 0.42, 0.47), cap=(0.95, 0.96, 1.0), yaw=0.0):
    """A peak: a box stood on its edge and sunk halfway, with a snow cap on its top third."""
    half = size / math.sqrt(2)
    c.prop("Mountain", (x, base_y, z), (size, size, size * 1.3), color=color, rotation=(0, yaw, 45))
    if cap:
        c.prop("Snowcap", (x, base_y + half * 0.68, z), (size * 0.32, size * 0.32, size * 0.43),
               color=cap, rotation=(0, yaw, 45))


def pine(c, x, y, z, height=9.0, snow=True):
    """A pine: a brown trunk and a dark green crown, white-tipped in snow."""
    c.prop("Trunk", (x, y + height * 0.15, z), (0.5, height * 0.15, 0.5), mesh="cylinder",
           color=(0.3, 0.2, 0.12))
    c.prop("Crown", (x, y + height * 0.55, z), (height * 0.35, height * 0.4, height * 0.35),
           mesh="capsule", color=(0.12, 0.28, 0.16))
    if snow:
        c.prop("Snowtip", (x, y + height * 0.88, z), (height * 0.18, height * 0.14, height * 0.18),
               mesh="sphere", color=(0.95, 0.96, 1.0))


def lamp(c, x, y, z, color, height=5.0):
    """A neon post: a dark pole with a glowing head."""
    c.prop("Pole", (x, y + height / 2, z), (0.25, height / 2, 0.25), mesh="cylinder",
           color=(0.08, 0.08, 0.1))
    c.prop("Neon", (x, y + height + 0.3, z), (0.7, 0.7, 0.7), mesh="sphere", color=color,
           emission=[v * 2.0 for v in color])


def tower(c, x, z, base_y, height, width, color=(0.1, 0.1, 0.14), windows=(0.9, 0.8, 0.4)):
    """A dark city block with a lit band of windows near its top."""
    c.prop("Tower", (x, base_y + height / 2, z), (width, height, width), color=color)
    c.prop("Windows", (x, base_y + height * 0.8, z), (width + 0.2, height * 0.06, width + 0.2),
           color=windows, emission=list(windows))


def cliff(c, x, z, base_y, height, width, depth, color=(0.62, 0.48, 0.32), yaw=0.0):
    """A quarry wall: a tall block of rock with a paler band of strata."""
    c.prop("Cliff", (x, base_y + height / 2, z), (width, height, depth), color=color,
           rotation=(0, yaw, 0))
    c.prop("Strata", (x, base_y + height * 0.62, z), (width + 0.4, height * 0.08, depth + 0.4),
           color=[min(1.0, v * 1.25) for v in color], rotation=(0, yaw, 0))


def road_points(c):
    """Where the road of `c` runs so far: the centre, height and heading of every piece."""
    return [(o["position"][0], o["position"][1], o["position"][2], o["rotation"][1])
            for o in c.objects if o.get("name", "")[:4] in ("Road", "Turn")]


def clear_of_road(points, x, z, room):
    return all((px - x) ** 2 + (pz - z) ** 2 > room * room for px, _, pz, _ in points)


def flank(c, every, offsets, make, room):
    """Calls `make(x, z, i)` at each offset (metres right of the road, negative left) beside
    every `every`-th road piece, wherever that spot is at least `room` from all of the road."""
    points = road_points(c)
    n = 0
    for k, (px, _, pz, h) in enumerate(points):
        if k % every:
            continue
        r = math.radians(h)
        for j, off in enumerate(offsets):
            x, z = px + math.cos(r) * off, pz - math.sin(r) * off
            if clear_of_road(points, x, z, room):
                make(x, z, n)
                n += 1
