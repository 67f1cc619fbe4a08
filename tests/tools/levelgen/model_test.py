#!/usr/bin/env python3
"""The difficulty model: fit-model.py recovers a known pass curve from runs made up here, and the
generator's pass chance follows what was measured where there are runs enough.

    tests/tools/levelgen/model_test.py SOURCE_DIR
"""
import csv
import importlib.util
import json
import math
import os
import random
import subprocess
import sys
import tempfile

SOURCE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..")
TOOLS = os.path.join(SOURCE, "tools", "levelgen")
HEADER = ["level", "seed_index", "run_seed", "map_passed", "broken", "segment", "layout_type", "layout_file",
          "item_kind", "target", "offered", "scored", "passed"]
KINDS = ["Ball", "Cube", "Capsule", "Cylinder"]
failures = []


def check(ok, text):
    print(("ok   " if ok else "FAIL ") + text)
    if not ok:
        failures.append(text)


def load_levelgen():
    found = importlib.util.spec_from_file_location("levelgen", os.path.join(TOOLS, "levelgen.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def main():
    rng = random.Random(7)
    rows = []
    # Single emitter in the last segment: pass chance 1 / (1 + exp(-(3 - 0.2 t))), Cube a little easier.
    for i in range(6000):
        t = rng.randint(2, 30)
        kind = KINDS[i % 4]
        s = 3 - 0.2 * t + (0.8 if kind == "Cube" else 0.0)
        passed = rng.random() < 1 / (1 + math.exp(-s))
        rows.append([1, i, 1, int(passed), "", 2, 1, "", kind, t, 2 * t, 0, int(passed)])
    # A shaped file in the first segment: the bot scores 10 to 20 items whatever the target.
    scores = [rng.randint(10, 20) for _ in range(2000)]
    for i, score in enumerate(scores):
        t = rng.randint(8, 22)
        rows.append([1, i, 1, int(score >= t), "", 0, 3, "heart_m", KINDS[i % 4], t, 40, score, int(score >= t)])
    # Broken runs and reward maps stay out of the fit.
    rows.append([1, 1, 1, 0, "exit code not 0", -1, -1, "", "", 0, 0, 0, 0])
    rows.append([4, 1, 1, 1, "", 0, 5, "", "", 0, 30, 20, 1])

    with tempfile.TemporaryDirectory() as tmp:
        runs = os.path.join(tmp, "runs.csv")
        with open(runs, "w", newline="", encoding="utf-8") as f:
            w = csv.writer(f)
            w.writerow(HEADER)
            w.writerows(rows)
        out = os.path.join(tmp, "model.json")
        subprocess.run([sys.executable, os.path.join(TOOLS, "fit-model.py"), runs, "--out", out,
                        "--resources", os.path.join(SOURCE, "resources")], check=True, stdout=subprocess.DEVNULL)
        with open(out, encoding="utf-8") as f:
            model = json.load(f)

    check(sorted(model["groups"]) == ["0:3", "2:1"], "groups fitted: %s" % sorted(model["groups"]))
    g = model["groups"]["2:1"]
    check(abs(g["target"] + 0.2) < 0.03 and abs(g["a"] - 3) < 0.3 and abs(g["kind"]["Cube"] - 0.8) < 0.3,
          "the single emitter's curve is recovered: a %.2f, target %.3f, Cube %.2f" % (g["a"], g["target"],
                                                                                    g["kind"]["Cube"]))
    cells = {t: (n, p) for t, n, p in g["byTarget"]}
    expected = sum(1 for r in rows if r[5] == 2 and r[9] == 12)
    check(cells.get(12, (0, 0))[0] == expected, "runs kept per target: %s of %d at 12" % (cells.get(12), expected))

    levelgen = load_levelgen()
    for t in (5, 15, 25):
        truth = sum(1 / (1 + math.exp(-(3 - 0.2 * t + (0.8 if k == "Cube" else 0.0)))) for k in KINDS) / 4
        got = levelgen.pass_chance(model, 2, 1, t, 0)
        check(abs(got - truth) < 0.04, "single emitter, target %d: %.3f (true %.3f)" % (t, got, truth))
    # The shaped file: the chance of a target is the share of runs that scored at least that many.
    size = 40
    for t in (9, 15, 21):
        share = sum(1 for s in scores if s >= t) / len(scores)
        got = levelgen.pass_chance(model, 0, 3, t, size, "heart_m")
        check(abs(got - share) < 0.03, "shaped file, target %d: %.3f (measured %.3f)" % (t, got, share))
    check(levelgen.pass_chance(model, 0, 3, 30, size, "heart_m") < 0.02, "a target above every score: no chance")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
