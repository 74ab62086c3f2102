"""Writes the front end's main menu scene; see ui.py."""
from ui import *


def clip(name, length, path, prop, start, end):
    return [{"type": "Animation", "play_automatically": False, "wrap_mode": "once",
             "clips": [{"name": name, "length": length, "curves": [
                 {"path": path, "property": prop, "interpolation": "smooth",
                  "keys": [{"time": 0, "value": start}, {"time": length, "value": end}]}]}]}]

M = "MenuManager"
C = "Canvas/"
L = C + "Levels"
CARD_W, CARD_H, GAP = 230, 330, 20
LEVEL_COLOURS = [[0.2, 0.62, 0.32], [0.12, 0.58, 0.58], [0.2, 0.42, 0.82], [0.45, 0.3, 0.78],
                 [0.92, 0.52, 0.12], [0.82, 0.24, 0.22], [0.55, 0.38, 0.22], [0.1, 0.45, 0.55],
                 [0.8, 0.62, 0.1]]

def hills():
    """Green hills round the showcase, rising from beyond the road's verges into the haze, so
    the meadow does not end in a hard line against the sky. Scenery only, no collider."""
    return {"name": "Hills", "static": True, "position": [0, 0.02, 40], "components": [
        {"type": "MeshRenderer", "material": "grass", "color": [0.42, 0.6, 0.3]},
        {"type": "Terrain", "size": [600, 600], "cells": 64, "height": 45, "cliffs": 0.3,
         "seed": 4, "clear_width": 22, "slope_width": 70, "path": [[0, 0, -60], [0, 0, 120]],
         "cliffs_renderer": "Hills/Cliffs"}],
        "children": [{"name": "Cliffs", "static": True, "components": [
            {"type": "MeshRenderer", "material": "rock", "color": [0.6, 0.57, 0.52]}]}]}

def ground():
    return [
        obj("Sun", [{"type": "Light", "light_type": "directional", "color": [1, 0.95, 0.86], "intensity": 1.1,
                     "shadows": "soft", "shadow_strength": 0.65}], rotation=[40, -35, 0]),
        obj("Environment", [{"type": "RenderSettings", "ambient_sky_color": [0.5, 0.56, 0.68],
                             "ambient_ground_color": [0.3, 0.28, 0.24], "fog": True, "fog_start": 60,
                             "fog_end": 260, "fog_color": [0.74, 0.83, 0.93], "sky": "day"}]),
        obj("Main Camera", [{"type": "Camera", "clear_flags": "skybox", "field_of_view": 45}, {"type": "AudioListener"}],
            tag="MainCamera", position=[-2.6, 1.6, -6.5], rotation=[6, 18, 0]),
        obj("Scenery", [], [
            obj("Grass", [{"type": "MeshRenderer", "mesh": "box", "color": [0.36, 0.56, 0.27], "material": "grass"}],
                position=[0, -0.5, 40], scale=[300, 1, 300], static=True),
            obj("Road", [{"type": "MeshRenderer", "mesh": "box", "color": [0.22, 0.22, 0.25], "material": "asphalt_plain"}],
                position=[0, 0.01, 20], scale=[8, 0.04, 120], static=True),
            obj("Ramp", [{"type": "MeshRenderer", "mesh": "wedge", "color": [0.95, 0.55, 0.12], "material": "hazard"}],
                position=[0, 0.5, 9], scale=[4, 1, 4], static=True),
            obj("RampStripe", [{"type": "MeshRenderer", "mesh": "box", "color": [0.95, 0.95, 0.9]}],
                position=[0, 0.03, 6.6], scale=[4, 0.02, 0.3], static=True),
            obj("Crate1", [{"type": "MeshRenderer", "mesh": "box", "color": [0.62, 0.44, 0.24], "material": "wood"}],
                position=[-6, 0.75, 12], scale=[1.5, 1.5, 1.5], rotation=[0, 20, 0], static=True),
            obj("Crate2", [{"type": "MeshRenderer", "mesh": "box", "color": [0.58, 0.4, 0.2], "material": "wood"}],
                position=[-6.4, 2.1, 12.3], scale=[1.2, 1.2, 1.2], rotation=[0, 50, 0], static=True),
        ]),
        hills(),
        {"prefab": "bike0", "name": "Showcase", "position": [0.3, 0.95, 0], "rotation": [0, -30, 0],
         "overrides": [{"path": "", "components": {"Rigidbody": {"is_kinematic": True},
                                                   "BikeControl": {"activeControl": False}}}]},
    ]

