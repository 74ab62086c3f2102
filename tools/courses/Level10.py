import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from course import Course  # noqa: E402
from landmarks import flank, lamp, tower  # noqa: E402

c = Course("Level10", comment="""
Level10, "Night Run": a neon-edged track on piers 40 m above a sleeping city, at night, against
the clock. It teaches narrow beams: a wide beam first, then narrower ones, one on a bend; between
them spinning bars and bobbing blocks to time, and gap jumps. The exam is a jump onto a beam, a
long thin beam, and a spinner and a bobbing block on the last straight before the finish.
Checkpoints after each beam. A fall from the track ends in the out-of-bounds air below it.
Written by tools/courses/Level10.py.
""", road_color=(0.07, 0.07, 0.11), edge_color=(0.1, 0.95, 1.0), pillar_color=(0.12, 0.12, 0.18),
    pillar_depth=40.0)
GROUND = -40.5
BEAM = (0.16, 0.05, 0.22)  # the beams are violet, their edges magenta
NEON_PINK = (1.0, 0.2, 0.75)


PALETTE = [(0.1, 0.95, 1.0), (1.0, 0.2, 0.75), (0.6, 0.3, 1.0), (1.0, 0.85, 0.2)]
_straight = c.straight


def lit_straight(length, width=12.0, **kw):
    """Road with neon posts standing on its edges every 40 m."""
    _straight(length, width=width, **kw)
    if width >= 10:
        c.row(length, 40, width / 2 - 0.25,
              lambda x, y, z, i: lamp(c, x, y, z, PALETTE[(i + len(c.still_meshes)) % len(PALETTE)]))


c.straight = lit_straight


def beam(length, width, slow):
    """A narrow beam on piers, ridden at `slow` m/s, with quick out-of-bounds under it."""
    c.edge_color = list(NEON_PINK)
    c.hint(length / 2 - 30, length / 2 + 50, speed=slow)  # slowed from 80 m before it
    c.straight(length, width=width, color=BEAM)
    c.bounds_under(length, depth=10)
    c.edge_color = [0.1, 0.95, 1.0]


c.straight(200)  # the start straight
c.checkpoint(-180)
c.straight(160, width=10)  # the first spinner, on a straight with room to see it
c.place("props/spinning_bar", -80)
c.turn(40, 160)
c.straight(60)
beam(140, 6.0, 26)  # the first beam: wide
c.straight(80)
c.checkpoint(-50)
c.ramp(20, 2.5, color=NEON_PINK)  # a gap jump
c.gap(16)
c.ramp(40, 2.5, landing=True, color=NEON_PINK)
c.straight(60)
c.bounds_under(60, depth=10)
c.straight(180, width=10)  # two bobbing blocks
c.place("props/bobbing_block", -140)
c.place("props/bobbing_block", -60)
c.turn(-50, 150)
c.straight(60)
c.checkpoint(-40)
beam(120, 4.5, 22)  # a narrower beam, then one on a bend
c.edge_color = list(NEON_PINK)
c.hint(0, 90, speed=18)
c.turn(30, 220, width=4.5, color=BEAM)
c.edge_color = [0.1, 0.95, 1.0]
beam(60, 4.5, 22)
c.straight(100)
c.checkpoint(-60)
c.straight(220, width=10)  # spinners in a row
for d in (-180, -110, -40):
    c.place("props/spinning_bar", d)
c.turn(35, 180)
c.straight(60)
beam(150, 4.0, 22)
c.straight(80)
c.checkpoint(-50)
c.hint(10, 30, speed=30)  # (before the beam's own note, which would slow the take-off)
c.ramp(20, 2.5, color=NEON_PINK)  # the exam: a jump onto a beam
c.gap(14)
c.ramp(40, 2.5, landing=True, width=7, color=NEON_PINK)
c.hint(-15, 25, speed=24)
beam(170, 3.8, 20)
c.straight(60)
c.checkpoint(-40)
c.turn(-30, 200)
c.straight(240, width=10)  # the last straight: a spinner and a bobbing block
c.place("props/spinning_bar", -200)
c.place("props/bobbing_block", -120)
c.straight(200)
c.finish(-60)
c.countdown(3, 15)

# The edges glow.
for o in c.objects:
    if o.get("name", "").startswith("Edge"):
        o["components"][0]["emission"] = o["components"][0]["color"]

c.sun = {"rotation": [38, -40, 0], "color": [0.5, 0.55, 0.9], "intensity": 0.35}
c.environment.update(ambient_sky_color=[0.14, 0.12, 0.26], ambient_ground_color=[0.06, 0.05, 0.1],
                     fog_start=140, fog_end=700, fog_color=[0.09, 0.05, 0.16])
c.sky((0.01, 0.01, 0.06), (0.28, 0.08, 0.32), (0.02, 0.02, 0.04))
# The night sky by name too: its sun, clouds and a fog of its own horizon colour, so the
# haze below the road matches the sky.
c.environment["sky"] = "night"
c.ground.update(color=[0.05, 0.05, 0.08], y=GROUND, size=4000)

# The city below: dark blocks with lit windows.


def block(x, z, i):
    tower(c, x, z, GROUND + 0.5, 18 + (i * 13) % 30, 14 + (i * 5) % 12,
          windows=PALETTE[i % len(PALETTE)])


flank(c, 3, (-45, 50, -95, 105, -160, 170), block, 30)
c.write()
