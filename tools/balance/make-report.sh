#!/bin/sh
# Makes the balance report of the shipped level table and checks it against every goal of the
# difficulty curve (tools/balance/check-curve.py); exits 1 when a goal fails or a run is broken.
#
#   tools/balance/make-report.sh [build folder, default build/release]
#
# LEVELS (default 1-500) and SEEDS (default 144) size the sweep at skill 0.5; the same sweep at
# skill 0.8 (SKILL_SEEDS runs a level, default 48) and at 0.2 (half as many: it lies further from
# 0.5) feeds the skill-order check (SKILL_SEEDS=0 leaves it out). JOBS (default 5) runs that many games at once. The report
# (runs.csv, balance.csv, balance.png, balance-kinds.png and the check's output, check.txt) goes
# to tools/balance/shipped; the per-run folders are left out. The reward maps are not played, so
# the full report is 375 levels x (144 + 48 + 24) = 81,000 runs, about 4.5 core-hours: measure a small
# one first (SEEDS=8 SKILL_SEEDS=0 LEVELS=1-60), and for the full one give JOBS as many free cores
# as there are or split the work over machines with --shard and `pushrun balance merge`
# (tools/balance/README.md).
#
# Why so many seeds: each level's rate carries a sampling error of about 5 points at 96 seeds, and
# the goals look at 375 levels one by one (none more than 20 points under its 5-level average) and
# at 50 blocks of 10 at three skills (0.8 passes about 9 points more than 0.5, 0.2 about 13 less);
# at 96 and 24 seeds a curve that is on target still fails one of them about half the time.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
out=$root/tools/balance/shipped
levels=${LEVELS:-1-500}
seeds=${SEEDS:-144}
skillSeeds=${SKILL_SEEDS:-48}
jobs=${JOBS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
"$build/bin/pushrun" balance --levels "$levels" --seeds "$seeds" --skill 0.5 --jobs "$jobs" --out "$work/mid" || status=1
mkdir -p "$out"
cp "$work/mid/runs.csv" "$work/mid/balance.csv" "$work/mid/balance.png" "$work/mid/balance-kinds.png" "$out/"
skills=""
if [ "$skillSeeds" -gt 0 ]; then
    for s in 0.8 0.2; do
        n=$skillSeeds
        [ "$s" = 0.2 ] && n=$(( (skillSeeds + 1) / 2 ))
        "$build/bin/pushrun" balance --levels "$levels" --seeds "$n" --skill "$s" --jobs "$jobs" \
            --out "$work/skill-$s" || status=1
        cp "$work/skill-$s/runs.csv" "$out/runs-skill-$s.csv"
    done
    skills="--low $out/runs-skill-0.2.csv --high $out/runs-skill-0.8.csv"
fi
echo "report written to $out"
# shellcheck disable=SC2086
python3 "$root/tools/balance/check-curve.py" "$out/runs.csv" $skills >"$out/check.txt" || status=1
cat "$out/check.txt"
exit $status
