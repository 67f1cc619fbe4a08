#!/usr/bin/env python3
"""Writes the game's level data: the theme file, the catalogue file, the level table and the point
files (shaped, break and reward layouts).

    tools/levelgen/levelgen.py [--out resources]

Everything is made from the tables and shape functions below, so the output is the same on every
run. Positions are local to a spawner standing at its segment's centre: x across the track
(the driving lane is about 12 wide), y up (the floor top is at 0), z along the track (the segment
runs from -34 to +34, items lie between -24 and +26, the goal behind +26). Point files store
hundredths of a unit, truncated toward zero.
"""
import argparse
import json
import math
import os

ITEM_Y = 0.45          # an item of about 0.8 resting on the floor
ITEMS_FRONT = 24.0     # the front-most item row (the goal line is at +26)
ITEMS_REAR = -24.0     # the rear-most item row (10 units after the segment's start)
HALF_LANE = 5.5        # half the width items may use
BLOCK_Y = 3.0          # floating break blocks (five times an item's size)

# ---- colour themes: ground and handrail, six hex digits, no prefix -------------------------------
THEMES = [
    ("7FC8F8", "FF6B6B"),  # sky blue / coral
    ("A8E6CF", "FF8B94"),  # mint / pink
    ("FFD3B6", "6A4C93"),  # peach / plum
    ("FFF3B0", "E09F3E"),  # butter / amber
    ("B5A8FF", "FFD166"),  # lavender / sun
    ("9DE0AD", "2E86AB"),  # sage / ocean
    ("F9C6D3", "3D5A80"),  # blush / navy
    ("C7F464", "FF6F59"),  # lime / tomato
    ("8ECAE6", "FB8500"),  # ice / orange
    ("E2CFEA", "06D6A0"),  # lilac / jade
]

# ---- shapes -------------------------------------------------------------------------------------
# 5 x 7 letters, top row first (the top of a letter lies furthest down the track).
LETTERS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".####", "#....", "#....", "#....", "#....", "#....", ".####"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
}


def heart(u, v):
    # The classic implicit heart, point upward on the track (toward the player).
    x, y = u * 1.25, v * 1.25 + 0.15
    return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0


def star(u, v):
    r = math.hypot(u, v)
    a = math.atan2(v, u) - math.pi / 2
    k = math.cos(math.pi / 5) / math.cos((a % (2 * math.pi / 5)) - math.pi / 5)
    return r <= 0.95 * (0.45 + 0.55 * (k - math.cos(math.pi / 5)) / (1 - math.cos(math.pi / 5)))


def pyramid(u, v):
    return abs(u) <= (1 - v) / 2 and -1 <= v <= 1


def ring(u, v):
    r = math.hypot(u, v)
    return 0.55 <= r <= 0.95


def arrow(u, v):
    # Points down the track (toward the goal).
    return (v > 0.1 and abs(u) <= (1 - v) * 1.1) or (v <= 0.1 and abs(u) <= 0.3)


def diamond(u, v):
    return abs(u) + abs(v) <= 0.95


def cross(u, v):
    return abs(u) <= 0.28 or abs(v) <= 0.28


def smiley(u, v):
    r = math.hypot(u, v)
    eye = math.hypot(abs(u) - 0.35, v - 0.35) <= 0.14
    mouth = 0.4 <= math.hypot(u, v + 0.05) <= 0.6 and v < -0.15
    return 0.85 <= r <= 1.0 or eye or mouth


def wave(u, v):
    return abs(u - 0.6 * math.sin(v * 3.2)) <= 0.25


def spiral(u, v):
    r = math.hypot(u, v)
    if r > 1.0 or r < 0.12:
        return False
    a = math.atan2(v, u)
    turn = (r / 0.3 - a / (2 * math.pi)) % 1.0
    return turn < 0.42


def crown(u, v):
    teeth = v <= 0.2 + 0.8 * abs(math.cos(u * math.pi * 1.5))
    return -0.9 <= v and teeth and abs(u) <= 0.95


def moon(u, v):
    return math.hypot(u, v) <= 0.95 and math.hypot(u - 0.4, v - 0.15) > 0.75


