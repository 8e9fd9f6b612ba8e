#!/usr/bin/env python3
"""Writes the map scenes, their style scenes and their manifest under content/scenes/maps.

Every sub-level of the level table gets a map (floor, walls, player start, monsters with their patrols, portal or
boss, level objects) and the style scene its table row names, which dresses the same layout. The layouts below are
the design; the script only expands them, and refuses a layout whose points stand in a wall or cannot reach the
exit on a coarse grid (the game's own content check then proves it on the real navigation mesh).

Run from the repository root:  python3 tools/gen_maps.py [--out DIR]
(--out writes elsewhere, so a test can compare a fresh run with what is committed.)
"""

import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "scenes", "maps")
CONFIG = os.path.join(ROOT, "content", "config", "c_base.json")

# Layer numbers, as game/level/GameLayers.h names them.
LAYER_GROUND, LAYER_OBSTACLE, LAYER_PLAYER, LAYER_MONSTER, LAYER_TRIGGER, LAYER_DECORATION = 8, 9, 10, 11, 12, 13
LAYER_NAMES = {8: "Ground", 9: "Obstacle", 10: "Player", 11: "Monster", 12: "Trigger", 13: "Decoration"}

HALF_X, HALF_Z = 10.0, 15.0  # the playable area: 20 x 30 units
WALL_H = 2.0
BORDER = 0.5
AGENT_RADIUS = 0.4
CLEARANCE = 0.75  # how far a placed point keeps from any wall face

STYLE_SUFFIX = {1: "a", 2: "b", 3: "c", 4: "d"}

# Palettes per style: ground, wall, accent, light colour, light intensity, decoration parts.
STYLES = {
    1: {"name": "forest", "ground": "#5b7f3a", "wall": "#6b4f2e", "accent": "#3f6d2a", "light": "#fff4d6",
        "intensity": 1.0, "decor": "tree"},
    2: {"name": "desert", "ground": "#d9b870", "wall": "#b0814a", "accent": "#e7c98a", "light": "#ffe2a8",
        "intensity": 1.2, "decor": "cactus"},
    3: {"name": "snow", "ground": "#e8eef2", "wall": "#8ea3b5", "accent": "#b9d4e6", "light": "#dbe9ff",
        "intensity": 0.9, "decor": "pine"},
    4: {"name": "night", "ground": "#3b3346", "wall": "#24202c", "accent": "#7a2e3b", "light": "#8f86c9",
        "intensity": 0.6, "decor": "lamp"},
}


def wall_row(z, gaps, thick=0.5):
    """A wall across the map at z with openings (x0, x1); returns wall boxes (cx, cz, sx, sz)."""
    out = []
    x = -HALF_X
    for g0, g1 in sorted(gaps) + [(HALF_X, HALF_X)]:
        if g0 - x > 0.01:
            out.append(((x + g0) / 2, z, g0 - x, thick))
        x = g1
    return out


def wall_col(x, z0, z1, thick=0.5):
    return [(x, (z0 + z1) / 2, thick, z1 - z0)]


# Monster patrol patterns, expanded around the monster's place:
#   ("sweep", dx, dz[, (hf, hh)]) walk to place + (dx, dz) and back, pausing at each end (facing hf at the far
#                            end, hh at home, before turning back)
#   ("loop", w, h)           walk a w x h rectangle
#   ("watch", a0, a1)        stand and turn between two headings, holding each
#   ("sentry", angle, wait)  face a heading and stand
#   ("route", [(x, z)...])   walk the listed points in order and start again
# No patrol has the start in sight before the player can move: control opens some 0.9 s into a map, later behind a
# boss's two-second introduction, and patrols that walked past the start struck as it opened. The walks in the
# start rows keep far enough north of it that the edge of their sight, the assassin's body added, falls short of
# it, and those that would face it while turning about turn through north.
NORTH_E_W = (0.0, 360.0)  # walks east first: faces north at its east end, then at its west end
NORTH_W_E = (360.0, 0.0)  # walks west first

