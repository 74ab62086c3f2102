"""Writes the front end's garage scene; see ui.py."""
from ui import *

S = "StoreManager"
PRICES = {"yellowCar_price": 1500, "greenCar_price": 3000, "blueCar_price": 6000,
          "hammerGrey_price": 9000, "hammerGreen_price": 12000, "goldenCar_price": 16000,
          "whiteCar_price": 21000, "RedCarNew_price": 27000, "BlueCarNew_price": 35000}
SPACING = 4.0

def bike(i):
    return {"prefab": "bike%d" % i, "name": "Bike%d" % i,
            "position": [SPACING * i, 0.95, 0], "rotation": [0, 115, 0],
            "overrides": [
                {"path": "", "components": {"Rigidbody": {"is_kinematic": True},
                                            "BikeControl": {"activeControl": False}}},
                {"path": "Sounds", "active": False}]}

def plinth(i):
    return obj("Plinth%d" % i, [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.2, 0.22, 0.27], "material": "metal"}],
               position=[SPACING * i, 0.05, 0], scale=[3.2, 0.1, 3.2], static=True)

def bay(i):
    """Between two bikes: a steel pillar against the back wall and a painted line on the floor,
    so the garage reads as a row of bays rather than an empty hall."""
    x = SPACING * (i - 0.5)
    return obj("Bay%d" % i, [], [
        obj("Pillar", [{"type": "MeshRenderer", "mesh": "box", "color": [0.42, 0.45, 0.5], "material": "metal"}],
            position=[x, 4, 5.7], scale=[0.45, 8.2, 0.45], static=True),
        obj("Line", [{"type": "MeshRenderer", "mesh": "box", "color": [0.85, 0.85, 0.8]}],
            position=[x, 0.005, 1], scale=[0.12, 0.01, 9], static=True),
    ], static=True)

def lamp(i):
    return obj("Lamp%d" % i, [{"type": "Light", "light_type": "point", "color": [1, 0.93, 0.8],
                               "intensity": 1.6, "range": 7}], position=[SPACING * i, 3.6, -1.2])

def rating(name, key, y, field):
    return obj(name, [rect((-430, y), (420, 40))], [
        label("Caption", key, 24, (-130, 0), (160, 40), SOFT, "middle_right"),
        obj("Bar", [rect((90, 0), (250, 20)), image([0.05, 0.06, 0.1, 1]),
                    {"type": "Slider", "interactable": False, "fill_rect": "Canvas/Bottom/%s/Bar/Fill" % name,
                     "disabled_color": [1, 1, 1, 1]}],
            [obj("Fill", [fill(), image([0.3, 0.82, 0.42, 1], False)])]),
    ])

world = [
    obj("Sun", [{"type": "Light", "light_type": "directional", "color": [1, 0.96, 0.9], "intensity": 0.7,
                 "shadows": "soft", "shadow_strength": 0.6}], rotation=[55, -20, 0]),
    obj("Environment", [{"type": "RenderSettings", "ambient_sky_color": [0.42, 0.44, 0.52],
                         "ambient_ground_color": [0.2, 0.2, 0.22]}]),
    obj("Main Camera", [{"type": "Camera", "clear_flags": "solid_color", "background_color": [0.09, 0.1, 0.14, 1],
                         "field_of_view": 50},
                        {"type": "AudioListener"},
                        {"type": "SmoothCamera2D", "dampTime": 0.35, "x": 0.5, "y": 0.56, "z": 5.6}],
        tag="MainCamera", position=[0, 1.9, -6.2], rotation=[10, 0, 0]),
    obj("Garage", [{"type": "MeshCombiner"}], [
        obj("Floor", [{"type": "MeshRenderer", "mesh": "box", "color": [0.16, 0.17, 0.2], "material": "concrete"}, {"type": "BoxCollider"}],
            position=[18, -0.1, 2], scale=[60, 0.2, 16], static=True),
        obj("BackWall", [{"type": "MeshRenderer", "mesh": "box", "color": [0.26, 0.29, 0.36], "material": "painted_metal"}],
            position=[18, 4, 6], scale=[60, 8.2, 0.3], static=True),
        obj("Stripe", [{"type": "MeshRenderer", "mesh": "box", "color": [0.95, 0.55, 0.12], "emission": [0.4, 0.2, 0.02]}],
            position=[18, 2.2, 5.8], scale=[60, 0.12, 0.1], static=True),
        obj("Kerb", [{"type": "MeshRenderer", "mesh": "box", "color": [0.95, 0.75, 0.1], "material": "hazard"}],
            position=[18, 0.3, 5.8], scale=[60, 0.6, 0.12], static=True),
    ] + [plinth(i) for i in range(10)] + [bay(i) for i in range(11)] + [lamp(i) for i in range(10)]),
    obj("Bikes", [], [bike(i) for i in range(10)]),
    {"prefab": "services/progress"},
    {"prefab": "services/reward_node"},
    {"prefab": "services/reward_controller"},
    obj("Sound", [{"type": "PlaySound", "audio_listner_camera": "Main Camera", "buttonClickSound": "click",
                   "awakeAudioSources": ["Sound/Music"]}],
        [obj("Music", [{"type": "AudioSource", "clip": "music", "loop": True, "volume": 0.45, "play_on_awake": False}])]),
]