def menu_panel():
    col = [
        button("Play", "menu_play", (0, 60), (360, 100), GREEN, [call(M, "play")], font=44,
               extra=[{"type": "animate_btn"}]),
        button("Settings", "menu_settings", (0, -40), (360, 70), BLUE, [call(M, "setting")], font=30),
        button("MoreGames", "menu_more_games", (0, -120), (360, 70), BLUE, [call(M, "more")], font=30),
        button("QuitButton", "menu_quit", (0, -200), (360, 70), GREY, [call(M, "enable_quit")], font=30),
    ]
    title = obj("Title", [rect((60, -40), (560, 120), (0, 1), (0, 1))], [
        obj("Shadow", [rect((4, -4), (560, 120)), text_comp(76, [0, 0, 0, 0.45], "middle_left"),
                       {"type": "LocalizationText", "key": "game_title"}]),
        obj("Text", [rect((0, 0), (560, 120)), text_comp(76, GOLD, "middle_left"),
                     {"type": "LocalizationText", "key": "game_title"}]),
    ])
    host_buttons = obj("HostButtons", [rect((24, 20), (1232, 56), (0, 0), (0, 0))], [
        host_button("Privacy", "host_privacy", "YINSI", 1, "clickYS"),
        host_button("Service", "host_service", "KEFU", 3, None),
        age_button(4),
        host_button("Language", "host_language", "LANG", 2, "changeLang"),
        host_button("Reward", "host_reward", "REWARD", 0, "clickReward"),
        host_button("More", "menu_more_games", "MOREGAME", 5, "more"),
        obj("Exit", [rect((0, 0), (160, 52), (1, 0), (1, 0)), image([0.45, 0.18, 0.18, 0.92]),
                     {"type": "Button", "pressed_color": PRESSED, "on_click": [call(C + "Menu/HostButtons/Exit", "MainQuit")]},
                     {"type": "ButtonMgr", "name": "EXIT"}, {"type": "Quit"}],
            [obj("Label", [fill(), text_comp(20), {"type": "LocalizationText", "key": "host_exit"}])]),
    ])
    column = obj("Column", [rect((240, 40), (400, 400), (0, 0.5))], col)
    # Shown by the menu's controller, so that the host hears "main menu" only when it shows.
    return obj("Menu", [fill(), {"type": "menuPanel"}] + clip("menu", 0.35, "", "position", [-1300, 0, 0], [0, 0, 0]),
               [title, column, host_buttons], active=False)

def host_button(name, key, kind, slot, method):
    calls = [call(C + "Menu/HostButtons/" + name, method)] if method else []
    return obj(name, [rect((slot * 168, 0), (160, 52), (0, 0), (0, 0)), image([0.08, 0.1, 0.16, 0.85]),
                      {"type": "Button", "pressed_color": PRESSED, "on_click": calls},
                      {"type": "ButtonMgr", "name": kind}],
               [obj("Label", [fill(), text_comp(20), {"type": "LocalizationText", "key": key}])])

def age_button(slot):
    return obj("Age", [rect((slot * 168, 0), (160, 52), (0, 0), (0, 0)), image([0.08, 0.1, 0.16, 0.85]),
                       {"type": "ButtonMgr", "name": "AGE"}], [
        obj("img", [rect((0, 0), (48, 48)), image([1, 1, 1, 1], False, preserve_aspect=True)]),
        obj("Text", [fill(), text_comp(22), {"type": "LocalizationText", "key": "host_age"}]),
    ])

