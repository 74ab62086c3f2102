import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from course import Course  # noqa: E402
from landmarks import cliff, flank, mountain  # noqa: E402

c = Course("Level12", comment="""
Level12, "The Final Gauntlet": the longest ride of the game, every idea of it at once, on a steel
and dirt track over a red canyon at sunset. Rollers and a gap jump, spinning bars and bobbing
blocks, a narrow beam, rutted dirt with a drop, falling platforms, the crusher, the sliding wall
and the saw blade; then the climb: out of a slow bend, up a steep slope and over a 40 m gap that
only a strong bike clears (garage bike 9 clears it comfortably; the cheapest bike falls short).
The last third is the exam: spikes, stakes and the swinging trunk, a jump onto a beam, platforms
into a drop, and the finish. A checkpoint after every section; falls end in the canyon's
out-of-bounds air. Written by tools/courses/Level12.py.
""", road_color=(0.2, 0.19, 0.21), edge_color=(1.0, 0.55, 0.15), pillar_color=(0.35, 0.3, 0.3),
    pillar_depth=70.0)
GROUND = -70.5
DIRT = (0.55, 0.32, 0.2)
RAMP = (0.95, 0.4, 0.1)
BEAM = (0.35, 0.35, 0.4)


def dirt(on):
    c.surface_tag = "dirt" if on else None
    c.road_color = list(DIRT) if on else [0.2, 0.19, 0.21]


def bob(d):
    c.place("props/bobbing_block", d, overrides=[
        {"path": "", "components": {"rotate_": {"center_val": round(c.y + 0.8, 3)}}}])


def beam(length, width, slow):
    c.hint(length / 2 - 30, length / 2 + 50, speed=slow)  # slowed from 80 m before it
    c.straight(length, width=width, color=BEAM)
    c.bounds_under(length, depth=10)


def thick(d, length=8.0):
    x, z = c.at(d)
    c.prop("Slab", (x, c.y - 1.0, z), (10, 1.6, length), color=(0.2, 0.19, 0.21), rotation=(0, c.h, 0))


c.straight(200)  # the start: two rollers
c.kicker(-140, 6, 0.6)
c.kicker(-80, 6, 0.6)
c.checkpoint(-190)
c.ramp(20, 2.5, color=RAMP)  # a gap jump
c.gap(16)
c.ramp(40, 2.5, landing=True, color=RAMP)
c.straight(60)
c.bounds_under(136)
c.turn(35, 160)
c.straight(220, width=10)  # spinners and bobbing blocks
c.place("props/spinning_bar", -180)
bob(-110)
c.place("props/spinning_bar", -40)
c.checkpoint(-200)
c.straight(40)
c.checkpoint(-20)
beam(130, 4.5, 22)  # a beam
c.straight(60)
c.turn(-40, 160)
dirt(True)  # dirt, bumps and a drop
c.straight(120)
c.bumps(-110, 6, 10)
c.ramp(18, 2.0, color=DIRT)
c.gap(18)
c.y -= 8
c.ramp(40, 3.0, landing=True, width=14, color=DIRT)
c.straight(80)
c.bounds_under(80)
dirt(False)
c.checkpoint(-60)
c.straight(40)
c.hint(10, 30, speed=32)  # falling platforms
c.platforms(0, 6)
c.straight(60, width=10)
c.checkpoint(-40)
c.straight(260, width=10)  # the crusher, the sliding wall and the blade
c.place("props/trap_crusher", -220)
c.place("props/trap_sliding_wall", -140)
c.place("props/trap_blade", -60)
c.straight(40)
c.checkpoint(-20)
c.turn(40, 160)  # the climb: from a slow bend, up a steep slope to a long gap
c.straight(60)
c.hint(-30, 30, speed=15)
c.rise(170, 16)
c.hint(-85, 95, speed=70, boost=True)
c.ramp(22, 3.5, color=RAMP)
c.gap(40)
c.ramp(50, 4.0, landing=True, width=14, color=RAMP)
c.straight(120)
c.bounds_under(232)
c.checkpoint(-90)
c.turn(-45, 180)
c.straight(80)  # room to straighten up after the bend before the first trap
c.straight(200, width=10)  # the exam: spikes, stakes and the trunk
c.place("props/trap_spikes", -170)
c.hint(-170, 60, speed=26, side=1.5)
c.place("props/trap_stakes", -100)
thick(-100)
c.place("props/trap_swing_arm", -30)
c.straight(200)  # a run-up long enough to reach the beam jump's take-off speed
c.checkpoint(-190)
c.hint(10, 30, speed=30)  # (before the beam's own note, which would slow the take-off)
c.ramp(20, 2.5, color=RAMP)  # a jump onto a beam
c.gap(14)
c.ramp(40, 2.5, landing=True, width=7, color=RAMP)
c.hint(-15, 25, speed=24)
beam(150, 4.0, 21)
c.straight(60)
c.checkpoint(-40)
c.turn(40, 160)
c.straight(50)
c.hint(10, 30, speed=32)  # platforms into the last drop
c.platforms(0, 5)
c.straight(40, width=10)
c.ramp(18, 2.0, color=RAMP)
c.gap(22)
c.y -= 10
c.ramp(45, 3.0, landing=True, width=14, color=RAMP)
c.straight(100)
c.bounds_under(100)
c.checkpoint(-70)
c.turn(-25, 250)
c.straight(260)
c.finish(-60)
lowest = c.y

c.sun = {"rotation": [12, -110, 0], "color": [1.0, 0.6, 0.35], "intensity": 1.05}
c.environment.update(ambient_sky_color=[0.6, 0.42, 0.42], ambient_ground_color=[0.4, 0.22, 0.16],
                     fog_start=220, fog_end=1000, fog_color=[0.9, 0.55, 0.4])
c.sky((0.25, 0.2, 0.45), (1.0, 0.55, 0.32), (0.5, 0.25, 0.18))
c.ground.update(color=[0.62, 0.3, 0.18], y=GROUND, size=5000, thickness=20)
# The dusk sky by name (its sun disc, clouds and a fog of its own horizon colour) over the
# sand of the badlands far below. Scenery only.
c.environment["sky"] = "dusk"
c.surface(ground="sand")


def mesa(x, z, i):
    cliff(c, x, z, GROUND + 0.5, 80 + (i * 13) % 60, 70 + (i * 17) % 60, 60 + (i * 11) % 40,
          color=[(0.7, 0.33, 0.2), (0.62, 0.28, 0.18), (0.78, 0.42, 0.25)][i % 3], yaw=(i * 29) % 90)


flank(c, 5, (-130, 140), mesa, 80)
flank(c, 15, (-600, 650), lambda x, z, i: mountain(c, x, z, GROUND + 0.5, 420 + (i * 53) % 200,
                                                   color=(0.55, 0.27, 0.2), cap=None, yaw=i * 13),
      420)
c.write()
print(f"lowest road at {lowest:.1f} m; ground top at {GROUND + 0.5} m")
