"""Writes the front end's advice and splash scenes; see ui.py."""
from ui import *

services = [{"prefab": "services/progress"}, {"prefab": "services/reward_node"},
            {"prefab": "services/reward_controller"}]

health = {"objects": [
    obj("Main Camera", [{"type": "Camera", "clear_flags": "solid_color", "background_color": [0.05, 0.07, 0.12, 1]},
                        {"type": "AudioListener"}], tag="MainCamera"),
] + services + [
    canvas("Canvas", [
        obj("Backdrop", [fill(), image([0.06, 0.09, 0.16, 1])]),
        obj("Advice", [fill()], [
            label("Game", "game_title", 40, (0, -70), (800, 60), GOLD, anchor=(0.5, 1)),
            panel("Panel", (860, 420), [
                label("Text", "health_advice", 32, (0, -30), (800, 300), WHITE),
            ], title_key="health_title", pos=(0, -10)),
        ]),
    ]),
    obj("Health", [{"type": "Health", "health": "Canvas/Advice"}]),
]}
write(asset("scenes/health.json"), """
The advice screen every launch starts on: the health advice for players, shown for three
seconds on the channels that want it (at once gone on the others), then the splash.
""", health, "boot.py")

splash = {"objects": [
    obj("Sun", [{"type": "Light", "light_type": "directional", "color": [1, 0.92, 0.8], "intensity": 1.2,
                 "shadows": "soft", "shadow_strength": 0.6}], rotation=[30, -40, 0]),
    obj("Environment", [{"type": "RenderSettings", "ambient_sky_color": [0.55, 0.58, 0.72],
                         "ambient_ground_color": [0.3, 0.26, 0.22], "fog": True, "fog_start": 50,
                         "fog_end": 240, "fog_color": [0.95, 0.78, 0.6]}]),
    obj("Main Camera", [{"type": "Camera", "clear_flags": "skybox", "field_of_view": 50,
                         "sky_top_color": [0.18, 0.32, 0.7, 1], "sky_horizon_color": [0.98, 0.72, 0.45, 1]},
                        {"type": "AudioListener"}],
        tag="MainCamera", position=[15, 2.6, 0.5], rotation=[-2, -90, 0]),
    obj("Scenery", [], [
        obj("Ground", [{"type": "MeshRenderer", "mesh": "box", "color": [0.62, 0.46, 0.3]}],
            position=[0, -0.5, 30], scale=[300, 1, 300], static=True),
        obj("Ramp", [{"type": "MeshRenderer", "mesh": "wedge", "color": [0.95, 0.55, 0.12]}],
            position=[0, 0.9, -6], scale=[3.5, 1.8, 5], static=True),
        obj("Landing", [{"type": "MeshRenderer", "mesh": "wedge", "color": [0.2, 0.48, 0.88]}],
            position=[0, 0.9, 9], rotation=[0, 180, 0], scale=[3.5, 1.8, 6], static=True),
    ]),
    {"prefab": "bike5", "name": "Jumper", "position": [0, 3.2, 1.0], "rotation": [-15, 0, 0],
     "overrides": [{"path": "", "components": {"Rigidbody": {"is_kinematic": True},
                                               "BikeControl": {"activeControl": False}}},
                   {"path": "Sounds", "active": False}]},
] + services + [
    canvas("Canvas", [
        obj("Title", [rect((0, 240), (1000, 150))], [
            obj("Shadow", [rect((5, -5), (1000, 150)), text_comp(110, [0, 0, 0, 0.45]),
                           {"type": "LocalizationText", "key": "game_title"}]),
            obj("Text", [rect((0, 0), (1000, 150)), text_comp(110, GOLD),
                         {"type": "LocalizationText", "key": "game_title"}]),
        ]),
        label("Tagline", "splash_tagline", 34, (0, 150), (1000, 60), WHITE),
        obj("Loading", [rect((0, 60), (700, 80), (0.5, 0), (0.5, 0)),
                        {"type": "Load_level", "level_name": "Menu", "loading_slider": "Canvas/Loading/Bar"}], [
            label("Text", "loading", 26, (0, 20), (400, 40), WHITE),
            bar("Canvas/Loading/Bar", (0, -18), (700, 18)),
        ]),
    ]),
]}
write(asset("scenes/splashscreen.json"), """
The splash: a bike in mid-air between two ramps at sunset under the game's title, and a loading
bar that fills for a little under two seconds and then opens the main menu.
""", splash, "boot.py")