MAPS = {
    # Chapter 1: a forest path, an abandoned camp, the bandit gate.
    "map_1_1": {
        "walls": wall_row(-6, [(4, 10)]) + wall_row(1.5, [(-10, -4)]) + wall_row(8, [(3.5, 10)]),
        "start": (-7, -12.5), "portal": (7, 12.5),
        "monsters": [(1, (0, -9), ("sweep", 6, 0)), (2, (-1, -2.5), ("watch", 90, 270)),
                     (3, (2, 4.5), ("sweep", -7, 0))],
        "chests": [(1, (-8.5, -1)), (2, (-8.5, 12.5))],
        "pickups": [(0, 0.2, (8.5, -9))],
    },
    "map_1_2": {
        "walls": wall_row(-7, [(-2, 2)]) + wall_row(7, [(-2, 2)]) + wall_col(-4, -4, 4) + wall_col(4, -4, 4),
        "start": (0, -12.5), "portal": (0, 12.5),
        "monsters": [(1, (-7, -10), ("sweep", 0, 2)), (2, (7, -10), ("watch", 270, 360)),
                     (3, (-7, 3), ("route", [(-7, -4), (-7, 4)])), (4, (7, 10), ("sentry", 200, 3))],
        "shrines": [(0, 0)],
        "chests": [(1, (8.5, 0))],
        "pickups": [(1, 0.1, (-8.5, 0))],
    },
    "map_1_3": {
        "walls": wall_row(-8, [(-1.5, 1.5)]) + [(-5, 0, 1.2, 1.2), (5, 0, 1.2, 1.2), (-5, 6, 1.2, 1.2),
                                                (5, 6, 1.2, 1.2)],
        "start": (0, -14.2), "portal": None,
        "monsters": [(1, (-6, -9.5), ("sweep", 4, 0, NORTH_E_W)), (2, (6, -9.5), ("sweep", -4, 0, NORTH_W_E)),
                     (3, (-7, 3), ("watch", 45, 135)), (4, (7, 3), ("watch", 225, 315)),
                     (99, (0, 10), ("loop", 4, 2))],
        "runaway": [(0.6, (-7, 12)), (0.3, (7, 12))],
        "chests": [(1, (0, -4))],
        "pickups": [(0, 0.3, (-8.5, -5)), (0, 0.3, (8.5, -5))],
    },
    # Chapter 2: the desert market, the ruined well, the sun temple, the altar.
    "map_2_1": {
        "walls": wall_row(-5, [(-10, -6), (0, 2)]) + wall_row(4, [(-2, 0), (6, 10)]) + [(-5, 9, 3, 1), (3, 10, 3, 1)],
        "start": (-8, -13), "portal": (8, 13),
        "monsters": [(1, (3, -9), ("sweep", -8, 0)), (2, (-6, -1), ("watch", 60, 150)),
                     (3, (4, 0), ("sweep", 0, -3)), (4, (8, 7), ("watch", 180, 300)),
                     (5, (-3, 12), ("sweep", 6, 0))],
        "pads": [((8, -12), (8, -2))],
        "chests": [(1, (-8.5, 1)), (2, (0, 7))],
        "pickups": [(1, 0.15, (-8.5, 12.5))],
    },
    "map_2_2": {
        "walls": [(0, 0, 4, 4)] + wall_row(-8, [(-7, -4), (4, 7)]) + wall_row(8, [(-1.5, 1.5)]),
        "start": (0, -14.2), "portal": (0, 13),
        "monsters": [(1, (-6, -9), ("sweep", 10, 0)), (2, (-6, -3), ("route", [(-6, 4), (-6, -3)])),
                     (3, (6, -3), ("route", [(6, 4), (6, -3)])), (4, (0, 5), ("watch", 0, 180)),
                     (5, (6, 11), ("sweep", -10, 0))],
        "shrines": [(0, -5)],
        "pads": [((-8.5, -12.5), (-8.5, -5.5))],
        "chests": [(1, (-8.5, 12.5))],
        "pickups": [(0, 0.2, (8.5, 0))],
    },
    "map_2_3": {
        "walls": wall_row(-6, [(-1, 1)]) + wall_row(0, [(-10, -7), (7, 10)]) + wall_row(6, [(-1, 1)]) +
        wall_col(-3, 6.25, 11) + wall_col(3, 6.25, 11),
        "start": (0, -13), "portal": (0, 12.5),
        "monsters": [(1, (-6, -9), ("sweep", 12, 0)), (2, (-6, -3), ("watch", 0, 90)),
                     (3, (6, -3), ("watch", 270, 360)), (4, (-7, 3), ("sweep", 14, 0)),
                     (5, (-7, 10), ("sentry", 90, 2)), (6, (7, 10), ("sentry", 270, 2))],
        "dynwalls": [(0, 3, 3, 0.5)],
        "chests": [(1, (-8.5, -1.5)), (2, (8.5, 13))],
    },
    "map_2_4": {
        "walls": wall_row(-7, [(-2, 2)]) + [(-6, -1, 2, 2), (6, -1, 2, 2), (-3, 7, 1, 1), (3, 7, 1, 1)],
        "start": (0, -14.2), "portal": None,
        "monsters": [(1, (-6, -8.5), ("sweep", 5, 0, NORTH_E_W)), (2, (6, -8.5), ("watch", 270, 360)),
                     (3, (-7, 3), ("route", [(-3, 3), (-3, -4), (-7, -4)])),
                     (4, (7, 3), ("route", [(3, 3), (3, -4), (7, -4)])), (5, (0, 2), ("watch", 0, 180)),
                     (99, (0, 11), ("loop", 6, 2))],
        "runaway": [(0.66, (-8, 12)), (0.33, (8, 12))],
        "pads": [((-8.5, -12.5), (-8.5, -3))],
        "chests": [(1, (8.5, -4))],
    },
    # Chapter 3: the snow outpost, the frozen fortress, the iron barracks, the general's hall.
    "map_3_1": {
        "walls": wall_row(-8, [(5, 10)]) + wall_row(-2, [(-10, -5)]) + wall_row(4, [(2, 5)]) + wall_row(10, [(-5, -2)]),
        "start": (-8, -13), "portal": (-7, 13),
        "monsters": [(1, (1, -11), ("sweep", -8, 0)), (2, (-2, -5), ("sweep", 9, 0)), (3, (-8, 1), ("watch", 45, 135)),
                     (4, (6, 1), ("sentry", 270, 3)), (5, (-4, 7), ("sweep", 10, 0)), (6, (6, 12.5), ("watch", 180, 270))],
        "pads": [((8.5, -5), (8.5, 1.5))],
        "dynwalls": [(7.5, 4, 5, 0.5)],
        "chests": [(1, (-8.5, -11)), (2, (8.5, 7))],
        "pickups": [(0, 0.2, (-8.5, 7))],
    },
    "map_3_2": {
        "walls": wall_row(-9, [(-1.5, 1.5)]) + wall_col(-4, -8.75, -2) + wall_col(-4, 2, 9) + wall_col(4, -8.75, -2) +
        wall_col(4, 2, 9) +
        wall_row(9, [(-10, -7), (7, 10)]),
        "start": (0, -14.2), "portal": (0, 13),
        "monsters": [(1, (-7, -6), ("route", [(-7, 6), (-7, -6)])), (2, (7, -6), ("route", [(7, 6), (7, -6)])),
                     (3, (0, 6), ("watch", 0, 180)), (4, (0, -4), ("sentry", 0, 4)),
                     (5, (-6, 12), ("sweep", 12, 0)), (6, (-7, -10), ("sweep", 4, 0, NORTH_E_W))],
        "shrines": [(0, 1)],
        "pads": [((2.5, -12.5), (2.5, -7))],
        "chests": [(1, (-8.5, 1))],
    },
    "map_3_3": {
        "walls": wall_row(-8, [(-10, -7), (-1, 1), (7, 10)]) + wall_row(-1, [(-4, 4)]) + wall_row(6, [(-10, -7), (7, 10)]) +
        [(-4, 2.5, 1, 1), (4, 2.5, 1, 1)],
        "start": (0, -14.2), "portal": (0, 12.5),
        "monsters": [(1, (-5, -9), ("sweep", 10, 0)), (2, (-6, -4.5), ("watch", 0, 90)), (3, (6, -4.5), ("watch", 270, 360)),
                     (4, (0, -4.5), ("sentry", 180, 3)), (5, (-7, 3), ("route", [(7, 3), (-7, 3)])),
                     (6, (0, 9), ("sweep", 6, 0)), (7, (-6, 10), ("watch", 90, 180))],
        "dynwalls": [(0, 6, 3, 0.5)],
        "pads": [((-8.5, -12.5), (-8.5, -4.5))],
        "chests": [(1, (8.5, -12.5)), (2, (8.5, 12.5))],
        "pickups": [(1, 0.2, (-8.5, 1))],
    },
    "map_3_4": {
        "walls": wall_row(-8, [(-1.5, 1.5)]) + [(-6, -3, 1.5, 1.5), (6, -3, 1.5, 1.5), (-6, 4, 1.5, 1.5), (6, 4, 1.5, 1.5),
                                                (0, 1, 2, 0.5)],
        "start": (0, -14.2), "portal": None,
        "monsters": [(1, (-6, -9.5), ("sweep", 4, 0, NORTH_E_W)), (2, (6, -9.5), ("sweep", -4, 0, NORTH_W_E)), (3, (-3, -5), ("watch", 0, 90)),
                     (4, (3, -5), ("watch", 270, 360)), (5, (-8, 8), ("sentry", 90, 3)), (6, (8, 8), ("sentry", 270, 3)),
                     (99, (0, 10), ("loop", 6, 3))],
        "runaway": [(0.75, (-8, 13)), (0.5, (8, 13)), (0.25, (0, 5))],
        "dynwalls": [(-3, 1, 2, 0.5), (3, 1, 2, 0.5)],
        "chests": [(1, (-8.5, -5))],
        "pickups": [(0, 0.3, (8.5, -5))],
    },
    # Chapter 4: the dark outskirts, the blood-moon street, the misty bell tower, the shadow gallery, the throne.
    "map_4_1": {
        "walls": wall_row(-9, [(-8, -5)]) + wall_row(-4, [(5, 8)]) + wall_row(1, [(-8, -5)]) + wall_row(6, [(5, 8)]) +
        wall_row(11, [(-2, 2)]),
        "start": (7, -13), "portal": (0, 13),
        "monsters": [(1, (4, -6.5), ("sweep", -10, 0)), (2, (-8, -6.5), ("watch", 0, 90)),
                     (3, (-5, -1.5), ("sweep", 10, 0)), (4, (8, -1.5), ("sentry", 270, 3)),
                     (5, (5, 3.5), ("sweep", -10, 0)), (6, (-8, 8.5), ("sweep", 12, 0)), (7, (8, 13), ("watch", 180, 270))],
        "pads": [((-8.5, -12.5), (-6.5, -6.5))],
        "chests": [(1, (-8.5, 3.5)), (2, (-8.5, 13))],
        "pickups": [(0, 0.2, (8.5, 8.5))],
    },
    "map_4_2": {
        "walls": wall_col(-3, -12, 12) + wall_col(3, -12, 12) + [(-7.5, -3, 5, 0.5), (7.5, 3, 5, 0.5)],
        "start": (0, -13.5), "portal": (0, 13.5),
        "monsters": [(1, (0, -8), ("route", [(0, 8), (0, -8)])), (2, (-6.5, -7), ("watch", 0, 90)),
                     (3, (6.5, -7), ("sweep", 0, 6)), (4, (-6.5, 6), ("sweep", 0, -4)), (5, (6.5, 9), ("watch", 180, 270)),
                     (6, (0, 4), ("watch", 90, 270)), (7, (-6.5, 12), ("sentry", 90, 3))],
        "shrines": [(-6.5, 0)],
        "pads": [((8.5, -12.5), (8.5, 6))],
        "dynwalls": [(0, 0, 5.5, 0.5)],
        "chests": [(1, (8.5, -1))],
        "pickups": [(1, 0.2, (-8.5, -12.5))],
    },
    "map_4_3": {
        "walls": [(0, 0, 6, 6)] + wall_row(-8, [(-10, -7), (7, 10)]) + wall_row(8, [(-10, -7), (7, 10)]) +
        [(-6, 0, 1, 4), (6, 0, 1, 4)],
        "start": (0, -14.2), "portal": (0, 13),
        "monsters": [(1, (-4, -9), ("sweep", 8, 0)), (2, (-8.5, -4), ("route", [(-8.5, 4), (-8.5, -4)])),
                     (3, (8.5, -4), ("route", [(8.5, 4), (8.5, -4)])), (4, (-4, -5), ("watch", 0, 90)),
                     (5, (4, 5), ("watch", 180, 270)), (6, (-4, 5), ("sentry", 90, 3)),
                     (7, (4, -5), ("sentry", 270, 3)), (8, (-4, 11), ("sweep", 8, 0))],
        "pads": [((-3, -12.5), (-3, -6))],
        "dynwalls": [(-8.5, 8, 3, 0.5)],
        "chests": [(1, (8.5, -12.5)), (2, (-8.5, 12.5))],
        "pickups": [(0, 0.25, (0, -5.5))],
    },
    "map_4_4": {
        "walls": wall_row(-10, [(6, 10)]) + wall_row(-5, [(-10, -6)]) + wall_row(0, [(6, 10)]) + wall_row(5, [(-10, -6)]) +
        wall_row(10, [(6, 10)]),
        "start": (-8, -13), "portal": (-8, 12.5),
        "monsters": [(1, (0, -12.5), ("sweep", 6, 0)), (2, (-4, -7.5), ("sweep", 10, 0)), (3, (8, -7.5), ("watch", 270, 360)),
                     (4, (4, -2.5), ("sweep", -10, 0)), (5, (-8, -2.5), ("watch", 0, 90)),
                     (6, (-4, 2.5), ("sweep", 10, 0)), (7, (4, 7.5), ("sweep", -10, 0)), (8, (8, 12.5), ("watch", 180, 270))],
        "shrines": [(-8, 7.5)],
        "pads": [((8.5, -3.5), (8.5, 3))],
        "chests": [(1, (8.5, 7.5))],
        "pickups": [(1, 0.25, (-8.5, -7.5))],
    },
    "map_4_5": {
        "walls": wall_row(-9, [(-1.5, 1.5)]) + [(-5, -5, 1.5, 1.5), (5, -5, 1.5, 1.5), (-5, 1, 1.5, 1.5), (5, 1, 1.5, 1.5),
                                                (-5, 7, 1.5, 1.5), (5, 7, 1.5, 1.5)],
        "start": (0, -14.2), "portal": None,
        "monsters": [(1, (-6, -10), ("sweep", 4, 0, NORTH_E_W)), (2, (6, -10), ("sweep", -4, 0, NORTH_W_E)),
                     (3, (-8, -2), ("route", [(-8, 4), (-8, -2)])), (4, (8, -2), ("route", [(8, 4), (8, -2)])),
                     (5, (-2, -3), ("watch", 0, 90)), (6, (2, -3), ("watch", 270, 360)),
                     (7, (-8, 10), ("sentry", 90, 3)), (8, (8, 10), ("sentry", 270, 3)), (99, (0, 11), ("loop", 4, 2))],
        "runaway": [(0.8, (-8.5, 13)), (0.6, (8.5, 13)), (0.4, (0, 4)), (0.2, (0, 13))],
        "dynwalls": [(0, 1, 3, 0.5)],
        "chests": [(1, (0, 13.5))],
        "pickups": [(0, 0.3, (-8.5, -6)), (0, 0.3, (8.5, -6))],
    },
}


