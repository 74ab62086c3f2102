import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from course import Course  # noqa: E402

c = Course("Level1", comment="""
Level1, "First Ramps": a tarmac road on pillars high above the fields. A small kicker on the
start straight, a long right bend, a gap jump onto a long landing ramp, a left bend, a row of
bumps and three rollers, then the exam: a longer gap after a bend, and the finish straight.
Checkpoints after the kicker, after the first gap and after the rollers. Off the road the
fields below are out of bounds. Written by tools/courses/Level1.py.
""")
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
c.ground.update(x=0, z=700, size=3000)
c.write()