def bolt(u, v):
    # A lightning bolt: two slanted bars.
    if v >= 0:
        return abs(u - (v - 0.5) * 0.8 + 0.15) <= 0.28 and v <= 1
    return abs(u - (v + 0.5) * 0.8 - 0.15) <= 0.28 and v >= -1


def checker(u, v):
    return (math.floor((u + 1) * 2.5) + math.floor((v + 1) * 3.5)) % 2 == 0


def zigzag(u, v):
    t = (v + 1) * 2.0
    return abs(u - (abs((t % 2) - 1) * 2 - 1) * 0.7) <= 0.3


FIGURES = {
    "heart": heart, "star": star, "pyramid": pyramid, "ring": ring, "arrow": arrow,
    "diamond": diamond, "cross": cross, "smiley": smiley, "wave": wave, "spiral": spiral,
    "crown": crown, "moon": moon, "bolt": bolt, "checker": checker, "zigzag": zigzag,
}

# Sizes of a shaped layout: (half width, depth, spacing).
SIZES = {"s": (4.0, 12.0, 1.3), "m": (5.0, 22.0, 1.15), "l": (5.5, 34.0, 1.0)}


def grid_points(inside, half_width, depth, spacing, z_centre):
    pts = []
    nx = int(half_width * 2 / spacing) + 1
    nz = int(depth / spacing) + 1
    for j in range(nz):
        v = 1 - 2 * j / (nz - 1)
        for i in range(nx):
            u = -1 + 2 * i / (nx - 1)
            if inside(u, v):
                x = u * half_width
                z = z_centre + v * depth / 2
                pts.append((x, ITEM_Y, z))
    return pts


