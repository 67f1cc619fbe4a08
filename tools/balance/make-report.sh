#!/bin/sh
# Makes the balance report of the shipped level table: levels 1-60, 8 seeds, skill 0.5, written
# to tools/balance/shipped (balance.csv and balance.png; the per-run folders are left out).
#   tools/balance/make-report.sh [build folder, default build/release]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
out=$root/tools/balance/shipped
work=$(mktemp -d)
"$build/bin/pushrun" balance --levels 1-60 --seeds 8 --skill 0.5 --out "$work"
mkdir -p "$out"
cp "$work/balance.csv" "$work/balance.png" "$out/"
rm -rf "$work"
echo "report written to $out"
