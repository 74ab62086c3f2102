import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from course import Course  # noqa: E402

c = Course("Level6", comment="""
Level6, "Night Girders": steel girders strung between the rooftops of a city at night, the
streets far below. One new idea: narrow road, where the line and the speed matter more than the
throttle. The rooftop highway squeezes to 8 m, then a 5 m girder straight, girders that bend
left and right, a 3.5 m girder with an S-bend, and the exam: a long 3 m beam that
snakes between the towers to the finish roof. Rest on the wide roofs between, where the
checkpoints are. Not timed. Written by tools/courses/Level6.py.
""", road_color=(0.2, 0.21, 0.24), edge_color=(1, 0.75, 0.1), pillar_color=(0.3, 0.32, 0.36),
    pillar_depth=60.0)
GIRDER = (0.72, 0.28, 0.12)
c.sky("night")
c.sun = {"rotation": [35, 140, 0], "color": [0.55, 0.62, 0.85], "intensity": 0.45}
c.environment.update(ambient_sky_color=[0.16, 0.2, 0.34], ambient_ground_color=[0.1, 0.08, 0.1],
                     fog_start=120, fog_end=800, fog_color=[0.05, 0.07, 0.14])
c.ground.update(color=[0.07, 0.07, 0.09], y=-60.5)
c.surface(ground="concrete")


def roof(length):
    """A wide rooftop to rest on."""
    c.straight(length)


def girder(length, width):
    c.straight(length, width=width, color=GIRDER)


def bend(angle, radius, width):
    c.turn(angle, radius, width=width, color=GIRDER)


c.straight(200)  # the rooftop highway
c.straight(140, width=8)  # the first squeeze
c.straight(80)
c.checkpoint(-40)
girder(150, 5)  # the first girder, straight
roof(70)
c.checkpoint(-40)
bend(30, 120, 5)  # girders that bend
girder(60, 5)
bend(-45, 110, 5)
girder(40, 5)
roof(70)
c.checkpoint(-40)
girder(80, 3.5)  # narrower, with an S-bend
bend(20, 140, 3.5)
girder(40, 3.5)
bend(-20, 140, 3.5)
girder(60, 3.5)
roof(70)
c.checkpoint(-40)
girder(50, 3)  # the exam: the long snaking beam
bend(20, 150, 3)
girder(50, 3)
bend(-35, 150, 3)
girder(40, 3)
bend(15, 150, 3)
girder(60, 3)
roof(160)
c.finish(-70)
# Out of bounds just below the girders, long before the streets.
c.ground.update(x=c.x / 2, z=c.z / 2, size=4000)
c.bounds((c.x / 2, -12, c.z / 2), (4000, 1, 4000), name="BelowTheGirders")


def tower(course, x, z, heading, rnd):
    """An office tower with lit windows; some reach above the girders."""
    w = rnd.uniform(22, 40)
    top = rnd.uniform(-20, 45)
    h = top - course.ground["y"]
    yaw = heading + rnd.choice((0, 0, 10, -10))
    shade = rnd.uniform(0.08, 0.16)
    course.block_at(x, z, (w, h, w * rnd.uniform(0.8, 1.4)), (shade, shade, shade * 1.3), yaw=yaw,
                    base="Tower", material="concrete")
    for k in range(int(h // 9)):  # window bands
        y = course.ground["y"] + 6 + k * 9
        if rnd.random() < 0.7:
            course.block_at(x, z, (w + 0.2, 1.6, w * 0.5), (1, 0.85, 0.5), y=y, yaw=yaw,
                            emission=(0.9, 0.7, 0.3), base="Windows")
    if rnd.random() < 0.3:  # a red warning light on the roof
        course.block_at(x, z, (1.2, 1.2, 1.2), (1, 0.1, 0.1), y=top, mesh="sphere",
                        emission=(1, 0.1, 0.05), base="Beacon")


c.scatter(tower, every=45, near=28, far=110, seed=6)
c.write()