def letter_points(rows, size):
    half_width, depth, spacing = SIZES[size]
    sub = {"s": 1, "m": 2, "l": 2}[size]
    cols, nrows = len(rows[0]) * sub, len(rows) * sub
    step_x = min(spacing, half_width * 2 / max(cols - 1, 1))
    step_z = min(depth / max(nrows - 1, 1), 1.6)
    z_centre = layout_centre(depth)
    pts = []
    for r in range(nrows):
        for c in range(cols):
            if rows[r // sub][c // sub] == "#":
                x = (c - (cols - 1) / 2) * step_x
                z = z_centre + ((nrows - 1) / 2 - r) * step_z
                pts.append((x, ITEM_Y, z))
    return pts


def layout_centre(depth):
    # Shapes sit in the rear half of the item zone; the board pushes them toward the goal.
    rear = ITEMS_REAR + 2
    return min(rear + depth / 2, ITEMS_FRONT - depth / 2)


def figure_points(fn, size):
    half_width, depth, spacing = SIZES[size]
    return grid_points(fn, half_width, depth, spacing, layout_centre(depth))


def break_layouts():
    """Floating block positions in four sizes (4 to 6, 8 to 9, 12 and 15 to 16 blocks; name suffix
    _xs, _s, _m, _l). A block is three to four units across: rows hold two blocks 4.4 apart or three 4.2 apart,
    and rows lie at least five apart, so every block falls clear of its neighbours and the board
    can sweep up what it bursts into."""
    two, three = (-2.2, 2.2), (-4.2, 0.0, 4.2)
    # The rows below run from -18; the first row's release trigger lies 17 units before it, and must
    # lie inside the segment (from -34), where the board also starts after a revive: all move up 2.
    SHIFT = 2.0

    def rows(layout):
        return [(x, BLOCK_Y, z + SHIFT) for z, xs in layout for x in xs]

    layouts = {}
    layouts["quad_xs"] = rows((z, two) for z in (-16.0, -2.0))
    layouts["five_xs"] = rows([(-18.0, (0.0,)), (-9.0, two), (0.0, two)])
    layouts["six_xs"] = rows((z, (0.0,)) for z in (-18.0, -11.0, -4.0, 3.0, 10.0, 17.0))
    layouts["column_s"] = rows((-18.0 + 5.0 * k, (0.0,)) for k in range(8))
    layouts["pairs_s"] = rows((z, two) for z in (-18.0, -10.0, -2.0, 6.0))
    layouts["zigzag_s"] = [((-2.6, 0.0, 2.6, 0.0)[k % 4], BLOCK_Y, -18.0 + SHIFT + k * 4.5) for k in range(9)]
    layouts["pairs_m"] = rows((z, two) for z in (-18.0, -12.0, -6.0, 0.0, 6.0, 12.0))
    layouts["triangle_m"] = rows([(12.0, (0.0,)), (6.0, two), (0.0, three), (-6.0, two), (-12.0, three),
                                  (-18.0, (0.0,))])
    layouts["gates_m"] = rows([(-18.0, three), (-12.0, two), (-6.0, three), (0.0, two), (6.0, two)])
    layouts["square_l"] = rows((z, three) for z in (-18.0, -12.0, -6.0, 0.0, 6.0))
    layouts["pairs_l"] = rows((-18.0 + 5.0 * k, two) for k in range(8))
    layouts["zigzag_l"] = rows((-18.0 + 5.0 * k, three if k % 2 == 0 else two) for k in range(6))
    return layouts


def reward_layouts():
    """Pairs of (tiny, giant) layouts for the reward map's single segment."""
    pairs = []
    # 1: a carpet of tiny items with giants down the middle.
    tiny = [(x * 1.2, ITEM_Y, z * 1.5) for z in range(-15, 16) for x in range(-4, 5) if (x + z) % 2 == 0]
    giant = [(0.0, 0.85, z) for z in (-18.0, -8.0, 2.0, 12.0)]
    pairs.append(("carpet", tiny, giant))
    # 2: rings of tiny items, giants at their centres.
    tiny, giant = [], []
    for zc in (-15.0, -1.0, 13.0):
        giant.append((0.0, 0.85, zc))
        for k in range(16):
            a = 2 * math.pi * k / 16
            tiny.append((math.cos(a) * 4.2, ITEM_Y, zc + math.sin(a) * 4.2))
            if k % 2 == 0:
                tiny.append((math.cos(a) * 2.6, ITEM_Y, zc + math.sin(a) * 2.6))
    pairs.append(("rings", tiny, giant))
    # 3: lanes of tiny items with giants between.
    tiny = [(x, ITEM_Y, z * 1.3) for x in (-4.5, -1.5, 1.5, 4.5) for z in range(-17, 18)]
    giant = [(x, 0.85, z) for x in (-3.0, 3.0) for z in (-14.0, 0.0, 14.0)]
    pairs.append(("lanes", tiny, giant))
    # 4: a giant heart of tiny items.
    tiny = grid_points(heart, 5.5, 30.0, 1.0, 0.0)
    giant = [(-3.5, 0.85, -18.0), (3.5, 0.85, -18.0), (0.0, 0.85, 18.0)]
    pairs.append(("heart", tiny, giant))
    return pairs


# ---- level table --------------------------------------------------------------------------------
# Levels 1 to 3 keep their hand-tuned entries (newcomers pass them; their pictures are the reference
# shots). From level 4 on every level has its own entry up to LAST_LEVEL; the last entry serves every
# level beyond. The targets come from the difficulty model (model.json, fitted from balance reports
# by fit-model.py): for each segment the largest target whose predicted pass chance, averaged over
# the layouts the segment may draw and the item kinds, reaches that segment's share of the level's
# wanted pass rate.
LAST_LEVEL = 500
FIRST_ENTRIES = [  # (maxLevel, targets of the three positions, shaped files of 0, of 1, break files)
    (2, (3, 3, 2), ["letter_T_s", "smiley_s", "letter_C_s", "letter_X_s"],
     ["letter_X_s", "letter_K_s", "letter_T_s", "smiley_s"], ["gates_m", "pairs_m", "triangle_m"]),
    (3, (3, 3, 2), ["letter_C_s", "letter_X_s", "letter_K_s", "letter_T_s"],
     ["letter_T_s", "smiley_s", "letter_C_s", "letter_X_s"], ["gates_m", "pairs_m", "triangle_m"]),
    (4, (3, 3, 2), ["letter_K_s", "letter_T_s", "smiley_s", "letter_C_s"],
     ["letter_C_s", "letter_X_s", "letter_K_s", "letter_T_s"], ["gates_m", "pairs_m", "triangle_m"]),
]
MODEL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "model.json")
KIND_COUNT = 4


BREATHER_LIFT = 0.21  # how much easier a breather level is than the levels around it