def switch_row(name, key, y, on_name, off_name, method):
    return obj(name, [rect((0, y), (460, 70))], [
        label("Caption", key, 28, (-120, 0), (200, 60), WHITE, "middle_left"),
        button(on_name, "settings_on", (120, 0), (180, 62), GREEN, [call(M, method, "false")], font=28),
        button(off_name, "settings_off", (120, 0), (180, 62), GREY, [call(M, method, "true")], font=28, active=False),
    ])

def settings():
    return dim("SettingBar", [panel("Panel", (560, 550), [
        switch_row("Sound", "settings_sound", 140, "SoundOn", "SoundOff", "sound"),
        switch_row("Music", "settings_music", 55, "MusicOn", "MusicOff", "music"),
        button("Quality", "settings_quality", (0, -35), (400, 64), BLUE,
               [call(C + "Graphics", "SetActive", "true")], font=28),
        button("Controls", "settings_controls", (0, -115), (400, 64), BLUE,
               [call(C + "Controls", "SetActive", "true")], font=28),
        button("Close", "common_close", (0, -205), (240, 64), GREY,
               [call(C + "SettingBar", "SetActive", "false")], font=28),
    ], title_key="settings_title")])

# The controls panel: a row per action (the order of the game's bindings table), two key cells
# and two gamepad cells each; ControlsPanel writes the cells and the status line.
ACTIONS = ["throttle", "brake", "steer_left", "steer_right", "hand_brake", "boost", "gear_up",
           "gear_down", "pause"]
CELL = [0.16, 0.2, 0.3, 1]
CELL_X = [-170, 10, 220, 400]
CELL_NAMES = ["Key1", "Key2", "Pad1", "Pad2"]
CP = C + "Controls"

def controls_row(i, action):
    y = 205 - i * 46
    cells = [button(CELL_NAMES[k], None, (CELL_X[k], 0), (176, 40), CELL,
                    [call(CP, "listen", str(i * 4 + k))], font=22) for k in range(4)]
    stripe = [image([1, 1, 1, 0.04 if i % 2 == 0 else 0.0], False)]
    return obj(action, [rect((0, y), (1060, 44))] + stripe, [
        label("Caption", "controls_" + action, 24, (-400, 0), (260, 44), WHITE, "middle_left"),
    ] + cells)

def controls():
    return dim("Controls", [panel("Panel", (1120, 690), [
        label("Action", "controls_action", 22, (-400, 250), (260, 36), SOFT, "middle_left"),
        label("Keys", "controls_keys", 22, (-80, 250), (356, 36), SOFT),
        label("Pad", "controls_pad", 22, (310, 250), (356, 36), SOFT),
    ] + [controls_row(i, a) for i, a in enumerate(ACTIONS)] + [
        obj("Status", [rect((0, -215), (1060, 40)), text_comp(22, GOLD)]),
        button("Restore", "controls_restore", (-150, -290), (300, 60), BLUE,
               [call(CP, "restore_defaults")], font=26),
        button("Close", "common_close", (150, -290), (240, 60), GREY,
               [call(CP, "SetActive", "false")], font=26),
    ], title_key="controls_title")],
        extra=[{"type": "ControlsPanel", "status_text": CP + "/Panel/Status",
                "cells": [CP + "/Panel/%s/%s" % (a, n) for a in ACTIONS for n in CELL_NAMES]}])

def graphics():
    return dim("Graphics", [panel("Panel", (560, 360), [
        obj("Dropdown", [rect((0, 30), (400, 60)), {"type": "Dropdown", "font_size": 28, "value": 1,
             "options": ["0", "1", "2", "3", "4", "5"], "box_color": [0.92, 0.94, 0.98, 1],
             "on_value_changed": [call(M, "quality_Setting")]}]),
        button("Close", "common_ok", (0, -110), (240, 64), GREEN, [call(C + "Graphics", "SetActive", "false")], font=28),
    ], title_key="settings_quality")])

