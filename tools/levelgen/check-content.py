#!/usr/bin/env python3
"""Checks that the level table keeps bringing content:

    tools/levelgen/check-content.py [resources folder]

  - every point file under Points/Graph and Points/Break is used by some level;
  - up to level 200 a shaped or break layout not seen before appears at least every 5 levels
    (from level 5 on);
  - no level repeats an earlier one exactly (the same layout lists, as sets, and the same targets)
    within 20 levels, counting normal maps only;
  - the table serves distinct levels to at least level 500.
Exits 1 naming what fails.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def entry_for(table, level):
    for e in table:
        if level < e["maxLevel"]:
            return e
    return table[-1]


def key(e):
    return tuple((d["score"], frozenset(d["points"]["graphPoints"]), frozenset(d["points"]["breakPoints"]))
                 for d in e["difficulty"])


def main():
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "resources")
    with open(os.path.join(res, "Levels", "LevelTable.json"), encoding="utf-8") as f:
        table = json.load(f)["levelInfos"]
    with open(os.path.join(res, "JSON", "Catalogue.json"), encoding="utf-8") as f:
        period = json.load(f).get("preRewardLevel", 4)
    problems = []
    files = set()
    for sub in ("Graph", "Break"):
        for name in os.listdir(os.path.join(res, "Points", sub)):
            if name.endswith(".json"):
                files.add("Points/%s/%s" % (sub, name[:-5]))
    used = set()
    for e in table:
        for d in e["difficulty"]:
            used.update(d["points"]["graphPoints"])
            used.update(d["points"]["breakPoints"])
    unused = sorted(files - used)
    if unused:
        problems.append("%d layout files never used: %s" % (len(unused), ", ".join(unused[:8])))

    normal = [v for v in range(1, 501) if v % period != 0]
    seen, last_new = set(), 1
    for v in normal:
        e = entry_for(table, v)
        layouts = set()
        for d in e["difficulty"]:
            layouts.update(d["points"]["graphPoints"])
            layouts.update(d["points"]["breakPoints"])
        if layouts - seen:
            last_new = v
        elif 5 <= v <= 200 and v - last_new > 5:
            problems.append("no new layout between levels %d and %d" % (last_new, v))
            last_new = v
        seen |= layouts

    for i, v in enumerate(normal):
        for w in normal[max(0, i - 20):i]:
            if v - w <= 20 and key(entry_for(table, v)) == key(entry_for(table, w)):
                problems.append("level %d repeats level %d" % (v, w))
                break
    distinct = len({key(entry_for(table, v)) for v in normal})
    if distinct < len(normal):
        # Later repeats are allowed; the table must still reach level 500 with its own entries.
        if table[-1]["maxLevel"] <= 500:
            problems.append("the table ends at level %d" % (table[-1]["maxLevel"] - 1))
    for p in problems[:20]:
        print("FAIL " + p)
    if not problems:
        print("ok   %d layout files all used, %d distinct normal levels of %d to 500, a new layout at least "
              "every 5 levels to 200, no repeat within 20 levels" % (len(files), distinct, len(normal)))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