C = "Canvas/"
top = obj("TopBar", [rect((0, 0), (0, 84), (0, 1), (0.5, 1), anchor_max=(1, 1)), image([0.03, 0.04, 0.07, 0.78])], [
    button("Back", "common_back", (100, -14), (150, 56), GREY, [call(S, "back")], anchor=(0, 1), pivot=(0, 1)),
    button("BackLevel", "store_back_level", (266, -14), (230, 56), BLUE, [call(S, "Start_levels")],
           anchor=(0, 1), pivot=(0, 1), active=False, font=24),
    label("Title", "store_title", 42, (0, -42), (400, 64), GOLD, anchor=(0.5, 1)),
    obj("CashBox", [rect((-96, -14), (280, 56), (1, 1), (1, 1)), image([0.1, 0.13, 0.2, 1])], [
        label("Caption", "cash", 24, (16, 0), (100, 56), SOFT, "middle_left", anchor=(0, 0.5), pivot=(0, 0.5)),
        obj("Cash", [rect((-16, 0), (170, 56), (1, 0.5), (1, 0.5)), text_comp(30, GOLD, "middle_right", "0")]),
    ]),
    # The cash for a video shows only where the host offers rewarded videos.
    button("AddCash", None, (-24, -14), (60, 56), GREEN, [call(S, "add_cash")], anchor=(1, 1), pivot=(1, 1),
           font=40, text="+", extra=[{"type": "ButtonMgr", "name": "REWARD"}],
           children=[label("VideoCash", "store_video_cash", 18, (0, -6), (420, 26), SOFT, "middle_right",
                           anchor=(1, 0), pivot=(1, 1))]),
    obj("LoadingText2", [rect((-24, -100), (300, 26), (1, 1), (1, 1)), text_comp(20, GOLD, "middle_right")]),
])

browse = [
    button("Previous", None, (40, 40), (96, 140), [0.2, 0.48, 0.88, 0.9], [call(S, "previous_button")],
           anchor=(0, 0.5), pivot=(0, 0.5), font=64, active=False,
           icon="arrow_left"),
    button("Next", None, (-40, 40), (96, 140), [0.2, 0.48, 0.88, 0.9], [call(S, "next_button")],
           anchor=(1, 0.5), pivot=(1, 0.5), font=64,
           icon="arrow_right"),
]