def wanted_map_rate(level):
    """The pass rate a level is tuned for: 97 % to level 3, then falling smoothly (fastest at first,
    so that the first hard map comes before level 10) to 47 % at level 50 and holding there; from
    level 15 on every fifth level is a breather, BREATHER_LIFT easier than its neighbours."""
    if level <= 3:
        return 0.97
    t = min(1.0, (level - 3) / 47.0)
    base = 0.97 - (0.97 - 0.47) * t ** 0.6
    if level >= 15 and level % 5 == 0:
        return min(0.97, base + BREATHER_LIFT)
    return base


def load_model():
    with open(MODEL, encoding="utf-8") as f:
        return json.load(f)


# Runs at which what was measured (a shaped file's share of runs reaching a target, a target's pass
# rate for the layouts that make their items from it) counts as much as the fitted curve; with more
# runs the measurement weighs more.
MEASURED_WEIGHT = 25


def pass_chance(model, position, layout, target, size, name=""):
    g = model["groups"].get("%d:%d" % (position, layout))
    if g is None:
        return 1.0 if target <= 0 else 0.5
    fitted = fitted_chance(g, model["kinds"], target, size, name)
    if size <= 0:
        # The layouts that make their items from the target: the runs measured at this target.
        for t, runs, passed in g.get("byTarget", []):
            if t == target:
                return (passed + MEASURED_WEIGHT * fitted) / (runs + MEASURED_WEIGHT)
        return fitted
    counts = g.get("scored", {}).get(name)
    if not counts:
        return fitted
    runs = sum(n for _, n in counts)
    reached = sum(n for k, n in counts if k >= target)
    return (reached + MEASURED_WEIGHT * fitted) / (runs + MEASURED_WEIGHT)


def fitted_chance(g, kinds, target, size, name):
    total = 0.0
    share = target / size if size > 0 else 0.0
    base = (g["a"] + g["target"] * target + g["size"] * size + g.get("share", 0.0) * share +
            g.get("file", {}).get(name, 0.0))
    for kind in kinds:
        s = base + g["kind"].get(kind, 0.0)
        total += 1 / (1 + math.exp(-max(-30, min(30, s))))
    return total / len(kinds)


def type_chances(model, position, target, shaped, breaks, sizes):
    """The pass chance of each layout type segment `position` may draw, with `target`."""
    if position == 0:
        return [sum(pass_chance(model, 0, 3, target, sizes[f], f) for f in shaped) / len(shaped)]
    if position == 1:
        return [pass_chance(model, 1, 0, target, 0),
                sum(pass_chance(model, 1, 3, target, sizes[f], f) for f in shaped) / len(shaped),
                sum(pass_chance(model, 1, 4, target, sizes[f], f) for f in breaks) / len(breaks)]
    return [pass_chance(model, 2, 1, target, 0), pass_chance(model, 2, 2, target, 0)]


def choose_target(model, position, wanted, shaped, breaks, sizes, floor, ceiling):
    """The target from `floor` up to `ceiling` (what the smallest shaped file holds) whose pass
    chance, averaged over the layout types the segment may draw, comes nearest `wanted`, with a
    smaller weight on how far each type's own chance lies from it (so that the draw decides as
    little as the layouts allow); the smaller target of equal ones."""
    best, best_miss = floor, None
    for t in range(floor, max(floor, ceiling) + 1):
        chances = type_chances(model, position, t, shaped, breaks, sizes)
        pooled = sum(chances) / len(chances)
        miss = (pooled - wanted) ** 2 + 0.1 * sum((p - wanted) ** 2 for p in chances) / len(chances)
        if best_miss is None or miss < best_miss - 1e-9:
            best, best_miss = t, miss
    return best


def tune_together(model, rate, shares, scores, lows, ceilings, files0, files1, breaks, sizes, reach=4):
    """Moves the three targets (each at most `reach` from its own choice) so that the map's pass
    chance, the product of the segments' pooled chances, comes nearest the wanted rate: whole
    targets change a segment's chance in steps, and the steps of three segments add up. A smaller
    weight keeps each segment near its share of the failures."""
    options = []
    for k in range(3):
        shaped, brk = (files0, []) if k == 0 else (files1, breaks)
        row = []
        for t in range(max(lows[k], scores[k] - reach), min(ceilings[k], scores[k] + reach) + 1):
            chances = type_chances(model, k, t, shaped, brk, sizes)
            row.append((t, sum(chances) / len(chances)))
        options.append(row or [(scores[k], 1.0)])
    best, best_miss = scores, None
    for t0, p0 in options[0]:
        for t1, p1 in options[1]:
            for t2, p2 in options[2]:
                miss = (p0 * p1 * p2 - rate) ** 2 + 0.05 * sum(
                    (p - rate ** share) ** 2 for p, share in zip((p0, p1, p2), shares))
                if best_miss is None or miss < best_miss - 1e-12:
                    best, best_miss = [t0, t1, t2], miss
    return best


