#!/bin/sh
# Makes the balance report of the shipped level table: levels 1-100, 48 seeds, skill 0.5, written
# to tools/balance/shipped (balance.csv and balance.png; the per-run folders are left out), and
# checks it against the difficulty curve (tools/balance/check-curve.py). About 8 minutes on 15
# cores; SEEDS=8 LEVELS=1-60 make a quick one.
#   tools/balance/make-report.sh [build folder, default build/release]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
out=$root/tools/balance/shipped
work=$(mktemp -d)
"$build/bin/pushrun" balance --levels "${LEVELS:-1-100}" --seeds "${SEEDS:-48}" --skill 0.5 --out "$work"
mkdir -p "$out"
cp "$work/balance.csv" "$work/balance.png" "$out/"
rm -rf "$work"
echo "report written to $out"
python3 "$root/tools/balance/check-curve.py" "$out/balance.csv"
