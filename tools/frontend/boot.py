"""Writes the front end's advice and splash scenes; see ui.py."""
from ui import *

services = [{"prefab": "services/progress"}, {"prefab": "services/reward_node"},
            {"prefab": "services/reward_controller"}]

def title(pos, size=96):
    """The game's name in gold over a soft dark copy of itself."""
    return obj("Title", [rect(pos, (1000, size + 40))], [
        obj("Shadow", [rect((4, -5), (1000, size + 40)), text_comp(size, [0, 0, 0, 0.45]),
                       {"type": "LocalizationText", "key": "game_title"}]),
        obj("Text", [rect((0, 0), (1000, size + 40)), text_comp(size, GOLD),
                     {"type": "LocalizationText", "key": "game_title"}]),
    ])


def badge(name, pos, size, color, icon):
    """A round coloured badge with a vector icon, shadowed like the buttons, placed from the
    top of its parent."""
    return obj(name, [rect(pos, (size, size), (0.5, 1)),
                      image(color, False, shape="ellipse", shadow_color=[0, 0, 0, 0.4],
                            shadow_offset=[0, 3], shadow_blur=6, outline_color=[1, 1, 1, 0.35],
                            icon=icon, icon_size=0.5)])


# The advice screen's backdrop is the dusk sky alone, seen looking a little up from the
# horizon: a gradient with clouds for nothing but the sky pass.
health = {"objects": [
    obj("Environment", [{"type": "RenderSettings", "ambient_sky_color": [0.48, 0.4, 0.5],
                         "ambient_ground_color": [0.3, 0.22, 0.2], "fog": False, "sky": "dusk"}]),
    obj("Main Camera", [{"type": "Camera", "clear_flags": "skybox", "field_of_view": 60},
                        {"type": "AudioListener"}], tag="MainCamera", rotation=[-12, 0, 0]),
] + services + [
    canvas("Canvas", [
        obj("Shade", [fill(), image([0.03, 0.04, 0.1, 0.35])]),
        obj("Advice", [fill()], [
            title((0, 250), 72),
            panel("Panel", (880, 360), [
                badge("Badge", (-386, -36), 50, GREEN, "check"),
                label("Text", "health_advice", 30, (0, -200), (800, 230), WHITE, anchor=(0.5, 1)),
            ], title_key="health_title", pos=(0, -50)),
        ]),
    ]),
    obj("Health", [{"type": "Health", "health": "Canvas/Advice"}]),
]}
write(asset("scenes/health.json"), """
The advice screen every launch starts on: the health advice for players, shown for three
seconds on the channels that want it (at once gone on the others), then the splash.
""", health, "boot.py")


def mesh(name, shape, color, position, scale, material=None, rotation=None):
    r = {"type": "MeshRenderer", "mesh": shape, "color": color}
    if material: r["material"] = material
    o = {"name": name, "components": [r], "position": position, "scale": scale, "static": True}
    if rotation: o["rotation"] = rotation
    return o


def prop(prefab, name, position, yaw=0):
    return {"prefab": prefab, "name": name, "position": position, "rotation": [0, yaw, 0]}