def window(names, level, back):
    """Four shaped files for a level: from the five files at the frontier (the list is ordered by
    size and the frontier reaches its end at level 200, so a new file appears about every three
    levels), leaving out a different one each level so that nearby
    levels differ; `back` files behind the frontier for the second segment. Past the end of the list
    the frontier starts over, going through it twice as fast and then three times, so later levels
    mix files of every size."""
    n = len(names)
    pos = level * (n - 5) // 200 - back
    if pos > n - 5:
        lap = 2 + (pos - (n - 5)) // n % 2
        pos = ((pos - (n - 5)) * lap) % n
    pos = max(0, pos)
    files = [names[(pos + k) % n] for k in range(5)]
    del files[level % 5]
    return files


def break_files(names, level):
    """Three break files: the frontier moves through the list by level 190, with two files behind it."""
    n = len(names)
    front = min(n - 1, level * n // 190)
    picks = [front, (front - 1 - level % 3) % n, (front - 4 - level % 5) % n]
    if level > 190:
        picks = [(level // 7) % n, (level // 7 + 5) % n, (level // 7 + 9) % n]
    out = []
    for i in picks:
        while names[i] in out:
            i = (i + 1) % n
        out.append(names[i])
    return out


def build_table(graph_counts, break_counts, reward_names):
    model = load_model()
    sizes = dict(graph_counts)
    sizes.update(break_counts)
    shaped_order = sorted(graph_counts, key=lambda n: (graph_counts[n], n))
    break_order = sorted(break_counts, key=lambda n: (break_counts[n], n))
    entries = []

    def entry(max_level, scores, files0, files1, breaks, index):
        rewards = [reward_names[(index + i) % len(reward_names)] for i in range(2)]
        return {
            "maxLevel": max_level,
            "difficulty": [
                {"score": scores[0], "points": {"graphPoints": ["Points/Graph/" + f for f in files0],
                                                "breakPoints": []}},
                {"score": scores[1], "points": {"graphPoints": ["Points/Graph/" + f for f in files1],
                                                "breakPoints": ["Points/Break/" + b for b in breaks]}},
                {"score": scores[2], "points": {"graphPoints": ["Points/Graph/" + f for f in files1],
                                                "breakPoints": ["Points/Break/" + b for b in breaks]}},
            ],
            "rewardPoints": [{"rewardTinyPoints": "Points/Reward/" + r + "_tiny",
                              "rewardGiantPoints": "Points/Reward/" + r + "_giant"} for r in rewards],
        }

    for index, (max_level, scores, f0, f1, br) in enumerate(FIRST_ENTRIES):
        entries.append(entry(max_level, list(scores), f0, f1, br, index))
    for level in range(FIRST_ENTRIES[-1][0], LAST_LEVEL + 1):
        index = len(entries)
        files0 = window(shaped_order, level, 0)
        files1 = window(shaped_order, level, 3)
        breaks = break_files(break_order, level)
        # The segments share the map's wanted pass rate; the first, whose one layout type the target
        # tunes best, gets the smallest share of the failures, so that the later ones matter too.
        rate = wanted_map_rate(level)
        shares = (0.25, 0.35, 0.40)
        floor = 3 if level < 20 else 4
        ceilings = [min(sizes[f] for f in files0), min(sizes[f] for f in files1), 150]
        lows = [min(floor if k < 2 else 2, ceilings[k]) for k in range(3)]
        scores = [choose_target(model, k, rate ** shares[k], files0 if k == 0 else files1, breaks if k else [], sizes,
                                lows[k], ceilings[k])
                  for k in range(3)]
        scores = tune_together(model, rate, shares, scores, lows, ceilings, files0, files1, breaks, sizes)
        entries.append(entry(level + 1, scores, files0, files1, breaks, index))
    return {"levelInfos": entries}


# ---- catalogue ----------------------------------------------------------------------------------
CATALOGUE = {
    "advanceSpeed": 10,
    "preRewardLevel": 4,
    "levelPrefab": "Prefabs/Track/Level",
    "tunnelPrefab": "Prefabs/Track/Tunnel",
    "firstPrefab": "Prefabs/Track/First",
    "colorBarPrefab": "Prefabs/Track/ColorBar",
    "additionalPrefab": "Prefabs/Items/Additional",
    "scorePrefabs": ["Prefabs/Items/ScoreCellCube", "Prefabs/Items/ScoreCellBall"],
    "normalPrefabs": ["Prefabs/Items/Ball", "Prefabs/Items/Cube", "Prefabs/Items/Capsule", "Prefabs/Items/Cylinder"],
    "breakCollider": "Prefabs/Items/BreakCollider",
    "rewardPrefabs": ["Prefabs/Items/RewardCoin", "Prefabs/Items/RewardGem"],
    "rewardManagerPrefab": "Prefabs/Spawn/RewardSpawn",
    # The spawner templates of the layout types and the power-up kinds' pictures and parts come
    # from the game's own registries; the catalogue may still name other ones for a kind in a
    # "properties" list of {"type", "spriteInWorld", "spriteInUi", "prefab"}.
    "skinParams": [
        {"id": i, "price": price, "sprite": "Skins/Shop/%d" % i,
         "texture2D": "" if i == 0 else "Skins/Texture/%d" % i, "rewardSprite": "Skins/Reward/%d" % i}
        for i, price in enumerate([0, 300, 500, 800, 1200, 1600, 2000, 2500, 3000, 4000])
    ],
}


# ---- writing ------------------------------------------------------------------------------------
def hundredths(value):
    return int(value * 100)  # truncates toward zero


def point_file(points):
    rows = ['  {"x": %d, "y": %d, "z": %d}' % (hundredths(x), hundredths(y), hundredths(z)) for x, y, z in points]
    return "[\n" + ",\n".join(rows) + "\n]\n" if rows else "[]\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "resources"))
    out = os.path.normpath(parser.parse_args().out)

    themes = [{"GroundColor": g, "HandrailColor": h} for g, h in THEMES]
    write(os.path.join(out, "JSON", "ThemeColor.json"), json.dumps(themes, indent=2) + "\n")
    write(os.path.join(out, "JSON", "Catalogue.json"), json.dumps(CATALOGUE, indent=2, ensure_ascii=False) + "\n")

    graph_counts = {}
    for name, rows in LETTERS.items():
        for size in ("s", "m"):
            pts = letter_points(rows, size)
            graph_counts["letter_%s_%s" % (name, size)] = len(pts)
            write(os.path.join(out, "Points", "Graph", "letter_%s_%s.json" % (name, size)), point_file(pts))
    for name, fn in FIGURES.items():
        for size in ("s", "m", "l"):
            pts = figure_points(fn, size)
            graph_counts["%s_%s" % (name, size)] = len(pts)
            write(os.path.join(out, "Points", "Graph", "%s_%s.json" % (name, size)), point_file(pts))

    breaks = break_layouts()
    for name, pts in breaks.items():
        write(os.path.join(out, "Points", "Break", name + ".json"), point_file(pts))

    reward_names = []
    for name, tiny, giant in reward_layouts():
        reward_names.append(name)
        write(os.path.join(out, "Points", "Reward", name + "_tiny.json"), point_file(tiny))
        write(os.path.join(out, "Points", "Reward", name + "_giant.json"), point_file(giant))

    table = build_table(graph_counts, {n: len(p) for n, p in breaks.items()}, reward_names)
    write(os.path.join(out, "Levels", "LevelTable.json"), json.dumps(table, indent=1) + "\n")
    print("themes %d, shaped layouts %d, break layouts %d, reward pairs %d, table entries %d" %
          (len(themes), len(graph_counts), len(breaks), len(reward_names), len(table["levelInfos"])))
    for name, count in sorted(graph_counts.items(), key=lambda kv: kv[1]):
        print("  %-16s %4d" % (name, count))


if __name__ == "__main__":
    main()
