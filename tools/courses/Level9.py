import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from course import Course  # noqa: E402
from landmarks import flank, mountain, pine  # noqa: E402

c = Course("Level9", comment="""
Level9, "The Long Descent": a mountain road on tall piers, high over a snowy valley at dawn,
falling 120 m from the pass to the valley floor against the clock. Long fast slopes with
rollers on them, S-bends, two stretches of rutted dirt with bumps and a dirt jump, a drop jump
onto a lower road, and the exam: a long jump at the bottom of the steepest slope, then a
fast run out to the finish. Checkpoints after each jump and after the dirt. Anyone who leaves
the road falls into the out-of-bounds air under it. Written by tools/courses/Level9.py.
""", road_color=(0.2, 0.2, 0.23), edge_color=(1.0, 0.75, 0.2), pillar_color=(0.5, 0.5, 0.55),
    pillar_depth=140.0)
DIRT = (0.42, 0.33, 0.25)
GROUND = -140.5  # the valley floor, out of bounds


def dirt(on):
    c.surface_tag = "dirt" if on else None
    c.road_color = list(DIRT) if on else [0.2, 0.2, 0.23]


c.straight(220)  # the pass: a flat start
c.checkpoint(-200)
c.rise(260, -16)  # the first slope, two rollers on the way down
c.straight(80)
c.kicker(-60, 6, 0.6)
c.bounds_under(80)
c.turn(-35, 180)
c.rise(240, -14)
c.straight(60)
c.ramp(20, 2.5)  # first jump, over a gap in the road
c.gap(16)
c.ramp(30, 2.5, landing=True)
c.straight(100)
c.bounds_under(100)
c.checkpoint(-70)
c.turn(40, 160)  # S-bends down the face
c.rise(120, -9)
c.turn(-45, 140)
c.rise(120, -9)
c.turn(30, 160)
c.straight(80)
c.checkpoint(-40)
dirt(True)  # the first dirt stretch: ruts and a jump
c.straight(140)
c.bumps(-130, 6, 10)
c.rise(160, -10)
c.straight(40)
c.ramp(18, 2.2, color=DIRT)
c.gap(14)
c.ramp(28, 2.2, landing=True, color=DIRT)
c.straight(90)
c.bounds_under(90)
dirt(False)
c.checkpoint(-60)
c.turn(-30, 220)
c.rise(300, -18)  # the long slope, rollers on it
c.kicker(-220, 6, 0.6)
c.kicker(-120, 6, 0.6)
c.straight(70)
c.ramp(20, 2.5)  # the drop: the road beyond lies 6 m lower
c.gap(20)
c.y -= 6
c.ramp(40, 3.0, landing=True)
c.straight(120)
c.bounds_under(120)
c.checkpoint(-90)
c.turn(35, 200)
dirt(True)  # the second dirt stretch, bumpier
c.straight(200)
c.bumps(-190, 10, 9)
c.turn(-25, 250)
c.straight(60)
dirt(False)
c.checkpoint(-30)
c.rise(280, -22)  # the exam: the steepest slope into the long jump
c.straight(40)
c.hint(-30, 30, speed=36)
c.ramp(22, 3.0)
c.gap(22)
c.ramp(40, 3.0, landing=True)
c.straight(120)
c.bounds_under(204)
c.checkpoint(-80)
c.turn(-20, 300)
c.straight(360)  # the valley run to the finish
c.finish(-60)
c.countdown(3, 5)
lowest = c.y

c.sun = {"rotation": [9, 70, 0], "color": [1.0, 0.72, 0.52], "intensity": 1.0}
c.environment.update(ambient_sky_color=[0.55, 0.52, 0.66], ambient_ground_color=[0.62, 0.6, 0.66],
                     fog_start=220, fog_end=1100, fog_color=[0.93, 0.78, 0.72])
c.sky((0.32, 0.42, 0.7), (1.0, 0.74, 0.58), (0.9, 0.9, 0.95))
# The dusk sky by name too: its sun, clouds and a fog of its own horizon colour, so the
# haze below the road matches the sky.
c.environment["sky"] = "dusk"
c.ground.update(color=[0.92, 0.93, 0.97], y=GROUND, size=5000, thickness=20)

# Peaks on both sides of the valley, near and far, and pines on the valley floor by the piers.
def peak(x, z, i):
    mountain(c, x, z, GROUND + 0.5, 300 + (i * 97) % 300, yaw=17 * i)


flank(c, 9, (-520, 560, -900, 950), peak, 420)
flank(c, 2, (-45, 52, -90, 110), lambda x, z, i: pine(c, x, GROUND + 0.5, z, 10 + (i * 7) % 8), 25)
c.write()
print(f"lowest road at {lowest:.1f} m; ground top at {GROUND + 0.5} m")
