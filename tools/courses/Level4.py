import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from course import Course  # noqa: E402

W = 10.0  # the traps span a 10 m road

c = Course("Level4", comment="""
Level4, "Steelworks": a steel roadway on girders through the yard of a steelworks under a hazy
overcast sky, chimneys and sheds around it and the slag yard far below out of bounds. Spinners
and the first traps: a spinning bar sweeps the road (pass while it points away), a spiked trunk
swings across under a gantry (pass when it is at the end of its swing), and two rows of stakes
shoot out of the road in turn (cross between them). Each is shown alone first, then they come in
pairs, and the exam puts all three in a row before a gap jump. Loose crates spark where they are
knocked. The level is timed: the countdown starts from 1:32. Checkpoints after each section.
Written by tools/courses/Level4.py.
""", road_color=(0.3, 0.29, 0.27), edge_color=(0.95, 0.75, 0.1), pillar_color=(0.5, 0.28, 0.16),
    pillar_depth=12.0)
c.sky("overcast")
c.sun = {"rotation": [38, 70, 0], "color": [1.0, 0.88, 0.66], "intensity": 1.0}
c.environment.update(ambient_sky_color=[0.5, 0.5, 0.5], ambient_ground_color=[0.26, 0.22, 0.18],
                     fog_start=100, fog_end=600, fog_color=[0.66, 0.62, 0.54])
c.sky((0.45, 0.48, 0.52), (0.82, 0.74, 0.58), (0.3, 0.26, 0.22))
c.surface(road="asphalt", ground="dirt")
c.ground.update(color=[0.25, 0.22, 0.2], y=-12.5)


def straight(length):
    c.straight(length, width=W)


def stakes(d):
    """Trap DT_02, its hidden stakes inside a deep steel block under the road."""
    c.place("props/trap_stakes", d)
    x, z = c.at(d + 0.75)
    c.box("StakePit", [x, c.y - 1.3, z], [W, 1.6, 6], (0.3, 0.29, 0.27), yaw=c.h)


def crates(d):
    """Loose steel crates at the road's edges, one stacked on another."""
    for along, side, up in ((0, 3.6, 0), (6, -3.6, 0), (6, -3.6, 1.2), (12, 3.6, 0), (18, -3.6, 0)):
        c.place("props/spark_emitter", d + along, side=side, dy=0.6 + up, name=c._name("Crate"))


straight(220)  # a spinning bar alone on the first straight
c.place("props/spinning_bar", -110)
c.checkpoint(-40)
c.turn(45, 140, width=W)
straight(220)  # the swinging trunk alone
c.place("props/trap_swing_arm", -110)
c.checkpoint(-40)
straight(220)  # the stakes alone
stakes(-110)
c.checkpoint(-40)
c.turn(-45, 140, width=W)
straight(280)  # a bar and a trunk
crates(-260)
c.place("props/spinning_bar", -200)
c.place("props/trap_swing_arm", -120)
c.checkpoint(-40)
c.turn(30, 160, width=W)  # the exam: stakes, trunk and bar in a row, then a jump
straight(320)
stakes(-270)
c.place("props/trap_swing_arm", -190)
c.place("props/spinning_bar", -110)
c.checkpoint(-40)
c.ramp(20, 2.5, width=W)
c.gap(16)
c.ramp(32, 2.5, width=W, landing=True)
straight(160)
crates(-140)
c.turn(-30, 160, width=W)
straight(200)
c.finish(-60)
c.countdown(1, 32)

# The yard: sheds and tanks beside the roadway, chimneys beyond.
sheds = [(0.36, 0.4, 0.46), (0.55, 0.32, 0.2), (0.42, 0.42, 0.4), (0.62, 0.56, 0.4)]
c.flank(32, 30, 22, 20, 34, sheds, seed=6, name="Shed")
c.flank(70, 60, 30, 12, 12, [(0.7, 0.68, 0.62), (0.55, 0.5, 0.45)], seed=7, name="Tank",
        mesh="cylinder")
c.flank(120, 110, 85, 7, 7, [(0.6, 0.3, 0.22), (0.75, 0.72, 0.68)], seed=8, jitter=0.25,
        name="Chimney", mesh="cylinder")
c.ground.update(x=c.x / 2, z=c.z / 2, size=4000)
c.write()