def dumps(value, indent=0):
    """JSON with one key per line but short arrays of numbers kept on one line, so maps read and diff well."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad}  {json.dumps(k, ensure_ascii=False)}: {dumps(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [pad + "  " + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value, ensure_ascii=False)


def load_template_keys():
    """Template keys the content lists; a model is placed only when its template exists, so maps always load."""
    keys = set()
    for folder, _, files in os.walk(os.path.join(ROOT, "content")):
        if "manifest.json" in files:
            with open(os.path.join(folder, "manifest.json"), encoding="utf-8") as f:
                keys |= {e["key"] for e in json.load(f) if e.get("kind") == "template"}
    return keys


TEMPLATES = load_template_keys()


def model(name, template, **extra):
    """A child object built from a model template, or nothing while that template does not exist."""
    if template not in TEMPLATES:
        return []
    child = {"name": name, "template": template}
    child.update(extra)
    return [child]


def comp(type_name, **fields):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def ref(path):
    return {"ref": path}


def vec(x, y, z):
    return [round(x, 3), round(y, 3), round(z, 3)]


def heading_to(a, b):
    """Yaw in degrees from a towards b: heading h faces (sin h, 0, cos h)."""
    return round(math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) % 360, 1)


def patrol_step(kind, point=None, angle=0.0, duration=1.0, hold=0.5, delay=0.0):
    kinds = {"path": 0, "watch": 1, "face": 2, "delay": 3}
    return {
        "PartolType": kinds[kind],
        "Point": {"Point": ref(point) if point else None},
        "Watch": {"Angle": angle if kind == "watch" else 0.0, "Duration": duration if kind == "watch" else 1.0,
                  "WatchDuration": hold},
        "Face": {"Angle": angle if kind == "face" else 0.0, "Duration": duration if kind == "face" else 1.0},
        "Delay": {"DelayTime": delay},
    }


def expand_patrol(mid, place, pattern):
    """Returns (way points [(name, (x, z))], patrol steps, initial heading)."""
    kind = pattern[0]
    name = str(mid)
    points, steps = [], []
    if kind == "sweep":
        far = (place[0] + pattern[1], place[1] + pattern[2])
        points = [(name + "_a", far), (name + "_b", place)]
        # Headings, when given, are faced at the far end and at home before the walk back, so that the about-turn
        # goes round through them rather than whichever way the monster would turn by itself. A face step tweens
        # the angle's number from the current heading in [0, 360): 360 is reached from the west, 0 from the east.
        turns = [[patrol_step("face", angle=h, duration=0.5)] for h in pattern[3]] if len(pattern) > 3 else [[], []]
        steps = ([patrol_step("path", "Waypoints/" + name + "_a")] + turns[0] + [patrol_step("delay", delay=1.5)] +
                 [patrol_step("path", "Waypoints/" + name + "_b")] + turns[1] + [patrol_step("delay", delay=1.5)])
        return points, steps, heading_to(place, far)
    if kind == "loop":
        w, h = pattern[1] / 2, pattern[2] / 2
        corners = [(place[0] - w, place[1] - h), (place[0] + w, place[1] - h), (place[0] + w, place[1] + h),
                   (place[0] - w, place[1] + h)]
        for i, c in enumerate(corners):
            points.append((name + "_" + "abcd"[i], c))
            steps.append(patrol_step("path", "Waypoints/" + name + "_" + "abcd"[i]))
        steps.insert(2, patrol_step("delay", delay=1.0))
        return points, steps, 180.0
    if kind == "route":
        route = pattern[1] + ([] if tuple(pattern[1][-1]) == tuple(place) else [place])
        for i, p in enumerate(route):
            label = name + "_" + "abcdefgh"[i]
            points.append((label, p))
            steps.append(patrol_step("path", "Waypoints/" + label))
        steps.append(patrol_step("delay", delay=1.0))
        return points, steps, heading_to(place, route[0])
    if kind == "watch":
        a0, a1 = pattern[1], pattern[2]
        steps = [patrol_step("face", angle=a0, duration=0.8), patrol_step("watch", angle=a1 - a0, duration=1.2, hold=1.5),
                 patrol_step("watch", angle=0.0, duration=1.2, hold=1.5)]
        return points, steps, float(a0)
    if kind == "sentry":
        steps = [patrol_step("face", angle=pattern[1], duration=0.5), patrol_step("delay", delay=pattern[2])]
        return points, steps, float(pattern[1])
    raise ValueError("unknown patrol pattern " + kind)


def box_object(name, cx, cz, sx, sz, height, layer, y=0.0):
    return {
        "name": name, "layer": LAYER_NAMES[layer], "position": vec(cx, y, cz),
        "components": [comp("BoxCollider", center=vec(0, height / 2, 0), size=vec(sx, height, sz), isTrigger=False)],
    }


def border_walls():
    t = BORDER
    return [(0, -HALF_Z - t / 2, 2 * HALF_X + 2 * t, t), (0, HALF_Z + t / 2, 2 * HALF_X + 2 * t, t),
            (-HALF_X - t / 2, 0, t, 2 * HALF_Z), (HALF_X + t / 2, 0, t, 2 * HALF_Z)]


def trigger(size, center_y=0.5):
    return comp("BoxCollider", center=vec(0, center_y, 0), size=vec(size[0], size[1], size[2]), isTrigger=True)


def build_map(key, spec, row, monsters_of_map, props_of_map):
    walls = spec["walls"]
    ids = sorted(m[0] for m in spec["monsters"])
    if ids != sorted(monsters_of_map):
        sys.exit(f"{key}: monsters {ids} differ from the configuration's {sorted(monsters_of_map)}")
    chest_ids = sorted(c[0] for c in spec.get("chests", []))
    if chest_ids != sorted(props_of_map):
        sys.exit(f"{key}: chests {chest_ids} differ from the configuration's prop ids {sorted(props_of_map)}")
    is_boss = row["type"] == 2
    if is_boss != (spec["portal"] is None):
        sys.exit(f"{key}: a boss sub-level ends by its boss and has no portal; every other one has a portal")
    if (row["type"] == 3) != bool(spec.get("shrines")):
        sys.exit(f"{key}: skill sub-levels, and only they, hold a skill shrine")

    geometry = [box_object("Floor", 0, 0, 2 * HALF_X + 2 * BORDER, 2 * HALF_Z + 2 * BORDER, 0.1, LAYER_GROUND, -0.1)]
    for i, (cx, cz, sx, sz) in enumerate(border_walls()):
        geometry.append(box_object(f"Border_{i}", cx, cz, sx, sz, WALL_H, LAYER_OBSTACLE))
    for i, (cx, cz, sx, sz) in enumerate(walls):
        geometry.append(box_object(f"Wall_{i}", cx, cz, sx, sz, WALL_H, LAYER_OBSTACLE))

    objects = [{
        "name": "NavMeshSurface",
        "components": [comp("NavMeshSurface", agentRadius=AGENT_RADIUS, agentHeight=1.8)],
        "children": geometry,
    }, {
        "name": "GameplayCtl",
        "components": [comp("GameplayCtl", _speed=1.0)],
    }]

    sx, sz = spec["start"]
    # The dash trail rides on the assassin, off until a dash strike restarts it (active, it would play at load).
    dash_child = model("DashEff", "p_dash", active=False)
    dash_eff = {"_dashEff": ref("Player/DashEff")} if dash_child else {}
    first_goal = spec["portal"] or next(m[1] for m in spec["monsters"] if m[0] == 99)
    objects.append({
        "name": "Player", "tag": "Player", "layer": LAYER_NAMES[LAYER_PLAYER], "position": vec(sx, 0, sz),
        "components": [
            # Only what the map decides; the assassin's tuning keeps the controller's own defaults.
            comp("GamePlayerCtl", _targetMask=1 << LAYER_MONSTER, _obstacleMaks=1 << LAYER_OBSTACLE,
                 _lookAt=ref("Player/LookAt"), **dash_eff),
            comp("NavMeshAgent", speed=3.5, stoppingDistance=0.1),
            comp("CapsuleCollider", center=vec(0, 0.9, 0), radius=0.35, height=1.8, isTrigger=False),
        ],
        "children": [{"name": "LookAt", "position": vec(0, 1.2, 0)}] + model("p_player_display", "p_player_display")
        + dash_child,
    })
    objects.append({
        "name": "PlayerCam", "position": vec(sx, 11, sz - 6), "rotation": vec(60, 0, 0),
        "components": [comp("VirtualCamera", Follow=ref("Player"), LookAt=ref("Player"), Priority=10,
                            FollowOffset=vec(0, 11, -6))],
    })

    waypoints = []
    monsters = []
    for mid, place, pattern in spec["monsters"]:
        points, steps, heading = expand_patrol(mid, place, pattern)
        for label, (px, pz) in points:
            waypoints.append({"name": label, "position": vec(px, 0, pz)})
        fields = {"Partols": steps}
        if mid == 99:
            runaway = []
            for i, (percent, (px, pz)) in enumerate(spec.get("runaway", [])):
                label = f"99_run{i}"
                waypoints.append({"name": label, "position": vec(px, 0, pz)})
                runaway.append({"Percent": percent, "Point": ref("Waypoints/" + label), "MoveSpeed": 5.0,
                                "FaceAngle": heading_to((px, pz), spec["start"])})
            fields["_runAwayPoints"] = runaway
        monsters.append({
            "name": str(mid), "layer": LAYER_NAMES[LAYER_MONSTER], "position": vec(place[0], 0, place[1]),
            "rotation": vec(0, heading, 0),
            # The controller keeps a placed model whose name carries the configured display id.
            "children": model(f"p_monster_{monsters_of_map[mid]}_display", f"p_monster_{monsters_of_map[mid]}_display"),
            "components": [
                comp("GameMonsterCtl", **fields),
                comp("NavMeshAgent", speed=1.5, stoppingDistance=0.1),
                comp("CapsuleCollider", center=vec(0, 0.9, 0), radius=0.4, height=1.8, isTrigger=False),
            ],
        })
    objects.append({"name": "Monsters", "children": monsters})
    objects.append({"name": "Waypoints", "children": waypoints})

    props = []
    if spec["portal"]:
        px, pz = spec["portal"]
        props.append({"name": "Portal", "layer": LAYER_NAMES[LAYER_TRIGGER], "position": vec(px, 0, pz),
                      "components": [trigger((1.6, 2, 1.6), 1.0), comp("GamePortal")],
                      "children": model("Model", "p_model_portal")})
    for i, ((x, z), (lx, lz)) in enumerate(spec.get("pads", [])):
        landing = f"JumpLanding_{i}"
        waypoints.append({"name": landing, "position": vec(lx, 0, lz)})
        props.append({"name": f"JumpPoint_{i}", "layer": LAYER_NAMES[LAYER_TRIGGER], "position": vec(x, 0, z),
                      "components": [trigger((1.2, 1, 1.2)), comp("GameJumpPoint", _jumpPoint=ref("Waypoints/" + landing))],
                      "children": model("Model", "p_model_jump_pad")})
    for i, (x, z) in enumerate(spec.get("shrines", [])):
        props.append({"name": f"SkillPoint_{i}", "layer": LAYER_NAMES[LAYER_TRIGGER], "position": vec(x, 0, z),
                      "components": [trigger((1.4, 2, 1.4), 1.0), comp("GameSkillPoint")],
                      "children": model("Model", "p_model_skill_shrine")})
    for i, (kind, percent, (x, z)) in enumerate(spec.get("pickups", [])):
        props.append({"name": f"Pickup_{i}", "layer": LAYER_NAMES[LAYER_TRIGGER], "position": vec(x, 0, z),
                      "components": [trigger((0.8, 1, 0.8)), comp("GameEnvBuff", _buffType=kind, _buffPercent=percent)],
                      "children": model("Model", "p_model_pickup")})
    for cid, (x, z) in spec.get("chests", []):
        here = f"Props/{cid}"
        props.append({
            "name": str(cid), "position": vec(x, 0, z), "rotation": vec(0, heading_to((x, z), (0, 0)), 0),
            "components": [comp("GameEnvChest", _effect=ref(here + "/Glow"))],
            "children": [
                {"name": "Glow", "position": vec(0, 0.6, 0)},
            ] + (model("Model", f"p_prop_chest_{props_of_map[cid]}") or [
                # Without the reward's chest model: a bare trigger that still opens.
                {"name": "Model", "layer": LAYER_NAMES[LAYER_TRIGGER],
                 "components": [trigger((1, 1, 1)),
                                comp("GameEnvChestDisplay", _closeDisplay=ref(here + "/Model/Closed"),
                                     _openDisplay=ref(here + "/Model/Open"))],
                 "children": [{"name": "Closed"}, {"name": "Open", "active": False}]}]),
        })
    for i, (cx, cz, wx, wz) in enumerate(spec.get("dynwalls", [])):
        props.append({"name": f"DynamicWall_{i}", "layer": LAYER_NAMES[LAYER_OBSTACLE], "position": vec(cx, 0, cz),
                      "components": [comp("BoxCollider", center=vec(0, 1, 0), size=vec(wx, WALL_H, wz), isTrigger=False),
                                     comp("NavMeshObstacle", center=vec(0, 1, 0), size=vec(wx, WALL_H, wz),
                                          carveOnlyStationary=True),
                                     comp("GameDynamicWall")],
                      # A unit block stretched to the wall, so the wall that rises is the wall one sees.
                      "children": model("Model", "p_model_dynamic_wall", scale=vec(wx, WALL_H, wz))})
    objects.append({"name": "Props", "children": props})
    _ = first_goal
    return {"objects": objects}


def box_part(size, offset, color):
    return {"shape": "box", "size": vec(*size), "offset": vec(*offset), "color": color}


def decor_parts(kind, style):
    if kind == "tree":
        return [{"shape": "cylinder", "size": vec(0.3, 1.2, 0.3), "offset": vec(0, 0.6, 0), "color": style["wall"]},
                {"shape": "sphere", "size": vec(1.4, 1.4, 1.4), "offset": vec(0, 1.7, 0), "color": style["accent"]}]
    if kind == "cactus":
        return [{"shape": "capsule", "size": vec(0.4, 1.6, 0.4), "offset": vec(0, 0.8, 0), "color": "#4f8a3c"},
                {"shape": "capsule", "size": vec(0.25, 0.7, 0.25), "offset": vec(0.35, 1.0, 0), "color": "#4f8a3c"}]
    if kind == "pine":
        return [{"shape": "cylinder", "size": vec(0.25, 0.8, 0.25), "offset": vec(0, 0.4, 0), "color": "#5a4632"},
                {"shape": "cone", "size": vec(1.2, 1.8, 1.2), "offset": vec(0, 1.6, 0), "color": "#2f5d4a"}]
    return [{"shape": "cylinder", "size": vec(0.12, 2.2, 0.12), "offset": vec(0, 1.1, 0), "color": "#1a1720"},
            {"shape": "sphere", "size": vec(0.4, 0.4, 0.4), "offset": vec(0, 2.3, 0), "color": "#ffd27a"}]


def build_style(key, spec, style_no):
    style = STYLES[style_no]
    objects = [{
        "name": "Sun", "rotation": vec(50, -30, 0),
        "components": [comp("Light", Color=style["light"], Intensity=style["intensity"])],
    }]
    ground = {"name": "Ground", "layer": LAYER_NAMES[LAYER_DECORATION], "position": vec(0, -0.1, 0),
              "components": [comp("ProceduralMesh", Parts=[box_part((2 * HALF_X + 1, 0.1, 2 * HALF_Z + 1), (0, 0.05, 0),
                                                                    style["ground"])])]}
    dressing = [ground]
    for i, (cx, cz, sx, sz) in enumerate(border_walls() + spec["walls"]):
        dressing.append({"name": f"WallLook_{i}", "layer": LAYER_NAMES[LAYER_DECORATION], "position": vec(cx, 0, cz),
                         "components": [comp("ProceduralMesh",
                                             Parts=[box_part((sx, WALL_H, sz), (0, WALL_H / 2, 0), style["wall"])])]})
    # Decoration stands outside the play area, along the borders, so it never hides a route.
    spots = []
    for z in range(-14, 15, 4):
        spots += [(-HALF_X - 1.5, z + (style_no % 2)), (HALF_X + 1.5, z + 2 - (style_no % 2))]
    for i, (x, z) in enumerate(spots):
        dressing.append({"name": f"Decor_{i}", "layer": LAYER_NAMES[LAYER_DECORATION], "position": vec(x, 0, z),
                         "rotation": vec(0, (i * 47) % 360, 0),
                         "components": [comp("ProceduralMesh", Parts=decor_parts(style["decor"], style))]})
    objects.append({"name": "Dressing", "children": dressing})
    return {"objects": objects}


def blocked(x, z, walls, margin):
    if abs(x) > HALF_X - margin or abs(z) > HALF_Z - margin:
        return True
    for cx, cz, sx, sz in walls:
        if abs(x - cx) < sx / 2 + margin and abs(z - cz) < sz / 2 + margin:
            return True
    return False


def grid_reachable(walls, start, goals, cell=0.25):
    """Flood fill on a grid of cells free of every wall by the agent's radius; which goals the start reaches."""
    nx, nz = int(2 * HALF_X / cell), int(2 * HALF_Z / cell)

    def cell_of(p):
        return (int((p[0] + HALF_X) / cell), int((p[1] + HALF_Z) / cell))

    def free(i, k):
        return not blocked(-HALF_X + (i + 0.5) * cell, -HALF_Z + (k + 0.5) * cell, walls, AGENT_RADIUS)

    seen = {cell_of(start)}
    todo = [cell_of(start)]
    while todo:
        i, k = todo.pop()
        for di, dk in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            n = (i + di, k + dk)
            if 0 <= n[0] < nx and 0 <= n[1] < nz and n not in seen and free(*n):
                seen.add(n)
                todo.append(n)
    return [cell_of(g) in seen for g in goals]