def quit_dialog():
    return dim("QuitDialogue", extra=clip("quit_panel", 0.25, "Panel", "scale", [0.3, 0.3, 1], [1, 1, 1]), children=[panel("Panel", (600, 360), [
        label("Text", "quit_question", 30, (0, 20), (540, 100)),
        button("Yes", "common_yes", (-140, -110), (220, 70), RED, [call(M, "yesButton")], font=30),
        button("No", "common_no", (140, -110), (220, 70), GREEN, [call(M, "noButton")], font=30),
    ], title_key="quit_title")])

def card(n):
    x = GAP + (n - 1) * (CARD_W + GAP)
    k = n - 2
    lock_children = [
        label("Text", "level_locked", 30, (0, 40), (CARD_W, 50), [0.85, 0.88, 0.95, 1]),
    ]
    if n >= 2:
        lock_children.append(button("Unlock", "level_unlock_video", (0, -100), (CARD_W - 30, 80), [0.2, 0.48, 0.88, 1],
                                    [call(L, "UnlockOpen", str(k))], font=20))
    lock = obj("Lock", [fill(), image([0.03, 0.04, 0.08, 0.78])], lock_children)
    return obj("Level%d" % n, [
        rect((x, -10), (CARD_W, CARD_H), (0, 1), (0, 1)), image(LEVEL_COLOURS[n - 1]),
        {"type": "Button", "pressed_color": PRESSED, "on_click": [call(L, "Load_level", "Level%d" % n)]}], [
        obj("Band", [rect((0, 0), (0, 60), (0, 1), (0.5, 1), anchor_max=(1, 1)), image([0, 0, 0, 0.28], False)]),
        label("Name", "level_%d" % n, 28, (0, -30), (CARD_W, 50), WHITE, anchor=(0.5, 1)),
        obj("Number", [rect((0, -10), (CARD_W, 160)), text_comp(120, [1, 1, 1, 0.92], text=str(n))]),
        obj("Best", [rect((0, 52), (220, 32), (0.5, 0), (0.5, 0)), text_comp(22, [1, 1, 1, 0.9]),
                     {"type": "LevelBestTime", "level": "Level%d" % n}]),
        # Watch and export the level's best run, once it has one.
        obj("Replay", [rect((0, 10), (220, 40), (0.5, 0), (0.5, 0)), {"type": "LevelReplay", "level": "Level%d" % n}]),
        obj("New", [rect((-8, 8), (96, 40), (1, 0), (1, 0)), image([1, 0.86, 0.25, 1], False)],
            [label("Text", "level_new", 22, (0, 0), (96, 40), [0.3, 0.15, 0.0, 1])], active=False),
        lock,
    ])

