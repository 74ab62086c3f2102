import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from course import Course  # noqa: E402

c = Course("Level7", comment="""
Level7, "Trap Fortress": a causeway through a stone fortress over its moat, at a stormy dusk lit
by torches. One new idea: every trap in a row, each shown alone first, then two of a kind, then
all of them together. The crusher (ride under while it is up), the sliding walls (take the side
it is not on), the rolling blades, the spike plates (keep above 25 m/s and the spikes rise
behind you), the swinging trunk, and the exam: all five one after another before the keep.
Checkpoints between the sections. Timed: 1:27 on the clock. Written by tools/courses/Level7.py.
""", road_color=(0.3, 0.28, 0.27), edge_color=(0.85, 0.8, 0.7), pillar_color=(0.4, 0.38, 0.36))
STONE = (0.42, 0.4, 0.38)
DARK = (0.3, 0.29, 0.28)
TRAP_ROAD = 10.0
c.sky("dusk")
c.sun = {"rotation": [20, -120, 0], "color": [1, 0.7, 0.5], "intensity": 0.75}
c.environment.update(ambient_sky_color=[0.3, 0.28, 0.38], ambient_ground_color=[0.16, 0.15, 0.16],
                     fog_start=140, fog_end=700, fog_color=[0.34, 0.3, 0.38])
c.ground.update(color=[0.12, 0.18, 0.22], y=-12.5)


def walls(length, width=TRAP_ROAD):
    """Battlements either side of the road just laid, with a torch every 40 m."""
    for d in range(0, int(length), 20):
        for side in (-1, 1):
            off = side * (width / 2 + 3)
            c.block(-length + d + 10, off, (2.5, 20, 19), STONE, y=-12.5, base="Wall",
                    material="rock")
            c.block(-length + d + 5, off, (2.5, 2, 4), STONE, y=7.5, base="Merlon", material="rock")
            if d % 40 == 0:
                c.block(-length + d + 10, off - side * 1.5, (0.5, 0.5, 0.5), (1, 0.55, 0.15),
                        y=5, mesh="sphere", emission=(1, 0.45, 0.1), base="Torch")


def trap_road(length):
    c.straight(length, width=TRAP_ROAD)
    walls(length)


c.straight(220)  # the causeway to the gate
trap_road(140)  # the crusher, alone
c.place("props/trap_crusher", -70, name="Crusher1")
trap_road(60)
c.checkpoint(-30)
trap_road(200)  # sliding walls: one, then two
c.place("props/trap_sliding_wall", -150, name="SlidingWall1")
c.place("props/trap_sliding_wall", -70, name="SlidingWall2")
c.place("props/trap_sliding_wall", -40, name="SlidingWall3")
c.checkpoint(-8)
c.turn(40, 130)
c.straight(60)
trap_road(200)  # blades: one, then two
c.place("props/trap_blade", -160, name="Blade1")
c.place("props/trap_blade", -80, name="Blade2")
c.place("props/trap_blade", -50, name="Blade3")
c.checkpoint(-12)
trap_road(220)  # spike plates: keep the speed up
c.place("props/trap_spikes", -170, name="Spikes1")
c.place("props/trap_spikes", -90, name="Spikes2")
c.place("props/trap_spikes", -60, name="Spikes3")
c.checkpoint(-15)
c.turn(-40, 130)
c.straight(60)
trap_road(160)  # the swinging trunk
c.place("props/trap_swing_arm", -100, name="SwingArm1")
c.checkpoint(-30)
trap_road(420)  # the exam, before the keep
c.place("props/trap_crusher", -380, name="Crusher2")
c.place("props/trap_sliding_wall", -310, name="SlidingWall4")
c.place("props/trap_blade", -240, name="Blade4")
c.place("props/trap_spikes", -180, name="Spikes4")
c.place("props/trap_swing_arm", -110, name="SwingArm2")
c.straight(150)
c.finish(-60)
c.countdown(1, 27)  # a clean run takes about 70 s
c.block(40, 0, (40, 30, 30), DARK, y=-12.5, base="Keep")  # the keep beyond the finish


def tower(course, x, z, heading, rnd):
    """A round tower of the outer walls, a torch on top."""
    h = rnd.uniform(22, 40)
    r = rnd.uniform(6, 11)
    course.block_at(x, z, (r, h, r), STONE, mesh="cylinder", base="Tower", material="rock")
    course.block_at(x, z, (r + 1, 3, r + 1), DARK, y=course.ground["y"] + h, mesh="cylinder",
                    base="TowerTop")
    course.block_at(x, z, (1, 1, 1), (1, 0.55, 0.15), y=course.ground["y"] + h + 3, mesh="sphere",
                    emission=(1, 0.45, 0.1), base="Beacon")


c.scatter(tower, every=60, near=30, far=90, seed=7)
c.ground.update(x=c.x / 2, z=c.z / 2, size=4000)
c.write()
