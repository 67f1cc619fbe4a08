#!/usr/bin/env python3
"""Checks a balance report against the difficulty curve the level table is tuned for.

    tools/balance/check-curve.py balance.csv

The curve, on the maps that have a target (reward maps are always passed and are left out):
  - maps 1 to 3 are passed in at least 95 % of the runs;
  - the pass rate around level 50 lies between 40 % and 60 %;
  - no level before 100 is passed in less than 20 % of the runs;
  - no cliff: the pass rate never drops by more than 15 points from one level to the next.

Each level's rate is a share of K seeded runs, so it carries sampling noise of about
sqrt(p (1 - p) / K) (12 points at K = 16, 7 at K = 48). The level-50 and cliff checks therefore
use the mean over five neighbouring levels; the raw figures are printed beside them. Exits 1 when
a check fails.
"""
import csv
import sys

WINDOW = 5


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.splitlines()[2].strip())
    rates = {}
    with open(sys.argv[1], newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            if row["segment"] == "map" and int(row["target"]) > 0:
                rates[int(row["level"])] = float(row["pass_rate"])
    levels = sorted(rates)
    if not levels:
        sys.exit("no map rows with a target in " + sys.argv[1])

    def smooth(i):
        lo, hi = max(0, i - WINDOW // 2), min(len(levels), i + WINDOW // 2 + 1)
        return sum(rates[levels[j]] for j in range(lo, hi)) / (hi - lo)

    ok = True

    def check(passed, text):
        nonlocal ok
        ok &= passed
        print(("ok   " if passed else "FAIL ") + text)

    first = [rates[v] for v in levels if v <= 3]
    check(all(r >= 0.95 for r in first), "maps 1-3 passed in %s" % ", ".join("%.0f %%" % (100 * r) for r in first))
    if levels[-1] >= 50:
        i = min(range(len(levels)), key=lambda k: abs(levels[k] - 50))
        check(0.40 <= smooth(i) <= 0.60, "around level 50: %.0f %% (level %d alone: %.0f %%)"
              % (100 * smooth(i), levels[i], 100 * rates[levels[i]]))
    low = [(v, rates[v]) for v in levels if v < 100 and rates[v] < 0.20]
    check(not low, "no level before 100 under 20 %%%s" % ("" if not low else ": " + ", ".join(
        "%d (%.0f %%)" % (v, 100 * r) for v, r in low)))
    drops = [(levels[k + 1], smooth(k) - smooth(k + 1)) for k in range(len(levels) - 1)]
    worst = max(drops, key=lambda d: d[1])
    raw = max((rates[levels[k]] - rates[levels[k + 1]], levels[k + 1]) for k in range(len(levels) - 1))
    check(worst[1] <= 0.15, "largest drop between neighbours: %.0f points before level %d "
          "(raw: %.0f points before level %d)" % (100 * worst[1], worst[0], 100 * raw[0], raw[1]))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
