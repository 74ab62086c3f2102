import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from course import Course  # noqa: E402

c = Course("Level1", comment="""
Level1, "First Ramps": a tarmac road on pillars high above the fields. A small kicker on the
start straight, a long right bend, a gap jump onto a long landing ramp, a left bend, a row of
bumps and three rollers, then the exam: a longer gap after a bend, and the finish straight.
Checkpoints after the kicker, after the first gap and after the rollers. Off the road the
fields below are out of bounds. A clear summer day: meadows and copses far below, green hills
beyond. Written by tools/courses/Level1.py.
""", pillar_material="concrete", edge_material="painted_metal")
# Everything this file adds for the look (sky, materials, terrain, arches, trees) is scenery
# without a collider, so the recorded rides of this level stay exact.
c.sky("day")
c.surface(ground="grass")
c.ground.update(color=[0.34, 0.52, 0.25])
c.scenery("scenery/start_arch", 18)
c.straight(300)  # the start straight, a small kicker on it
c.kicker(-180, 6, 0.5)
c.checkpoint(-40)
c.turn(30, 150)
c.straight(160)
c.ramp(20, 2.5)  # the gap jump
c.gap(14)
c.ramp(30, 2.5, landing=True)
c.straight(120)
c.checkpoint(-90)
c.turn(-30, 150)
c.straight(60)
c.bumps(0, 8, 9)  # on the next stretch
c.straight(80)
c.straight(240)  # three rollers in a row
for d in (-200, -150, -100):
    c.kicker(d, 6, 0.5)
c.checkpoint(-40)
c.turn(25, 300)
c.straight(200)
c.ramp(22, 3.0)  # the long jump
c.gap(20)
c.ramp(36, 3.0, landing=True)
c.straight(150)
c.turn(-25, 300)
c.straight(300)
c.finish(-60)
c.scenery("scenery/finish_arch", -60)
c.ground.update(x=0, z=700, size=3000)
# 96 cells (about 30 m each) rather than the builder's finest: the hills read the same from the
# road and the software renderer draws a third of the triangles.
c.terrain(height=50, margin=320, cells=96, cliffs=0.3, seed=1, clear=34, material="grass",
          color=(0.42, 0.6, 0.3), cliff_color=(0.55, 0.52, 0.48))

LEAVES = [(0.2, 0.42, 0.16), (0.26, 0.48, 0.18), (0.18, 0.36, 0.14), (0.34, 0.5, 0.2)]


def tree(course, x, z, heading, rnd):
    """A broadleaf or a fir on the fields below the road, or a small copse of them. Built of
    plain meshes rather than the scenery tree, whose trunk is solid."""
    for _ in range(rnd.choice((1, 1, 2, 3))):
        tx, tz = x + rnd.uniform(-6, 6), z + rnd.uniform(-6, 6)
        h = rnd.uniform(6, 10)
        course.block_at(tx, tz, (0.5, h * 0.55, 0.5), (0.38, 0.27, 0.17), mesh="cylinder",
                        base="Trunk", material="bark")
        top = course.ground["y"] + 0.5 + h * 0.45
        if rnd.random() < 0.35:
            course.block_at(tx, tz, (h * 0.42, h * 0.7, h * 0.42), (0.16, 0.34, 0.17), y=top,
                            mesh="capsule", base="Fir", material="foliage")
        else:
            w = h * rnd.uniform(0.45, 0.6)
            course.block_at(tx, tz, (w, w * 0.85, w), rnd.choice(LEAVES), y=top, mesh="sphere",
                            base="Crown", material="foliage")


c.scatter(tree, every=22, near=14, far=32, seed=11, clear=13)
c.write()
