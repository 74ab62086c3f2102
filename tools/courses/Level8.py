import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from course import Course  # noqa: E402

c = Course("Level8", comment="""
Level8, "Sunset Exam": a long coastal highway on stilts above the sands at sunset, and everything
the earlier levels taught, one after another: a gap jump, falling platforms over a gap, the
spinning bar and the bobbing block, a girder with a bend, the course activator that switches the
road on ahead, the crusher and the blade, and last the Sunset Leap, a 40 m gap after a short
run-up out of a bend: the red starter bike gets there flat out at about 44 m/s, flies high and
comes down hard, losing most of its speed; any bike from the blue one (garage bike 3) up gets
there with speed to spare and rolls out of the landing at full pace. Timed: 1:43 on the clock.
Written by tools/courses/Level8.py.
""", road_color=(0.24, 0.22, 0.23), edge_color=(1, 0.92, 0.75), pillar_color=(0.55, 0.45, 0.4),
    pillar_depth=30.0)
c.sky("dusk")
c.sun = {"rotation": [9, -70, 0], "color": [1, 0.62, 0.35], "intensity": 1.05}
c.environment.update(ambient_sky_color=[0.55, 0.42, 0.45], ambient_ground_color=[0.3, 0.22, 0.18],
                     fog_start=200, fog_end=1000, fog_color=[0.92, 0.6, 0.45])
c.ground.update(color=[0.78, 0.62, 0.42], y=-30.5)
c.surface(ground="sand")
GIRDER = (0.72, 0.28, 0.12)


def ravine(run, height, gap, landing, rise=0.0):
    """A take-off ramp, a gap with out-of-bounds below it, and a long, gentle landing ramp down
    the far side, wider than the road so that a jump a little off line still comes down on it
    (`rise` lifts the landing above the take-off's lip, for a jump that must carry)."""
    c.ramp(run, height)
    c.gap_bounds(gap / 2, 0, (40, 4, gap + 10), y=c.y - 10)
    c.gap(gap)
    c.y += rise
    c.ramp(landing, height + rise, width=20, landing=True)


c.straight(220)  # the start, and a gap jump to warm up
ravine(20, 3.0, 18, 50)
c.straight(80)
c.checkpoint(-50)
c.straight(120)  # falling platforms over a gap: keep going
for i in range(6):
    c.place("props/falling_platform", 3 + 6 * i, name=f"FallingPlatform{i + 1}")
c.gap_bounds(18, 0, (40, 4, 46), y=c.y - 9)
c.gap(36)
c.straight(200)
c.place("props/spinning_bar", -150, name="SpinningBar1")
c.place("props/bobbing_block", -70, name="BobbingBlock1", overrides=[
    {"path": "", "components": {"rotate_": {"center_val": round(c.y + 0.8, 3)}}}])
c.checkpoint(-20)
c.turn(35, 150)
c.straight(60)
c.straight(120, width=4, color=GIRDER)  # a girder with a bend
c.turn(-30, 160, width=4, color=GIRDER)
c.straight(60, width=4, color=GIRDER)
c.straight(80)
c.checkpoint(-40)
c.straight(60)  # the road ahead switches on as the bike rides through the arch
c.place("props/course_activator", -6, name="CourseActivator1")
c.gap_bounds(18, 0, (40, 4, 40), y=c.y - 9)
c.gap(30)
c.straight(160, width=10)  # the crusher and the blade
c.place("props/trap_crusher", -120, name="Crusher1")
c.place("props/trap_blade", -50, name="Blade1")
c.straight(60)
c.checkpoint(-30)
c.turn(-40, 160)  # the Sunset Leap
c.straight(260)
ravine(24, 3.5, 40, 80)
c.straight(220)
for i, d in enumerate((-180, -140, -100)):
    c.place("props/spark_emitter", d, side=(-4.5 if i % 2 else 4.5), dy=0.6,
            name=f"SparkCrate{i + 1}")
c.finish(-60)
c.countdown(1, 43)  # a clean run on the red starter bike takes about 80 s
c.ground.update(x=c.x / 2, z=c.z / 2, size=4500)
c.terrain(height=22, margin=350, cliffs=0.1, seed=8, clear=30, material="sand",
          cliff_material="sand", color=(0.85, 0.66, 0.44))
# The platforms hang back where they were when the bike is put back at a checkpoint.
c.extra_roots.append({"name": "PlatformReset", "components": [
    {"type": "reset_rigid_positions",
     "fall_objs": [f"Course/FallingPlatform{i + 1}/Platform" for i in range(6)]}]})


def palm(course, x, z, heading, rnd):
    """A palm on the sands, or a dune."""
    if rnd.random() < 0.55:
        h = rnd.uniform(7, 13)
        course.block_at(x, z, (0.7, h, 0.7), (0.45, 0.32, 0.2), mesh="cylinder", base="Palm")
        course.block_at(x, z, (6, 1.2, 6), (0.2, 0.45, 0.18), y=course.ground["y"] + 0.5 + h,
                        mesh="sphere", base="Fronds")
    else:
        w = rnd.uniform(25, 60)
        course.block_at(x, z, (w, rnd.uniform(4, 12), w * 1.5), (0.82, 0.64, 0.42), mesh="sphere",
                        y=course.ground["y"] - 2, yaw=rnd.uniform(0, 180), base="Dune")


c.scatter(palm, every=30, near=20, far=90, seed=8)
c.write()
