#!/usr/bin/env python3
"""Fits the difficulty model the level generator sets its targets with, from balance reports.

    tools/levelgen/fit-model.py RUNS.csv [RUNS.csv ...] [--out tools/levelgen/model.json]

RUNS.csv are the runs.csv files of `pushrun balance` (one row per judged segment). For each segment
position and layout type the chance that the bot passes the segment is fitted as a logistic function
of the segment's target, of the layout's size (the items a shaped file holds, the blocks of a break
file; 0 for the layouts that make their items from the target) and of the item kind:

    P(pass) = 1 / (1 + exp(-(a + b * target + c * size + d * target / size + k[kind])))

(the share term d only for layouts with a size: what decides a shaped segment is mostly how much of
the figure must be gathered), plus an offset for each layout file (what its figure adds beyond its
size), pulled toward 0 so that a file seen in few runs keeps a small one.

A shaped layout offers the same items whatever the target, and the bot gathers what it can without
knowing the target, so for shaped files the model also keeps how many items each run scored (per
segment position and file): the pass chance for a target is then the share of runs that scored at
least that many, which the generator prefers to the fitted curve where a file has enough runs.
For the layouts that make their items from the target it keeps the runs and passes at each target,
which the generator likewise weighs against the curve.

The fitted table is written as JSON (kept in the repository; the generator reads it).
"""
import argparse
import csv
import json
import math
import os
import re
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


def solve(m, v):
    """Solves m x = v by Gauss-Jordan elimination with partial pivoting (m is small and symmetric)."""
    n = len(v)
    a = [row[:] + [v[i]] for i, row in enumerate(m)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(a[r][c]))
        a[c], a[p] = a[p], a[c]
        if abs(a[c][c]) < 1e-12:
            continue
        for r in range(n):
            if r != c:
                f = a[r][c] / a[c][c]
                for k in range(c, n + 1):
                    a[r][k] -= f * a[c][k]
    return [a[i][n] / a[i][i] if abs(a[i][i]) > 1e-12 else 0.0 for i in range(n)]


def fit_logistic(rows, steps=30, l2=1.0, offsets=None):
    """rows: (features, passed); features[0] is 1; offsets: a fixed log-odds term per row (or None). Newton steps (iteratively reweighted least
    squares) on standardised features with a small ridge on all but the intercept, so that a group
    passed (or failed) every time still gets finite weights; returns the weights on the raw features."""
    if not rows:
        return None
    dim = len(rows[0][0])
    mean = [sum(r[0][j] for r in rows) / len(rows) for j in range(dim)]
    sd = [math.sqrt(sum((r[0][j] - mean[j]) ** 2 for r in rows) / len(rows)) for j in range(dim)]
    mean[0], sd[0] = 0.0, 1.0
    # A constant feature (all zero) stays out of the fit: its weight is 0.
    live = [j for j in range(dim) if j == 0 or sd[j] > 1e-9]
    z = [([(r[0][j] - mean[j]) / sd[j] for j in live], r[1]) for r in rows]
    d = len(live)
    w = [0.0] * d
    for _ in range(steps):
        grad = [0.0] * d
        hess = [[0.0] * d for _ in range(d)]
        for k, (x, y) in enumerate(z):
            s = sum(wj * xj for wj, xj in zip(w, x)) + (offsets[k] if offsets else 0.0)
            p = 1 / (1 + math.exp(-max(-30, min(30, s))))
            q = p * (1 - p)
            for i in range(d):
                grad[i] += (y - p) * x[i]
                xi = q * x[i]
                row = hess[i]
                for j in range(i, d):
                    row[j] += xi * x[j]
        for i in range(d):
            for j in range(i):
                hess[i][j] = hess[j][i]
            if i:
                grad[i] -= l2 * w[i]
                hess[i][i] += l2
        step = solve(hess, grad)
        w = [wi + si for wi, si in zip(w, step)]
        if max(abs(si) for si in step) < 1e-6:
            break
    full = [0.0] * dim
    for k, j in enumerate(live):
        full[j] = w[k]
    # Back to raw features.
    raw = [full[j] / sd[j] if j and sd[j] > 1e-9 else 0.0 for j in range(dim)]
    raw[0] = full[0] - sum(full[j] * mean[j] / sd[j] for j in range(1, dim) if sd[j] > 1e-9)
    return raw


def logit(w, x):
    return sum(wj * xj for wj, xj in zip(w, x))


