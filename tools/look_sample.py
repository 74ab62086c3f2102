"""Writes assets/scenes/look_sample.json: a short course that shows the look a level can have, a
sky, terrain round the course and scenery along it, built with the same course builder the levels
use (tools/course.py). Run: python3 tools/look_sample.py [day|dusk|night|overcast]."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from course import Course  # noqa: E402

sky = sys.argv[1] if len(sys.argv) > 1 else "dusk"
c = Course("look_sample", comment="""
A short course to look at rather than to ride hard: the named sky, hills and cliffs of terrain
round the course on the ground far below, and scenery along the road (arches, barriers, tyres,
cones, flags, fences, trees, pines, rocks and lamps). Written by tools/look_sample.py.
""")
c.sky(sky)
c.surface(ground="grass")
c.scenery("scenery/start_arch", 8)
c.straight(220)
c.line_scenery("scenery/barrier", -200, -20, 4.2, 7.5, both=True)
c.line_scenery("scenery/lamp", -190, -10, 45, 8.5, both=True)
c.scenery("scenery/tyres", -120, 9.5)
c.scenery("scenery/tyres", -119, 10.3)
c.scenery("scenery/tyres", -121, 10.4)
c.kicker(-100, 6, 0.6)
c.checkpoint(-30)
c.turn(40, 120)
c.straight(150)
for d in range(-140, -10, 12):
    c.scenery("scenery/cone", d, 5.2)
    c.scenery("scenery/cone", d + 6, -5.2)
c.line_scenery("scenery/flag", -150, -10, 35, -9, both=False)
c.ramp(20, 2.5)
c.gap(14)
c.ramp(30, 2.5, landing=True)
c.straight(200)
c.line_scenery("scenery/fence", -195, -10, 6, 14, both=True)
c.finish(-40)
c.scenery("scenery/finish_arch", -40)
c.terrain(height=45, margin=300, cliffs=0.5, seed=3)
# Trees and rocks out on the fields beside the road.
for i, d in enumerate(range(-900, 0, 40)):
    side = 13 + (i * 37) % 16
    c.scenery("scenery/tree" if i % 3 else "scenery/pine", d, side if i % 2 else -side, dy=-12)
    c.scenery("scenery/rock", d + 20, -side - 10 if i % 2 else side + 10, dy=-12, yaw=i * 47)
c.write()