def check_layout(key, spec):
    walls = spec["walls"]
    # A moving wall stands closed when the map loads and half of the time after: the way out must not need it.
    static = walls + spec.get("dynwalls", [])
    named = [("start", spec["start"])]
    if spec["portal"]:
        named.append(("portal", spec["portal"]))
    for mid, place, pattern in spec["monsters"]:
        points, _, _ = expand_patrol(mid, place, pattern)
        named.append((f"monster {mid}", place))
        named += [(f"way point {label}", p) for label, p in points]
    for i, (_, p) in enumerate(spec.get("runaway", [])):
        named.append((f"runaway point {i}", p))
    for i, (p, landing) in enumerate(spec.get("pads", [])):
        named += [(f"jump pad {i}", p), (f"jump landing {i}", landing)]
    for i, p in enumerate(spec.get("shrines", [])):
        named.append((f"skill shrine {i}", p))
    for cid, p in spec.get("chests", []):
        named.append((f"chest {cid}", p))
    for i, (_, _, p) in enumerate(spec.get("pickups", [])):
        named.append((f"pickup {i}", p))
    problems = [f"{key}: {what} at {p} stands in or against a wall" for what, p in named
                if blocked(p[0], p[1], static, CLEARANCE)]
    for i, (cx, cz, sx, sz) in enumerate(spec.get("dynwalls", [])):
        for what, p in named:
            if abs(p[0] - cx) < sx / 2 + CLEARANCE and abs(p[1] - cz) < sz / 2 + CLEARANCE:
                problems.append(f"{key}: {what} at {p} stands under moving wall {i}")
    goals = [p for _, p in named]
    for (what, p), ok in zip(named, grid_reachable(static, spec["start"], goals)):
        # A landing point may lie beyond a wall: the pad is the way there.
        if not ok and not what.startswith("jump landing"):
            problems.append(f"{key}: {what} at {p} cannot be reached from the start")
    return problems


