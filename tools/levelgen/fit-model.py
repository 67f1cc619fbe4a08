#!/usr/bin/env python3
"""Fits the difficulty model the level generator sets its targets with, from balance reports.

    tools/levelgen/fit-model.py RUNS.csv [RUNS.csv ...] [--out tools/levelgen/model.json]

RUNS.csv are the runs.csv files of `pushrun balance` (one row per judged segment). For each segment
position and layout type the chance that the bot passes the segment is fitted as a logistic function
of the segment's target, of the layout's size (the items a shaped file holds, the blocks of a break
file; 0 for the layouts that make their items from the target) and of the item kind:

    P(pass) = 1 / (1 + exp(-(a + b * target + c * size + k[kind])))

The fitted table is written as JSON (kept in the repository; the generator reads it).
"""
import argparse
import csv
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
KINDS = ["Ball", "Cube", "Capsule", "Cylinder"]


def layout_sizes(resources):
    sizes = {}
    for sub in ("Graph", "Break"):
        folder = os.path.join(resources, "Points", sub)
        if not os.path.isdir(folder):
            continue
        for name in os.listdir(folder):
            if name.endswith(".json"):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    sizes[name[:-5]] = len(json.load(f))
    return sizes


def fit_logistic(rows, steps=600, l2=0.05):
    """rows: (features, passed); features[0] is 1. Newton-free gradient ascent with a decaying step
    on standardised features; returns the weights on the raw features."""
    if not rows:
        return None
    dim = len(rows[0][0])
    mean = [sum(r[0][j] for r in rows) / len(rows) for j in range(dim)]
    sd = [max(1e-6, math.sqrt(sum((r[0][j] - mean[j]) ** 2 for r in rows) / len(rows))) for j in range(dim)]
    mean[0], sd[0] = 0.0, 1.0
    z = [([(r[0][j] - mean[j]) / sd[j] for j in range(dim)], r[1]) for r in rows]
    w = [0.0] * dim
    for step in range(steps):
        grad = [0.0] * dim
        for x, y in z:
            s = sum(wj * xj for wj, xj in zip(w, x))
            p = 1 / (1 + math.exp(-max(-30, min(30, s))))
            for j in range(dim):
                grad[j] += (y - p) * x[j]
        rate = 2.0 / len(z) / (1 + step / 200)
        for j in range(dim):
            w[j] += rate * (grad[j] - (l2 * w[j] * len(z) / 100 if j else 0))
    # Back to raw features.
    raw = [w[j] / sd[j] for j in range(dim)]
    raw[0] = w[0] - sum(w[j] * mean[j] / sd[j] for j in range(1, dim))
    return raw


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("runs", nargs="+")
    parser.add_argument("--out", default=os.path.join(HERE, "model.json"))
    parser.add_argument("--resources", default=os.path.join(HERE, "..", "..", "resources"))
    args = parser.parse_args()
    sizes = layout_sizes(args.resources)
    groups = {}
    for path in args.runs:
        with open(path, newline="", encoding="utf-8") as f:
            for row in csv.DictReader(f):
                if row["broken"] or int(row["segment"]) < 0 or int(row["target"]) <= 0:
                    continue
                key = "%s:%s" % (row["segment"], row["layout_type"])
                size = sizes.get(row["layout_file"], 0) if row["layout_file"] else 0
                kinds = [1.0 if row["item_kind"] == k else 0.0 for k in KINDS[1:]]
                groups.setdefault(key, []).append(([1.0, float(row["target"]), float(size)] + kinds,
                                                   1 if row["passed"] == "1" else 0))
    if not groups:
        sys.exit("no judged segments with a target in " + ", ".join(args.runs))
    model = {"kinds": KINDS, "groups": {}}
    for key in sorted(groups):
        rows = groups[key]
        w = fit_logistic(rows)
        # Layouts that make their items from the target have no size: that weight stays 0.
        if all(r[0][2] == 0 for r in rows):
            w[2] = 0.0
        model["groups"][key] = {
            "runs": len(rows),
            "passRate": round(sum(r[1] for r in rows) / len(rows), 4),
            "a": round(w[0], 4), "target": round(w[1], 4), "size": round(w[2], 4),
            "kind": {KINDS[0]: 0.0, **{k: round(v, 4) for k, v in zip(KINDS[1:], w[3:])}},
        }
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(model, f, indent=1, sort_keys=True)
        f.write("\n")
    for key, g in sorted(model["groups"].items()):
        print("segment %s layout %s: %5d runs, pass %.0f %%, a %.2f, target %.3f, size %.3f, kinds %s" % (
            key[0], key[2], g["runs"], 100 * g["passRate"], g["a"], g["target"], g["size"],
            " ".join("%s %.2f" % kv for kv in g["kind"].items())))


if __name__ == "__main__":
    main()
