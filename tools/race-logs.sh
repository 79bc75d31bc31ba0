#!/usr/bin/env bash
# Seeded race logs to compare two builds by: three seeds × three bot strategies,
# 6,000 headless frames each, one file per run in OUTDIR.
#   tools/race-logs.sh OUTDIR [BUILD_DIR]
# A change that should not alter play keeps every file byte-identical:
#   diff -r before/ after/
set -euo pipefail
out="${1:?usage: tools/race-logs.sh OUTDIR [BUILD_DIR]}"
build="${2:-build/release}"
cd "$(dirname "${BASH_SOURCE[0]}")/.."
game="$build/vavuvirarudo"
[[ -x "$game" ]] || { echo "no game at $game (build it first)" >&2; exit 1; }
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for seed in 1 7 42; do
  for bot in best random still; do
    data="$(mktemp -d)"
    "$game" --headless --quiet --frames 6000 --seed "$seed" --bot "$bot" --data-dir "$data" \
      --race-log "$out/$bot-$seed.jsonl" >/dev/null &
    pids+=("$!:$data")
  done
done
status=0
for entry in "${pids[@]}"; do
  wait "${entry%%:*}" || status=1
  rm -rf "${entry#*:}"
done
exit "$status"
