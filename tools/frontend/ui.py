"""Pieces the front end's scene files are built from: rectangles, pictures, labels that show a
key of the language table, buttons with their scene calls, panels and dialogues in the game's
colours, and a writer that keeps the files readable (one component a line).

The scripts beside this one write the scenes and prefabs of the front end:

    python3 tools/frontend/boot.py       assets/scenes/health.json, splashscreen.json
    python3 tools/frontend/menu.py       assets/scenes/Menu.json
    python3 tools/frontend/store.py      assets/scenes/Store.json
    python3 tools/frontend/services.py   assets/prefabs/services/reward_controller.json, reward_node.json

Layout is on a 1280 × 720 canvas; every text comes from assets/My/lang.txt by its key.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def asset(path):
    return os.path.join(ROOT, "assets", path)


# The interface's colours (RGBA), shared with the level's dialogues: gold titles on dark navy
# panels, green for go, blue for choices, orange for spending, red for leaving.
GOLD = [1, 0.86, 0.25, 1]
WHITE = [1, 1, 1, 1]
SOFT = [0.8, 0.85, 0.9, 1]
PANEL = [0.1, 0.13, 0.2, 0.96]
HEADER = [0, 0, 0, 0.25]
DIM = [0.02, 0.03, 0.06, 0.6]
GREEN = [0.18, 0.68, 0.3, 1]
BLUE = [0.2, 0.48, 0.88, 1]
ORANGE = [0.95, 0.55, 0.12, 1]
RED = [0.82, 0.22, 0.2, 1]
GREY = [0.32, 0.36, 0.44, 1]
PRESSED = [0.75, 0.75, 0.75, 1]

# The interface's shapes (given by the style pass below): buttons and panels have rounded
# corners, a soft shadow below and a faint light outline; a panel's header strip rounds its top
# corners with the panel's.
BUTTON_STYLE = {"corner_radius": 14, "shadow_color": [0, 0, 0, 0.35], "shadow_offset": [0, 4],
                "shadow_blur": 8, "outline_color": [1, 1, 1, 0.16]}
PANEL_STYLE = {"corner_radius": 22, "shadow_color": [0, 0, 0, 0.5], "shadow_offset": [0, 8],
               "shadow_blur": 18, "outline_color": [1, 1, 1, 0.1]}
HEADER_STYLE = {"corner_radius": 22, "rounded_corners": "top"}


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    r = {"type": "UiRect", "anchor_min": list(anchor), "anchor_max": list(anchor_max or anchor)}
    if tuple(pivot) != (0.5, 0.5): r["pivot"] = list(pivot)
    r["anchored_position"] = list(pos)
    r["size_delta"] = list(size)
    return r

def fill():
    return {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]}

def image(color, raycast=True, **kw):
    c = {"type": "Image", "color": color}
    if not raycast: c["raycast_target"] = False
    c.update(kw)
    return c

def text_comp(size, color=WHITE, align="middle_center", text=""):
    return {"type": "Text", "text": text, "font_size": size, "alignment": align, "color": color,
            "raycast_target": False}

def obj(name, components=(), children=(), active=True, **kw):
    o = {"name": name}
    if not active: o["active"] = False
    o.update(kw)
    if components: o["components"] = list(components)
    if children: o["children"] = list(children)
    return o

def label(name, key, size, pos=(0, 0), box=(400, 50), color=WHITE, align="middle_center",
          anchor=(0.5, 0.5), pivot=(0.5, 0.5), active=True):
    comps = [rect(pos, box, anchor, pivot), text_comp(size, color, align)]
    if key: comps.append({"type": "LocalizationText", "key": key})
    return obj(name, comps, active=active)

def call(target, method, argument=None):
    c = {"object": target, "method": method}
    if argument is not None: c["argument"] = argument
    return c

def button(name, key, pos, size, color, calls, font=28, anchor=(0.5, 0.5), pivot=(0.5, 0.5),
           active=True, extra=(), children=(), text=None, text_color=WHITE, icon=None):
    """A styled button; with `icon` it shows that vector icon instead of a word."""
    lab = [fill(), text_comp(font, text_color, text=text or "")]
    if key: lab.append({"type": "LocalizationText", "key": key})
    look = {"icon": icon, "icon_size": 0.5} if icon else {}
    comps = [rect(pos, size, anchor, pivot), image(color, **look),
             {"type": "Button", "pressed_color": PRESSED, "on_click": list(calls)}]
    comps += list(extra)
    return obj(name, comps, [obj("Label", lab)] + list(children), active=active)

def panel(name, size, children, title_key=None, color=PANEL, pos=(0, 0), extra=(), active=True):
    kids = []
    if title_key:
        kids.append(obj("Header", [rect((0, -36), (size[0], 72), (0.5, 1)),
                                   image(HEADER, False, **HEADER_STYLE)]))
        kids.append(label("Title", title_key, 40, (0, -36), (size[0] - 40, 64), GOLD, anchor=(0.5, 1)))
    kids += list(children)
    return obj(name, [rect(pos, size), image(color)] + list(extra), kids, active=active)

def dim(name, children, extra=(), active=False, color=DIM):
    return obj(name, [fill(), image(color)] + list(extra), children, active=active)

def canvas(name, children, sort_order=0, extra=()):
    return obj(name, [{"type": "Canvas", "sort_order": sort_order, "reference_resolution": [1280, 720],
                       "match_width_or_height": 0.5}, fill()] + list(extra), children)

# ------------------------------------------------------------------ writing
def _dump(v, indent):
    pad = "  " * indent
    if isinstance(v, dict):
        if "type" in v or ("object" in v and "method" in v) or all(not isinstance(x, (dict, list)) or _small(x) for x in v.values()) and len(json.dumps(v, ensure_ascii=False)) < 96:
            return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
        items = [pad + "  " + json.dumps(k) + ": " + _dump(x, indent + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        if all(not isinstance(x, (dict, list)) for x in v):
            return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
        items = [pad + "  " + _dump(x, indent + 1) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(v, ensure_ascii=False)

def _small(x):
    return not isinstance(x, dict) and (not isinstance(x, list) or all(not isinstance(y, (dict, list)) for y in x))

# Every solid rectangle that is not a full-screen layer takes the interface's shapes (a button's
# or a panel's); translucent bands and full-screen layers stay flat.
def _has_look(c):
    # An image that already says how it is drawn (its own corners, shape or shadow) keeps it.
    return any(k in c for k in ("corner_radius", "shape", "shadow_color"))

def _styled(o):
    comps = o.get("components", [])
    types = [c.get("type") for c in comps]
    r = next((c for c in comps if c.get("type") == "UiRect"), None)
    full = r is not None and r["anchor_min"] == [0, 0] and r["anchor_max"] == [1, 1]
    for c in comps:
        colour = c.get("color", [1, 1, 1, 1])
        alpha = colour[3] if len(colour) > 3 else 1
        if c.get("type") == "Image" and r is not None and not full and alpha >= 0.5 and not _has_look(c):
            c.update(BUTTON_STYLE if "Button" in types else PANEL_STYLE)
    for child in o.get("children", []):
        _styled(child)

def write(path, comment, doc, script):
    for o in doc.get("objects", [doc]):
        _styled(o)
    comment = comment.rstrip("\n") + "\nWritten by tools/frontend/" + script + "."
    lines = "".join("// " + l + "\n" if l else "//\n" for l in comment.strip("\n").split("\n"))
    open(path, "w").write(lines + _dump(doc, 0) + "\n")

def bar(path, pos, size, fill_color=(0.95, 0.55, 0.12, 1), track=(0.05, 0.06, 0.1, 0.85)):
    # A progress bar: a slider whose fill is a child picture, with no handle.
    return obj("Bar", [rect(pos, size), image(list(track)),
                       {"type": "Slider", "interactable": False, "fill_rect": path + "/Fill",
                        "disabled_color": [1, 1, 1, 1]}],
               [obj("Fill", [fill(), image(list(fill_color), False)])])
