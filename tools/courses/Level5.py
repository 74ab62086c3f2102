import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from course import Course  # noqa: E402

c = Course("Level5", comment="""
Level5, "Mountain Pass": a road climbing through grey rock and snowfields under a deep blue
afternoon sky, broken by ravines. One new idea: long jumps, each wider than the last, that ask
for the right speed at the lip (too slow falls short, too fast comes down hard past the
landing's middle). The boost (Shift; the reserve lasts about five seconds and takes ten to fill
again) gets the speed up sooner on the climbs. A first ravine from the start straight, a climb
to a wider one, a gravel stretch, twin ravines close together, and the widest gap of all over
the last shoulder, which wants 40 m/s. Timed: 1:54 on the clock. Checkpoints after every
ravine. Written by tools/courses/Level5.py.
""", road_color=(0.27, 0.26, 0.27), pillar_color=(0.42, 0.4, 0.38), pillar_depth=14.0)
ROCK = (0.45, 0.42, 0.4)
DIRT = (0.5, 0.4, 0.28)
SNOW = (0.93, 0.95, 0.98)
c.sky("day")
c.sun = {"rotation": [38, -40, 0], "color": [1, 0.95, 0.85], "intensity": 1.15}
c.environment.update(ambient_sky_color=[0.45, 0.55, 0.72], ambient_ground_color=[0.3, 0.28, 0.26],
                     fog_start=250, fog_end=1200, fog_color=[0.7, 0.78, 0.9])
c.ground.update(color=[0.46, 0.44, 0.41], y=-14.5)
c.surface(ground="rock")


def ravine(run, height, gap, landing, rise=0.0):
    """A take-off ramp, a gap with out-of-bounds below it, and a long, gentle landing ramp down
    the far side, wider than the road so that a jump a little off line still comes down on it
    (`rise` lifts the landing above the take-off's lip, for a jump that must carry)."""
    c.ramp(run, height)
    c.gap_bounds(gap / 2, 0, (40, 4, gap + 10), y=c.y - 10)
    c.gap(gap)
    c.y += rise
    c.ramp(landing, height + rise, width=20, landing=True)


c.straight(240)  # the start straight: the first ravine is cleared without the boost
ravine(20, 3.0, 16, 50)
c.straight(120)
c.checkpoint(-80)
c.turn(50, 120)  # a slow bend, then a climb to the second ravine: boost on the run-up
c.straight(80)
c.rise(160, 8)
c.straight(60)
ravine(22, 3.5, 24, 60)
c.straight(100)
c.checkpoint(-60)
gravel = c.mark()
c.turn(-40, 180)
c.straight(200)
c.bumps(-150, 6, 12)
c.turn(35, 200)
c.straight(100)
c.tag_since(gravel, "dirt", color=DIRT, material="dirt")
c.checkpoint(-30)
c.turn(-50, 120)  # twin ravines close together
c.straight(220)
ravine(20, 3.0, 20, 50)
c.straight(30)
c.rise(80, 4)
ravine(20, 3.0, 22, 56)
c.straight(120)
c.checkpoint(-70)
c.turn(40, 160)
c.straight(60)
c.rise(220, 6)  # up over the last shoulder to the widest gap
c.straight(40)
ravine(24, 3.5, 28, 70)
c.straight(200)
c.finish(-60)
c.countdown(1, 54)  # a clean run takes about 90 s



def peak(course, x, z, heading, rnd):
    """A rock spire off the pass, snow on the tall ones."""
    h = rnd.uniform(35, 120)
    w = rnd.uniform(18, 40)
    yaw = rnd.uniform(0, 90)
    course.block_at(x, z, (w, h, w * rnd.uniform(0.7, 1.3)), ROCK, yaw=yaw, base="Rock",
                    material="rock")
    if h > 75:
        course.block_at(x, z, (w * 0.8, 6, w * 0.8), SNOW, y=course.ground["y"] + h - 3, yaw=yaw,
                        base="Snow")


c.scatter(peak, every=45, near=65, far=170, seed=5)
c.ground.update(x=c.x / 2, z=c.z / 2, size=5000)
c.terrain(height=70, margin=400, cliffs=0.6, seed=5, clear=40, material="rock",
          color=(0.5, 0.48, 0.45))
c.write()
