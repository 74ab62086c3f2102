import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from course import Course  # noqa: E402
from landmarks import cliff, flank  # noqa: E402

c = Course("Level11", comment="""
Level11, "The Quarry": a dirt haul road that steps down into an open quarry in the afternoon
sun, from the rim to 40 m below it. It teaches drops (jumps onto a road far lower than the
take-off, with long landings) and the traps: a crusher first on its own, then falling platforms
over a pit, a sliding wall and rising stakes, a spike plate that only a fast bike outruns, a
rolling saw blade and a swinging trunk. The exam: platforms over a gap straight into the biggest
drop and a last crusher before the finish. Checkpoints after every hard section; the pit's floor
is out of bounds. Written by tools/courses/Level11.py.
""", road_color=(0.5, 0.38, 0.24), edge_color=(1.0, 0.85, 0.2), pillar_color=(0.55, 0.43, 0.3),
    pillar_depth=60.0)
c.surface_tag = "dirt"
GROUND = -60.5
DIRT = (0.5, 0.38, 0.24)
RAMP = (0.85, 0.55, 0.15)


def thick(d, length=8.0):
    """A deeper slab under the road where a trap hides its stakes below the surface."""
    x, z = c.at(d)
    c.prop("Slab", (x, c.y - 1.0, z), (10, 1.6, length), color=DIRT, rotation=(0, c.h, 0))


def drop(gap, depth, landing=40.0):
    """A jump off the end of a bench onto the road `depth` metres below."""
    c.ramp(18, 2.0, color=RAMP)
    c.gap(gap)
    c.y -= depth
    c.ramp(landing, 3.0, landing=True, width=14, color=RAMP)


c.straight(180)  # the rim
c.checkpoint(-160)
c.straight(60)
drop(16, 6)  # the first drop, shown with room on every side
c.straight(120, width=10)
c.bounds_under(120, depth=12)
c.checkpoint(-110)
c.place("props/trap_crusher", -50)  # the first trap, on its own
c.straight(60)
c.checkpoint(-40)
c.turn(60, 120)
c.straight(80)
c.hint(10, 30, speed=32)  # over the platforms without a pause
c.platforms(0, 6)
c.straight(80, width=10)
c.checkpoint(-50)
c.straight(220, width=10)  # the sliding wall and the stakes
c.place("props/trap_sliding_wall", -170)
c.place("props/trap_stakes", -80)
thick(-80)
c.straight(40)
drop(22, 10, 45)  # a bigger drop
c.straight(100)
c.bounds_under(100, depth=12)
c.checkpoint(-70)
c.turn(-70, 130)
c.straight(80)
c.bumps(-70, 5, 10)
c.straight(160, width=10)  # the spike plate: outrun it
c.place("props/trap_spikes", -100)
c.hint(-100, 30, speed=34)
c.straight(60)
c.checkpoint(-40)
c.straight(220, width=10)  # the blade and the swinging trunk
c.place("props/trap_blade", -170)
c.place("props/trap_swing_arm", -70)
c.straight(60)
c.checkpoint(-40)
c.turn(45, 150)
c.straight(60)
c.hint(10, 30, speed=32)  # the exam: platforms over a gap, straight into the biggest drop
c.platforms(0, 5)
c.straight(50, width=10)
drop(24, 14, 50)
c.straight(110)
c.bounds_under(200, depth=12)
c.checkpoint(-40)
c.straight(80, width=10)
c.place("props/trap_crusher", -40)
c.turn(-30, 200)
c.straight(220)
c.finish(-60)
lowest = c.y

c.sun = {"rotation": [34, -60, 0], "color": [1.0, 0.88, 0.7], "intensity": 1.15}
c.environment.update(ambient_sky_color=[0.62, 0.58, 0.52], ambient_ground_color=[0.4, 0.3, 0.2],
                     fog_start=200, fog_end=900, fog_color=[0.86, 0.76, 0.62])
c.sky((0.36, 0.55, 0.82), (0.9, 0.8, 0.64), (0.45, 0.36, 0.26))
# The day sky by name too: its sun, clouds and a fog of its own horizon colour, so the
# haze below the road matches the sky.
c.environment["sky"] = "day"
c.surface(ground="dirt")
c.ground.update(color=[0.36, 0.3, 0.24], y=GROUND, size=4000, thickness=20)


def wall(x, z, i):
    cliff(c, x, z, GROUND + 0.5, 70 + (i * 11) % 40, 60 + (i * 17) % 50, 50 + (i * 7) % 30,
          color=[(0.62, 0.48, 0.32), (0.7, 0.56, 0.38), (0.55, 0.42, 0.3)][i % 3], yaw=(i * 23) % 90)


flank(c, 4, (-110, 120), wall, 70)
c.write()
print(f"lowest road at {lowest:.1f} m; ground top at {GROUND + 0.5} m")
