#!/usr/bin/env python3
"""Checks a balance report against the difficulty curve the level table is tuned for.

    tools/balance/check-curve.py RUNS.csv [--low RUNS.csv --high RUNS.csv] [--table FILE]

RUNS.csv is the runs.csv of `pushrun balance` at skill 0.5 (one row per judged segment of every
run); --low and --high are the same at two other skills (0.2 and 0.8) for the skill-order check.
A report with a broken run fails at once. Reward maps (one segment without a target) are left out.
The goals, on the map pass rate of each level (its 5-level average is the mean over the five normal
maps around it):
  - levels 1-3 pass at least 95 %; the first level under 90 % comes before level 10;
  - the 5-level average falls smoothly (never more than 12 points between neighbours) to 40-60 %
    at level 50 and stays within 35-65 % from there on;
  - breathers: past level 20, every 10 normal levels hold one at least 8 points above its average;
  - no level under 25 %; no level more than 20 points below its own 5-level average;
  - on levels 20 and up each segment holds at least 15 % of the failures, and no layout type
    passes more than 98 % of its runs;
  - with --low and --high: in every block of 10 levels the mean pass rate at the high skill is at
    least the middle one's and that at least the low one's.
Each level's rate is a share of K runs with independent seeds, so it carries sampling noise of
sqrt(p (1 - p) / K) (5 points at K = 96 and p = 0.5); the table below gives the 95 % interval.
Prints the pass rate every 10 levels, per segment and per layout type; exits 1 when a goal fails.
"""
import argparse
import csv
import math
import sys

# Names for the table of the layout types known when this was written; a type the game adds later
# is shown by its number (the runs name types by number).
LAYOUTS = {0: "scatter", 1: "single", 2: "double", 3: "shaped", 4: "break"}


def wilson(passed, n):
    if n == 0:
        return 0.0, 1.0
    z, p = 1.96, passed / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return max(0.0, centre - half), min(1.0, centre + half)