bottom = obj("Bottom", [rect((0, 20), (1220, 170), (0.5, 0), (0.5, 0)), image(PANEL)], [
    rating("Speed", "store_speed", 45, "speed_slider"),
    rating("Brake", "store_brake", 0, "brake_slider"),
    rating("Torque", "store_torque", -45, "engine_torque"),
    obj("PriceBadge", [rect((140, 0), (260, 110)), image([0.22, 0.16, 0.05, 1])], [
        label("Caption", "store_price", 22, (0, 30), (240, 30), SOFT),
        obj("Price", [rect((0, -14), (240, 56)), text_comp(44, GOLD, "middle_center", "")]),
    ]),
    button("Buy", "store_buy", (440, 0), (280, 100), ORANGE, [call(S, "purchase_car")], font=38),
    button("Start", "store_start", (440, 0), (280, 100), GREEN, [call(S, "Start_level")], font=38,
           extra=[{"type": "animate_btn"}],
           children=[obj("Owned", [rect((0, 8), (160, 34), (0.5, 1), (0.5, 0)), image([0.1, 0.4, 0.18, 1], False)],
                         [label("Text", "store_owned", 22, (0, 0), (160, 34))])]),
])

def dialog(name, title, text_key, buttons, extra_children=()):
    return dim(name, [panel("Panel", (660, 420), [
        label("Text", text_key, 26, (0, 30), (580, 140), WHITE),
    ] + list(extra_children) + buttons, title_key=title)])

not_enough = dialog("NotEnough", "store_not_enough_title", "store_not_enough_text", [
    button("Watch", "common_watch_video", (-150, -140), (260, 72), BLUE,
           [call(C + "Rewarded", "SetActive", "true"), call(S, "close_notEnough_cashPanel")], font=26),
    button("Close", "common_close", (150, -140), (260, 72), GREY, [call(S, "close_notEnough_cashPanel")], font=26),
])
rewarded = dialog("Rewarded", "store_rewarded_title", "store_rewarded_text", [
    button("Watch", "common_watch_video", (-150, -140), (260, 72), GREEN,
           [call(S, "watch_rewardedVideo_forcash"), call(S, "rewarded_video_forcash")], font=26),
    button("Close", "common_close", (150, -140), (260, 72), GREY, [call(S, "close_rewarded_dialogue")], font=26),
], [obj("LoadingText1", [rect((0, -50), (580, 40)), text_comp(28, GOLD)])])

loading = dim("Loading", [
    label("Text", "loading", 44, (0, 40), (600, 70), GOLD),
    bar(C + "Loading/Bar", (0, -30), (640, 24)),
    label("Tip", "loading_tip", 24, (0, -90), (900, 50), SOFT),
], extra=[{"type": "Load_level", "loading_slider": C + "Loading/Bar"}], color=[0.04, 0.05, 0.09, 1])

# Keys and the pad move a focus over the buttons; the garage itself answers Escape and B.
ui = canvas("Canvas", [top] + browse + [bottom, not_enough, rewarded, loading],
            extra=[{"type": "FocusNavigator", "first_buttons": [C + "Bottom/Start", C + "Bottom/Buy"]}])

manager = obj(S, [dict({"type": "Store_Manager",
    "all_vehicles": ["Bikes/Bike%d" % i for i in range(10)],
    "next": C + "Next", "previous": C + "Previous",
    "buy": C + "Bottom/Buy", "start": C + "Bottom/Start",
    "rewarded_dialogue": C + "Rewarded", "notEnough_cashPanel": C + "NotEnough",
    "loading_panel": C + "Loading", "total_cash": C + "TopBar/CashBox/Cash",
    "vehicle_price": C + "Bottom/PriceBadge/Price", "sc2D": "Main Camera",
    "speed_slider": C + "Bottom/Speed/Bar", "brake_slider": C + "Bottom/Brake/Bar",
    "engine_torque": C + "Bottom/Torque/Bar",
    "loading_text_1": C + "Rewarded/Panel/LoadingText1", "loading_text_2": C + "TopBar/LoadingText2",
    "backLevel": C + "TopBar/BackLevel"}, **PRICES)])

write(asset("scenes/Store.json"), """
The garage: the ten bikes stand in a row on their plinths and the camera glides from one to the
next. The top bar has the way back to the menu (and, when the garage was opened from a level,
back to that level), the cash and a video for more; the bottom panel rates the shown bike and
buys or starts it. Prices rise with the ratings; bike 0 is free.
""", {"objects": world + [ui, manager]}, "store.py")
