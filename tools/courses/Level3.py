import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from course import Course  # noqa: E402

W = 10.0  # the piers are as wide as the bobbing blocks: no way round them

c = Course("Level3", comment="""
Level3, "Harbour at Dusk": concrete piers high over the dark water of a harbour at dusk, lamps
lit, container stacks and cranes on the quays. Platforms that drop under the bike bridge the
gaps between the piers (keep the speed up and they fall behind you), and bobbing blocks rise and
sink across the road (ride under one while it is up). First a short row of platforms, then a
single block, a longer row after a bend, two blocks in a row, a row and a block close together,
and the exam: platforms, a block and a gap jump, a last long row and the finish. Checkpoints
after each section; the water is out of bounds and every respawn hangs the platforms back.
Written by tools/courses/Level3.py.
""", road_color=(0.5, 0.5, 0.49), edge_color=(0.95, 0.8, 0.2), pillar_color=(0.42, 0.42, 0.44),
    pillar_depth=14.0)
c.sky("dusk")
c.sun = {"rotation": [8, 120, 0], "color": [1.0, 0.6, 0.42], "intensity": 0.85}
c.environment.update(ambient_sky_color=[0.38, 0.36, 0.52], ambient_ground_color=[0.14, 0.16, 0.22],
                     fog_start=120, fog_end=650, fog_color=[0.46, 0.4, 0.52])
c.sky((0.12, 0.14, 0.32), (0.92, 0.52, 0.42), (0.08, 0.12, 0.18))
c.surface(road="concrete")
c.ground.update(color=[0.07, 0.18, 0.26], y=-14.5)


def straight(length):
    c.straight(length, width=W)


def block(d):
    c.place("props/bobbing_block", d, name=c._name("Block"))


straight(200)  # the start pier and a first short row of platforms
c.platform_gap(width=W, count=2)
straight(140)
c.checkpoint(-50)
straight(220)  # a first bobbing block, alone on a long pier
block(-120)
c.checkpoint(-40)
c.turn(40, 150, width=W)
straight(120)
c.platform_gap(width=W, count=5)  # a longer row
straight(130)
c.checkpoint(-50)
straight(300)  # two blocks in a row
block(-230)
block(-150)
c.checkpoint(-50)
c.turn(-40, 150, width=W)  # platforms and a block together
straight(120)
c.platform_gap(width=W, count=3)
straight(200)
block(-40)
straight(60)
c.checkpoint(-40)
c.turn(30, 150, width=W)  # the exam
straight(130)
c.platform_gap(width=W, count=4)
straight(220)
block(-60)
straight(60)
c.ramp(20, 2.5, width=W)
c.gap(14)
c.ramp(30, 2.5, width=W, landing=True)
straight(140)
c.checkpoint(-50)
straight(60)
c.platform_gap(width=W, count=6)
straight(220)
c.finish(-60)

# The harbour: container stacks and warehouses on the quays, cranes beyond, lamps on the piers.
boxes = [(0.75, 0.18, 0.12), (0.12, 0.32, 0.6), (0.15, 0.45, 0.3), (0.85, 0.5, 0.12),
         (0.5, 0.5, 0.52)]
c.flank(36, 22, 22, 14, 30, boxes, seed=4, name="Stack")
c.flank(80, 90, 55, 6, 6, [(0.9, 0.72, 0.15), (0.82, 0.25, 0.15)], seed=5, jitter=0.3, name="Crane")
s = 10.0
while s < c.length():
    x, z, h, y = c.along(s)
    if not c.over_gap(s, 3.0):
        fx, fz = math.sin(math.radians(h)), math.cos(math.radians(h))
        for side in (-W / 2 - 0.3, W / 2 + 0.3):
            c.box("Lamp", [x + fz * side, y + 2.5, z - fx * side], [0.15, 5, 0.15], (0.2, 0.2, 0.22))
            c.box("Light", [x + fz * side, y + 5.1, z - fx * side], [0.5, 0.25, 0.5],
                  (1, 0.85, 0.55), emission=(1.2, 0.9, 0.5))
    s += 40.0
c.ground.update(x=c.x / 2, z=c.z / 2, size=4000)
c.write()