def main():
    global OUT
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        OUT = sys.argv[2]
    elif len(sys.argv) != 1:
        sys.exit("usage: gen_maps.py [--out DIR]")
    with open(CONFIG, encoding="utf-8") as f:
        config = json.load(f)

    def ids(cell):
        if isinstance(cell, int):
            return [cell]
        return [int(p) for p in str(cell).split(";") if p.strip()]

    monsters, props = {}, {}
    for r in config["guaiwu"]:
        for mid in ids(r["place"]):
            monsters.setdefault(r["mapId"], {})[mid] = r["monsterId"]
    for r in config["prop"]:
        for pid in ids(r["id"]):
            props.setdefault(r["mapId"], {})[pid] = r["image"]

    problems = []
    for r in config["guanqia"]:
        if r["map"] not in MAPS:
            problems.append(f"{r['map']}: the level table names a map this script does not describe")
    for key, spec in MAPS.items():
        problems += check_layout(key, spec)
    if problems:
        sys.exit("\n".join(problems))

    os.makedirs(OUT, exist_ok=True)
    manifest = []

    def write(name, doc):
        with open(os.path.join(OUT, name + ".json"), "w", encoding="utf-8") as f:
            f.write(dumps(doc) + "\n")

    for r in config["guanqia"]:
        key = r["map"]
        style_key = key + "_" + STYLE_SUFFIX[r["style"]]
        write(key, build_map(key, MAPS[key], r, monsters.get(r["id"], {}), props.get(r["id"], {})))
        write(style_key, build_style(key, MAPS[key], r["style"]))
        manifest.append({"key": key, "kind": "scene", "path": key + ".json", "labels": ["map"]})
        manifest.append({"key": style_key, "kind": "scene", "path": style_key + ".json", "labels": ["map style"]})
    with open(os.path.join(OUT, "manifest.json"), "w", encoding="utf-8") as f:
        f.write("[\n" + ",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in manifest) + "\n]\n")
    print(f"wrote {len(manifest)} scenes to {OUT}")


if __name__ == "__main__":
    main()
