import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from course import Course  # noqa: E402

c = Course("Level2", comment="""
Level2, "Canyon Bends": a road cut along the ledges of a dusty desert canyon in the late
afternoon, the dry wash far below out of bounds. Tarmac and packed dirt in turn, banked bends
with kerbs on the outside: first a wide banked left on tarmac, then dirt S-bends, a pair of tight
tarmac hairpins, and the exam, a dirt chicane into a drop and a jump, then a last run of bends
to the finish. The level is timed: the countdown starts from 1:45. Checkpoints after each
section. Written by tools/courses/Level2.py.
""", road_color=(0.2, 0.19, 0.2), pillar_color=(0.62, 0.42, 0.28), pillar_depth=30.0)
c.sky("dusk")
c.sun = {"rotation": [16, -60, 0], "color": [1.0, 0.78, 0.52], "intensity": 1.25}
c.environment.update(ambient_sky_color=[0.62, 0.5, 0.42], ambient_ground_color=[0.4, 0.28, 0.18],
                     fog_start=180, fog_end=900, fog_color=[0.86, 0.66, 0.48])
c.sky((0.32, 0.45, 0.7), (0.95, 0.72, 0.5), (0.5, 0.34, 0.22))
c.surface(road="asphalt", ground="sand")
c.ground.update(color=[0.72, 0.52, 0.34], y=-30.5)

c.straight(220)  # the start straight: a first banked bend at the end of it
c.banked_turn(-45, 140, bank=7)
c.straight(120)
c.checkpoint(-60)
c.dirt(120)  # onto the dirt: S-bends
c.banked_turn(50, 100, bank=8, dirt=True)
c.dirt(60)
c.banked_turn(-50, 100, bank=8, dirt=True)
c.dirt(140)
c.checkpoint(-40)
c.straight(100)  # the hairpins, on tarmac
c.banked_turn(90, 70, bank=10)
c.straight(90)
c.kicker(-60, 6, 0.5)
c.banked_turn(-90, 70, bank=10)
c.straight(140)
c.checkpoint(-50)
c.dirt(80)  # the exam: a dirt chicane, a drop and a jump
c.banked_turn(-35, 90, bank=8, dirt=True)
c.banked_turn(35, 90, bank=8, dirt=True)
c.dirt(60)
c.rise(60, -6)
c.straight(100)
c.ramp(20, 2.5)
c.gap(14)
c.ramp(30, 2.5, landing=True)
c.straight(80)
c.checkpoint(-40)
c.banked_turn(60, 110, bank=8)  # the last bends
c.straight(60)
c.banked_turn(-60, 110, bank=8)
c.straight(260)
c.finish(-60)
c.countdown(1, 45)

# The canyon: walls of sandstone on both sides, mesas beyond, the wash below.
rock = [(0.72, 0.42, 0.26), (0.66, 0.36, 0.22), (0.8, 0.52, 0.32), (0.6, 0.38, 0.27)]
c.flank(34, 26, 55, 30, 30, rock, seed=2)
c.flank(90, 70, 95, 60, 60, rock, seed=3, jitter=0.5, name="Mesa")
c.ground.update(x=c.x / 2, z=c.z / 2, size=4000)
c.write()