def read_runs(path):
    """{(level, index): {"passed": bool, "broken": str, "segments": [(segment, layout, passed)]}}"""
    runs = {}
    with open(path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            key = (int(row["level"]), int(row["seed_index"]))
            run = runs.setdefault(key, {"passed": row["map_passed"] == "1", "broken": row["broken"],
                                        "segments": []})
            if int(row["segment"]) >= 0:
                run["segments"].append((int(row["segment"]), int(row["layout_type"]), row["passed"] == "1",
                                        int(row["target"])))
    return runs


def reward(run):
    return len(run["segments"]) == 1 and run["segments"][0][3] == 0


def level_rates(runs):
    per = {}
    for (level, _), run in runs.items():
        if run["broken"] or reward(run):
            continue
        n, p = per.get(level, (0, 0))
        per[level] = (n + 1, p + (1 if run["passed"] else 0))
    return per


def block_means(per):
    blocks = {}
    for level, (n, p) in per.items():
        blocks.setdefault((level - 1) // 10, []).append(p / n)
    return {b: sum(v) / len(v) for b, v in blocks.items()}


def main():
    parser = argparse.ArgumentParser(usage=__doc__.splitlines()[2].strip())
    parser.add_argument("runs")
    parser.add_argument("--low")
    parser.add_argument("--high")
    args = parser.parse_args()
    runs = read_runs(args.runs)
    ok = True

    def check(passed, text):
        nonlocal ok
        ok &= passed
        print(("ok   " if passed else "FAIL ") + text)

    broken = [k for k, r in runs.items() if r["broken"]]
    check(not broken, "no broken run (%d of %d)%s" % (len(broken), len(runs), "" if not broken else
          ": level %d run %d: %s" % (broken[0][0], broken[0][1], runs[broken[0]]["broken"])))
    per = level_rates(runs)
    levels = sorted(per)
    if not levels:
        sys.exit("no normal maps in " + args.runs)
    rate = {v: per[v][1] / per[v][0] for v in levels}
    avg = {}
    for i, v in enumerate(levels):
        window = levels[max(0, i - 2):i + 3]
        avg[v] = sum(rate[w] for w in window) / len(window)
    seeds = max(n for n, _ in per.values())

    # The table: every 10 levels (the mean of the normal maps in the block), with the interval.
    types = sorted({lay for run in runs.values() for _, lay, _, _ in run["segments"] if lay >= 0})
    print("\npass rate per 10 levels (skill 0.5, %d runs a level):" % seeds)
    print("  levels     map   95 % interval   seg 1   seg 2   seg 3   " +
          "  ".join("%7s" % LAYOUTS.get(t, "type %d" % t) for t in types))
    blocks = {}
    for (level, _), run in runs.items():
        if run["broken"] or reward(run):
            continue
        b = blocks.setdefault((level - 1) // 10, {"n": 0, "p": 0, "seg": {}, "lay": {}})
        b["n"] += 1
        b["p"] += 1 if run["passed"] else 0
        for seg, lay, passed, _ in run["segments"]:
            for key, table in ((seg, b["seg"]), (lay, b["lay"])):
                n, p = table.get(key, (0, 0))
                table[key] = (n + 1, p + (1 if passed else 0))

    def pct(pair):
        return "   -  " if not pair or pair[0] == 0 else "%5.0f %%" % (100.0 * pair[1] / pair[0])

    for b in sorted(blocks):
        d = blocks[b]
        lo, hi = wilson(d["p"], d["n"])
        print("  %3d-%-3d %5.0f %%   %3.0f-%3.0f %%    %s %s %s   %s" % (
            b * 10 + 1, b * 10 + 10, 100.0 * d["p"] / d["n"], 100 * lo, 100 * hi,
            pct(d["seg"].get(0)), pct(d["seg"].get(1)), pct(d["seg"].get(2)),
            " ".join(pct(d["lay"].get(t)) for t in types)))
    print()

    first = [rate[v] for v in levels if v <= 3]
    check(bool(first) and all(r >= 0.95 for r in first),
          "levels 1-3 pass at least 95 %%: %s" % ", ".join("%.0f %%" % (100 * r) for r in first))
    below = [v for v in levels if rate[v] < 0.90]
    check(bool(below) and below[0] < 10, "first level under 90 %%: %s" % (below[0] if below else "none"))
    early = [v for v in levels if v <= 50]
    drops = [(levels[i + 1], avg[levels[i]] - avg[levels[i + 1]]) for i in range(len(levels) - 1)
             if levels[i + 1] <= 50]
    if drops:
        worst = max(drops, key=lambda d: d[1])
        check(worst[1] <= 0.12, "the average falls smoothly to level 50: largest drop %.0f points before "
              "level %d" % (100 * worst[1], worst[0]))
    if levels[-1] >= 50 and early:
        at50 = min(levels, key=lambda v: abs(v - 50))
        check(0.40 <= avg[at50] <= 0.60, "around level 50: %.0f %% (5-level average)" % (100 * avg[at50]))
        late = [v for v in levels if v >= 50]
        out = [v for v in late if not 0.35 <= avg[v] <= 0.65]
        check(not out, "5-level average within 35-65 %% from level 50 to %d%s" % (levels[-1], "" if not out else
              ": %d levels out, first %d (%.0f %%)" % (len(out), out[0], 100 * avg[out[0]])))
    low = [v for v in levels if rate[v] < 0.25]
    check(not low, "no level under 25 %%%s" % ("" if not low else ": " + ", ".join(
        "%d (%.0f %%)" % (v, 100 * rate[v]) for v in low[:10])))
    spikes = [v for v in levels if rate[v] < avg[v] - 0.20]
    check(not spikes, "no level more than 20 points under its 5-level average%s" % ("" if not spikes else ": " +
          ", ".join("%d (%.0f vs %.0f %%)" % (v, 100 * rate[v], 100 * avg[v]) for v in spikes[:10])))
    past20 = [v for v in levels if v > 20]
    dry = []
    for i in range(0, len(past20) - 9, 10):
        chunk = past20[i:i + 10]
        if not any(rate[v] >= avg[v] + 0.08 for v in chunk):
            dry.append(chunk[0])
    check(not dry, "a breather (8 points over its average) in every 10 normal levels past 20%s" % (
        "" if not dry else ": none in the 10 from level " + ", ".join(str(v) for v in dry[:10])))

    failures = {0: 0, 1: 0, 2: 0}
    layouts = {}
    for (level, _), run in runs.items():
        if run["broken"] or reward(run) or level < 20:
            continue
        if not run["passed"] and run["segments"]:
            failures[run["segments"][-1][0]] = failures.get(run["segments"][-1][0], 0) + 1
        for seg, lay, passed, _ in run["segments"]:
            n, p = layouts.get(lay, (0, 0))
            layouts[lay] = (n + 1, p + (1 if passed else 0))
    total = sum(failures.values())
    if total:
        shares = [failures[s] / total for s in range(3)]
        check(min(shares) >= 0.15, "levels 20+: failures by segment %s" % ", ".join(
            "%.0f %%" % (100 * s) for s in shares))
    easy = [(LAYOUTS.get(t, t), p / n) for t, (n, p) in sorted(layouts.items()) if n and p / n > 0.98]
    check(not easy, "levels 20+: no layout type passes over 98 %% (%s)" % ", ".join(
        "%s %.0f %%" % (LAYOUTS.get(t, t), 100.0 * p / n) for t, (n, p) in sorted(layouts.items()) if n))

    if args.low and args.high:
        mid = block_means(per)
        lo = block_means(level_rates(read_runs(args.low)))
        hi = block_means(level_rates(read_runs(args.high)))
        bad = [b for b in sorted(mid) if b in lo and b in hi and not hi[b] >= mid[b] >= lo[b]]
        check(not bad, "skill order 0.8 >= 0.5 >= 0.2 in every block of 10 levels%s" % ("" if not bad else
              ": not in " + ", ".join("%d-%d (%.0f/%.0f/%.0f %%)" % (b * 10 + 1, b * 10 + 10, 100 * hi[b],
                                                                    100 * mid[b], 100 * lo[b]) for b in bad[:8])))
    else:
        print("--   skill order not checked (give --low and --high)")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
