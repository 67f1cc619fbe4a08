#!/bin/sh
# Makes the balance report of the shipped level table and checks it against every goal of the
# difficulty curve (tools/balance/check-curve.py); exits 1 when a goal fails or a run is broken.
#
#   tools/balance/make-report.sh [build folder, default build/release]
#
# LEVELS (default 1-500) and SEEDS (default 96) size the sweep at skill 0.5; the same sweep at
# skills 0.2 and 0.8 (SKILL_SEEDS runs a level, default 24) feeds the skill-order check
# (SKILL_SEEDS=0 leaves it out). JOBS (default 5) runs that many games at once. The report
# (runs.csv, balance.csv, balance.png, balance-kinds.png and the check's output, check.txt) goes
# to tools/balance/shipped; the per-run folders are left out. A full report is about 48,000 runs
# at skill 0.5: measure a small one first (SEEDS=8 LEVELS=1-60), and for the full one split the
# work over machines with --shard and `pushrun balance merge` (tools/balance/README.md).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
out=$root/tools/balance/shipped
levels=${LEVELS:-1-500}
seeds=${SEEDS:-96}
skillSeeds=${SKILL_SEEDS:-24}
jobs=${JOBS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
"$build/bin/pushrun" balance --levels "$levels" --seeds "$seeds" --skill 0.5 --jobs "$jobs" --out "$work/mid" || status=1
mkdir -p "$out"
cp "$work/mid/runs.csv" "$work/mid/balance.csv" "$work/mid/balance.png" "$work/mid/balance-kinds.png" "$out/"
skills=""
if [ "$skillSeeds" -gt 0 ]; then
    for s in 0.2 0.8; do
        "$build/bin/pushrun" balance --levels "$levels" --seeds "$skillSeeds" --skill "$s" --jobs "$jobs" \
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