splash = {"objects": [
    obj("Sun", [{"type": "Light", "light_type": "directional", "color": [1, 0.78, 0.55], "intensity": 1.25,
                 "shadows": "soft", "shadow_strength": 0.6}], rotation=[24, -40, 0]),
    obj("Environment", [{"type": "RenderSettings", "ambient_sky_color": [0.55, 0.5, 0.62],
                         "ambient_ground_color": [0.32, 0.24, 0.2], "fog": True, "fog_start": 70,
                         "fog_end": 420, "fog_color": [0.93, 0.66, 0.5], "sky": "dusk"}]),
    obj("Main Camera", [{"type": "Camera", "clear_flags": "skybox", "field_of_view": 50,
                         "sky_top_color": [0.18, 0.32, 0.7, 1], "sky_horizon_color": [0.98, 0.72, 0.45, 1]},
                        {"type": "AudioListener"}],
        tag="MainCamera", position=[15, 2.6, 0.5], rotation=[-2, -90, 0]),
    obj("Scenery", [{"type": "MeshCombiner"}], [
        mesh("Ground", "box", [0.78, 0.6, 0.42], [0, -0.5, 30], [300, 1, 300], "sand"),
        mesh("Ramp", "wedge", [0.95, 0.6, 0.12], [0, 0.9, -6], [3.5, 1.8, 5], "hazard"),
        mesh("Landing", "wedge", [0.2, 0.48, 0.88], [0, 0.9, 9], [3.5, 1.8, 6], "painted_metal",
             rotation=[0, 180, 0]),
        prop("scenery/tyres", "Tyres1", [-3.2, 0, -9]),
        prop("scenery/tyres", "Tyres2", [-3.4, 0, -7.8]),
        prop("scenery/tyres", "Tyres3", [-3.3, 0.75, -8.4]),
        prop("scenery/cone", "Cone1", [2.8, 0, -2.5]),
        prop("scenery/cone", "Cone2", [2.8, 0, 1.5]),
        prop("scenery/cone", "Cone3", [2.8, 0, 5.5]),
        prop("scenery/flag", "Flag1", [-3.5, 0, 13], 90),
        prop("scenery/flag", "Flag2", [-3.5, 0, -13], 90),
        prop("scenery/barrier", "Barrier1", [-7, 0, -4.2]),
        prop("scenery/barrier", "Barrier2", [-7, 0, 0]),
        prop("scenery/barrier", "Barrier3", [-7, 0, 4.2]),
        prop("scenery/rock", "Rock1", [-30, 0, -18], 30),
        prop("scenery/rock", "Rock2", [-26, 0, 22], 75),
    ]),
    {"name": "Hills", "static": True, "position": [0, 0.02, 0], "components": [
        {"type": "MeshRenderer", "material": "sand", "color": [0.86, 0.62, 0.42]},
        {"type": "Terrain", "size": [700, 700], "cells": 64, "height": 55, "cliffs": 0.5,
         "seed": 2, "clear_width": 45, "path": [[0, 0, -80], [0, 0, 80]],
         "cliffs_renderer": "Hills/Cliffs"}],
     "children": [{"name": "Cliffs", "static": True, "components": [
         {"type": "MeshRenderer", "material": "rock", "color": [0.78, 0.48, 0.32]}]}]},
    {"prefab": "bike5", "name": "Jumper", "position": [0, 3.2, 1.0], "rotation": [-15, 0, 0],
     "overrides": [{"path": "", "components": {"Rigidbody": {"is_kinematic": True},
                                               "BikeControl": {"activeControl": False}}},
                   {"path": "Sounds", "active": False}]},
] + services + [
    canvas("Canvas", [
        title((0, 240), 110),
        obj("Tagline", [rect((0, 140), (640, 54)), image([0.05, 0.06, 0.12, 0.5], False, corner_radius=27)], [
            label("Text", "splash_tagline", 30, (0, 0), (620, 54), WHITE),
        ]),
        obj("Loading", [rect((0, 64), (720, 90), (0.5, 0), (0.5, 0)),
                        {"type": "Load_level", "level_name": "Menu", "loading_slider": "Canvas/Loading/Bar"}], [
            label("Text", "loading", 26, (0, 24), (400, 40), WHITE),
            obj("Bar", [rect((0, -16), (720, 22)),
                        image([0.05, 0.06, 0.1, 0.75], corner_radius=11, shadow_color=[0, 0, 0, 0.35],
                              shadow_offset=[0, 3], shadow_blur=6, outline_color=[1, 1, 1, 0.2],
                              outline_width=1.5),
                        {"type": "Slider", "interactable": False, "fill_rect": "Canvas/Loading/Bar/Fill",
                         "disabled_color": [1, 1, 1, 1]}],
                [obj("Fill", [fill(), image([1, 0.62, 0.14, 1], False, corner_radius=11)])]),
        ]),
    ]),
]}
write(asset("scenes/splashscreen.json"), """
The splash: a bike in mid-air between two ramps in the desert at sunset, tyres, cones and
barriers round it and hills behind, under the game's title, and a loading bar that fills for a
little under two seconds and then opens the main menu.
""", splash, "boot.py")