def fit_file_offsets(rows, files, w, offsets, prior=4.0, steps=8):
    """The log-odds offset of each layout file on top of the group's weights: what its figure adds
    or takes beyond its size, pulled toward 0 (a file with few runs keeps a small offset)."""
    by_file = {}
    for k, f in enumerate(files):
        if f:
            by_file.setdefault(f, []).append(k)
    out = {}
    for f, ks in by_file.items():
        d = 0.0
        for _ in range(steps):
            g, h = -prior * d, prior
            for k in ks:
                p = 1 / (1 + math.exp(-max(-30, min(30, logit(w, rows[k][0]) + d))))
                g += rows[k][1] - p
                h += p * (1 - p)
            d += g / h
        out[f] = d
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("runs", nargs="+")
    parser.add_argument("--out", default=os.path.join(HERE, "model.json"))
    parser.add_argument("--resources", default=os.path.join(HERE, "..", "..", "resources"))
    args = parser.parse_args()
    sizes = layout_sizes(args.resources)
    groups, files, scored, by_target = {}, {}, {}, {}
    for path in args.runs:
        with open(path, newline="", encoding="utf-8") as f:
            for row in csv.DictReader(f):
                if row["broken"] or int(row["segment"]) < 0 or int(row["target"]) <= 0:
                    continue
                key = "%s:%s" % (row["segment"], row["layout_type"])
                size = sizes.get(row["layout_file"], 0) if row["layout_file"] else 0
                kinds = [1.0 if row["item_kind"] == k else 0.0 for k in KINDS[1:]]
                target = float(row["target"])
                share = target / size if size > 0 else 0.0
                groups.setdefault(key, []).append(([1.0, target, float(size), share] + kinds,
                                                   1 if row["passed"] == "1" else 0))
                files.setdefault(key, []).append(row["layout_file"] if size > 0 else "")
                if size == 0:
                    cell = by_target.setdefault(key, {}).setdefault(int(row["target"]), [0, 0])
                    cell[0] += 1
                    cell[1] += 1 if row["passed"] == "1" else 0
                if row["layout_type"] == "3" and row["layout_file"]:
                    counts = scored.setdefault(key, {}).setdefault(row["layout_file"], {})
                    counts[int(row["scored"])] = counts.get(int(row["scored"]), 0) + 1
    if not groups:
        sys.exit("no judged segments with a target in " + ", ".join(args.runs))
    model = {"kinds": KINDS, "groups": {}}
    for key in sorted(groups):
        rows = groups[key]
        # The weights and the files' offsets in turn: each fit holds the other fixed.
        offsets, by_file = None, {}
        for _ in range(3):
            w = fit_logistic(rows, offsets=offsets)
            if not any(files[key]):
                break
            by_file = fit_file_offsets(rows, files[key], w, offsets)
            offsets = [by_file.get(f, 0.0) for f in files[key]]
        model["groups"][key] = {
            "runs": len(rows),
            "passRate": round(sum(r[1] for r in rows) / len(rows), 4),
            "a": round(w[0], 4), "target": round(w[1], 5), "size": round(w[2], 5), "share": round(w[3], 4),
            "kind": {KINDS[0]: 0.0, **{k: round(v, 4) for k, v in zip(KINDS[1:], w[4:])}},
            "file": {f: round(v, 4) for f, v in sorted(by_file.items())},
        }
        if key in scored:
            # Per file: [items scored, runs] pairs, fewest first.
            model["groups"][key]["scored"] = {f: sorted([k, n] for k, n in c.items())
                                              for f, c in sorted(scored[key].items())}
        if key in by_target:
            # [target, runs, passed], smallest target first.
            model["groups"][key]["byTarget"] = [[t] + c for t, c in sorted(by_target[key].items())]
    text = json.dumps(model, indent=1, sort_keys=True)
    # Lists of numbers on one line each (the measured counts run to thousands of short lists).
    for pattern in (r"\[[\s\d,.-]*\]", r"\[(?:\s*\[[\d,. -]*\],?)+\s*\]"):
        text = re.sub(pattern, lambda m: json.dumps(json.loads(m.group(0))), text)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    for key, g in sorted(model["groups"].items()):
        print("segment %s layout %s: %5d runs, pass %.0f %%, a %.2f, target %.3f, size %.3f, share %.2f, kinds %s" % (
            key[0], key[2], g["runs"], 100 * g["passRate"], g["a"], g["target"], g["size"], g["share"],
            " ".join("%s %.2f" % kv for kv in g["kind"].items())))


if __name__ == "__main__":
    main()
