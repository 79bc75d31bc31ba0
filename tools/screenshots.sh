#!/usr/bin/env bash
# Screenshots of a seeded autoplay at fixed frames, to look at the game by eye:
#   tools/screenshots.sh OUTDIR [BUILD_DIR]
# Every shot is its own offscreen run from a fresh data folder, so a shot only
# depends on the seed and its frame number; later levels start from a stored level.
# The frames catch the moments of seed 7: the first door change, each section,
# level 1's close finish (the pack right behind) and its settlement with its
# confetti, a fall (the worst doors at level 6's gap) with its banner and splash,
# and the fail panel that follows it; the flyer mid-gap, the boxing ring, the tall
# 9:21 screen's sky, and the section poses side-on from the part gallery; the
# ready screen before the tap, the finish camera half-way round and settled with
# the paper confetti, and the pause panel. Extra options after the level replace
# the bot ("--bot none" runs without one).
set -euo pipefail
out="${1:?usage: tools/screenshots.sh OUTDIR [BUILD_DIR]}"
build="${2:-build/release}"
cd "$(dirname "${BASH_SOURCE[0]}")/.."
game="$build/vavuvirarudo"
[[ -x "$game" ]] || { echo "no game at $game (build the release preset first)" >&2; exit 1; }
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
# Software GL takes a thread per core by default; four shots at once share the machine better with few.
export LP_NUM_THREADS="${LP_NUM_THREADS:-3}"
seed=7
# name  frames  level  extra options
shots=(
  "01_start 150 1"
  "02_run_first_door 420 1"
  "03_part_pop 612 1"
  "04_swim 1150 1"
  "05_settlement 1545 1"
  "06_climb 955 2"
  "07_fly 1330 3"
  "08_boxing 1010 4"
  "09_fall 612 6 --bot worst"
  "10_wide_9x21 420 1 --width 600 --height 1400"
  "11_close_finish 1480 1"
  "12_fail_panel 666 6 --bot worst"
  "14_ready 200 1 --bot none"
  "15_finish_turn 1500 1"
  "16_finish_confetti 1538 1"
  "17_pause_panel 700 1 --press-pause-at 690"
)
run() {
  local name=$1 frames=$2 level=$3
  shift 3
  local data
  data=$(mktemp -d)
  mkdir -p "$data"
  printf '{"int":{"LV":%s}}' "$level" >"$data/prefs.json"
  local bot=(--autoplay)
  if [[ " $* " == *" --bot none "* || " $* " == *" --bot none" ]]; then
    bot=()
    set --
  elif [[ " $* " == *" --bot "* ]]; then
    bot=()
  fi
  "$game" --offscreen --msaa 4 "${bot[@]}" --seed "$seed" --data-dir "$data" --frames "$frames" \
    --screenshot "$out/$name.png" "$@" >/dev/null 2>"$out/$name.log" || echo "shot $name failed (see $out/$name.log)" >&2
  rm -rf "$data"
}
pids=()
for s in "${shots[@]}"; do
  # shellcheck disable=SC2086
  run $s &
  pids+=($!)
  # At most four at once: the machine is shared.
  if ((${#pids[@]} >= 4)); then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
wait
# The section poses side-on (a swimmer at the pool's water line, a flyer, a
# boxer), which the race camera only sees from behind.
gallery="$build/tools/partgen/vavu_part_gallery"
if [[ -x "$gallery" ]]; then
  "$gallery" "$out/13_poses_side.png" 40 poses >/dev/null 2>"$out/13_poses_side.log" ||
    echo "shot 13_poses_side failed (see $out/13_poses_side.log)" >&2
fi
ls "$out"/*.png