def levels():
    content_w = GAP + 9 * (CARD_W + GAP)
    view = obj("View", [rect((0, 10), (1180, CARD_H + 20)), image([0.04, 0.05, 0.09, 0.55]), {"type": "RectMask"},
                        {"type": "ScrollRect", "content": L + "/View/Content", "vertical": False,
                         "horizontal_scrollbar": L + "/Scrollbar"}],
               [obj("Content", [rect((0, 0), (content_w, CARD_H + 20), (0, 1), (0, 1))], [card(n) for n in range(1, 10)])])
    scrollbar = obj("Scrollbar", [rect((0, -190), (1180, 22)), {"type": "Scrollbar", "size": 0.5,
              "track_color": [0.08, 0.1, 0.16, 0.9], "handle_color": [0.95, 0.55, 0.12, 1]}])
    more = obj("MoreLevels", [rect((0, -250), (700, 64)), image([0.95, 0.55, 0.12, 0.95])],
               [label("Text", "levels_more_coming", 30, (0, 0), (680, 60))], active=False)
    loading = dim("Loading", [
        label("Text", "loading", 44, (0, 40), (600, 70), GOLD),
        bar(L + "/Loading/Bar", (0, -30), (640, 24)),
        label("Tip", "loading_tip", 24, (0, -90), (900, 50), SOFT),
    ], extra=[{"type": "Load_level", "loading_slider": L + "/Loading/Bar"}], color=[0.04, 0.05, 0.09, 1])
    return obj("Levels", [fill(), image([0.06, 0.08, 0.13, 0.88]),
                          {"type": "Level_Screen", "locked_level": [L + "/View/Content/Level%d/Lock" % n for n in range(1, 10)],
                           "loadingPanel": L + "/Loading", "more_levels_text": L + "/MoreLevels",
                           "level_scrollbar": L + "/Scrollbar"},
                          {"type": "LevelsPanel", "Unlocks": [L + "/View/Content/Level%d/Lock/Unlock" % n for n in range(2, 10)]}]
               + clip("levels", 0.35, "", "position", [0, -760, 0], [0, 0, 0]), [
        obj("Header", [rect((0, 0), (0, 96), (0, 1), (0.5, 1), anchor_max=(1, 1)), image([0, 0, 0, 0.3], False)]),
        label("Title", "levels_title", 46, (0, -48), (600, 80), GOLD, anchor=(0.5, 1)),
        button("Back", "common_back", (100, -20), (160, 56), GREY, [call(M, "backToMenu")], anchor=(0, 1), pivot=(0, 1)),
        view, scrollbar, more, loading,
    ], active=False)

# Keys and the pad move a focus over whatever panel is up; Escape or B takes its way back.
BACK = [L + "/Back", C + "Controls/Panel/Close", C + "Graphics/Panel/Close", C + "SettingBar/Panel/Close",
        C + "QuitDialogue/Panel/No", C + "Menu/Column/QuitButton"]
FIRST = [L + "/View/Content/Level1", C + "QuitDialogue/Panel/No"]
ui = canvas("Canvas", [menu_panel(), levels(), settings(), graphics(), controls(), quit_dialog()],
            extra=[{"type": "FocusNavigator", "back_buttons": BACK, "first_buttons": FIRST}])
manager = obj(M, [{"type": "Menu_Manager", "menu": C + "Menu", "quitDialogue": C + "QuitDialogue",
                   "levelsDialogue": L, "settingDialogue": C + "Graphics", "settingBar": C + "SettingBar",
                   "soundOn": C + "SettingBar/Panel/Sound/SoundOn", "soundOff": C + "SettingBar/Panel/Sound/SoundOff",
                   "musicOn": C + "SettingBar/Panel/Music/MusicOn", "musicOff": C + "SettingBar/Panel/Music/MusicOff",
                   "car": "Showcase", "quality_dropdown": C + "Graphics/Panel/Dropdown",
                   "quality_option_keys": ["quality_%d" % i for i in range(6)]}])
services = [{"prefab": "services/progress"}, {"prefab": "services/reward_node"}, {"prefab": "services/reward_controller"},
            obj("Sound", [{"type": "PlaySound", "audio_listner_camera": "Main Camera", "buttonClickSound": "click",
                           "awakeAudioSources": ["Sound/Music"]}],
                [obj("Music", [{"type": "AudioSource", "clip": "music", "loop": True, "volume": 0.45, "play_on_awake": False}])])]

write(asset("scenes/Menu.json"), """
The main menu: the showcase bike at the foot of a ramp behind the main panel (Play, Settings,
More Games, Quit and the publisher's buttons for the channel), the level list with its locks
and video unlocks, the settings with the graphics quality and the controls, and the quit dialogue. Coming back
from a level opens the level list directly.
""", {"objects": ground() + services + [ui, manager]}, "menu.py")
