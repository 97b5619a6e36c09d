#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time from its seeds and its
# regression inputs; what it finds stays in the build folder.
#   run_fuzz.sh TARGET NAME SOURCE_DIR WORK_DIR SECONDS
set -euo pipefail
target=$1 name=$2 src=$3 work=$4/$2 seconds=$5
mkdir -p "$work/corpus" "$work/found"
# Scratch files in memory where the system has it, gone after the run even
# when libFuzzer leaves without running the target's exit handlers.
base=/dev/shm
[ -w "$base" ] || base=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$base/kestrova-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
dirs=("$work/corpus")
for d in "$src/corpus/$name" "$src/regressions/$name"; do
  [ -d "$d" ] && dirs+=("$d")
done
if ! "$target" -seed=1 -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
     -artifact_prefix="$work/found/" "${dirs[@]}"; then
  echo "fuzz target $name failed; the input is in $work/found/ (add it to tests/fuzz/regressions/$name/ once mended)" >&2
  exit 1
fi
