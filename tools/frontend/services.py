"""Writes the front end's reward controller and receiver prefabs; see ui.py."""
from ui import *

def reward_canvas(name, resolution, dialog_size):
    base = "RewardController/" + name + "/RewardPanel/FreeReward"
    w, h = dialog_size
    free = obj("FreeReward", [rect((0, 0), dialog_size), image(PANEL),
                              {"type": "RewardPanel", "panelState": 6, "delayTime": 3.0}], [
        obj("Header", [rect((0, -36), (w, 72), (0.5, 1)), image(HEADER, False)]),
        label("Title", "reward_free_title", 40, (0, -36), (w - 120, 64), GOLD, anchor=(0.5, 1)),
        obj("Coins", [rect((0, 60), (150, 150)), image([1, 0.78, 0.15, 1], False, shape="ellipse")], [
            obj("Inner", [rect((0, 0), (110, 110)), image([1, 0.88, 0.4, 1], False, shape="ellipse")]),
            obj("Mark", [fill(), text_comp(64, [0.7, 0.45, 0.05, 1], text="$")]),
        ]),
        label("Text", "reward_free_text", 28, (0, -55), (w - 60, 70), WHITE),
        button("Get", "reward_get", (-150, -h / 2 + 60), (260, 76), GREEN,
               [call(base, "OnGetRewardBtnClick")], font=28,
               extra=[{"type": "ButtonScaleAnimator"}, {"type": "ButtonScaleEff"}]),
        button("Double", "reward_double", (150, -h / 2 + 60), (260, 76), ORANGE,
               [call(base, "OnDoubleRewardBtnClick")], font=28),
        button("CloseBtn", None, (-8, -8), (56, 56), [0.6, 0.15, 0.15, 1], [call(base, "OnCloseBtnClick")],
               anchor=(1, 1), pivot=(1, 1), font=30, text="X"),
    ], active=False)
    container = obj("RewardPanel", [fill(), image([0.02, 0.03, 0.06, 0.72])], [free], active=False)
    return obj(name, [{"type": "Canvas", "sort_order": 25000, "reference_resolution": list(resolution),
                       "match_width_or_height": 0.5}, fill(),
                      {"type": "RewardCanvas", "rewardPanels": [base]}], [container])

controller = obj("RewardController", [{"type": "RewardController", "isPortrait": False}], [
    reward_canvas("RewardCanvas_Portrait", (720, 1280), (640, 560)),
    reward_canvas("RewardCanvas_Landscape", (1280, 720), (720, 500)),
])
write(asset("prefabs/services/reward_controller.json"), """
The publisher's reward controller with its two canvases and the free-reward dialog (screen 6,
5000 cash for a video) that the level-complete panel asks for. Every scene that can be started
on its own places one; the first made in a run lives on and later ones remove themselves. The
game runs in landscape, so the landscape canvas is the one shown.
""", controller, "services.py")

N = "RewardNode"
erase = obj("EraseDialogue", [{"type": "Canvas", "sort_order": 29000, "reference_resolution": [1280, 720],
                               "match_width_or_height": 0.5}, fill(), image([0.02, 0.03, 0.06, 0.75])], [
    panel("Panel", (700, 400), [
        label("Text", "erase_question", 26, (0, 20), (620, 150), WHITE),
        button("Erase", "erase_confirm", (-160, -130), (280, 76), RED, [call(N, "confirm_erase")], font=28),
        button("Cancel", "common_cancel", (160, -130), (280, 76), GREY, [call(N, "cancel_erase")], font=28),
    ], title_key="erase_title"),
], active=False)
node = obj(N, [{"type": "RewardNode", "eraseDialogue": N + "/EraseDialogue"}], [erase])
write(asset("prefabs/services/reward_node.json"), """
The object the host sends "RewardSuccess" to by name. Every scene places one; the first made
in a run lives on across scene loads and later ones remove themselves. Its dialogue asks before
the Delete key erases the saved progress and settings.
""", node, "services.py")
