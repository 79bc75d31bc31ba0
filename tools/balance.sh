#!/usr/bin/env bash
# The balance of the races, measured: seeded headless races of every bot
# strategy on a range of levels, run in parallel, then one table.
#   tools/balance.sh [BUILD_DIR] [SEEDS] [LAST_LEVEL] [JOBS]
# Defaults: build/release, 20 seeds, levels 1-12, 6 runs at once. Each run is
# one fresh data folder started at a level; its first race counts. BOTS="best random"
# measures only those strategies.
set -euo pipefail
build="${1:-build/release}"
seeds="${2:-20}"
last="${3:-12}"
jobs="${4:-6}"
cd "$(dirname "${BASH_SOURCE[0]}")/.."
game="$build/vavuvirarudo"
[[ -x "$game" ]] || { echo "no game at $game (build the release preset first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

one() {
  local bot=$1 level=$2 seed=$3 dir="$work/$1-$2-$3"
  mkdir -p "$dir"
  printf '{"int":{"LV":%s}}' "$level" >"$dir/prefs.json"
  # 100 s of racing is more than any level needs; the first record is the race.
  "$game" --headless --bot "$bot" --seed "$seed" --data-dir "$dir" --frames 6000 --race-log "$dir/log" \
    >/dev/null 2>&1 || true
  if [[ -s "$dir/log" ]]; then
    printf '%s %s\n' "$bot" "$(head -n 1 "$dir/log")"
  else
    printf '%s {"level":%s,"seed":%s,"outcome":"none"}\n' "$bot" "$level" "$seed"
  fi
}
export -f one
export game work

for bot in ${BOTS:-best random still worst}; do
  for level in $(seq 1 "$last"); do
    for seed in $(seq 1 "$seeds"); do echo "$bot $level $seed"; done
  done
done | xargs -P "$jobs" -n 3 bash -c 'one "$@"' _ >"$work/all"

python3 - "$work/all" <<'EOF'
import json, statistics, sys
rows = {}
for line in open(sys.argv[1]):
    bot, rec = line.split(' ', 1)
    rows.setdefault(bot, []).append(json.loads(rec))
def pct(n, d): return f"{100.0 * n / d:.0f} %" if d else "-"
print("| bot | races | 1st | finished | fell | median margin when 1st (s) | margin range when 1st (s) | lead change when 1st | median time (s) |")
print("|---|---|---|---|---|---|---|---|---|")
for bot in ("best", "random", "still", "worst"):
    rs = rows.get(bot, [])
    if not rs: continue
    wins = [r for r in rs if r.get("outcome") == "finished" and r.get("place") == 1]
    fin = [r for r in rs if r.get("outcome") == "finished"]
    fell = [r for r in rs if r.get("outcome") == "fell"]
    margins = [r["margin"] for r in wins if r.get("margin") is not None]
    leads = [r for r in wins if r.get("leadChanges", 0) > 0]
    med = f"{statistics.median(margins):.2f}" if margins else "-"
    rng = f"{min(margins):.2f} to {max(margins):.2f}" if margins else "-"
    times = [r["time"] for r in fin]
    mt = f"{statistics.median(times):.1f}" if times else "-"
    print(f"| {bot} | {len(rs)} | {pct(len(wins), len(rs))} | {pct(len(fin), len(rs))} | {pct(len(fell), len(rs))} "
          f"| {med} | {rng} | {pct(len(leads), len(wins))} | {mt} |")
print()
print("| level | best 1st | best median margin (s) | best lead change | random 1st | still 1st | still finished | worst 1st |")
print("|---|---|---|---|---|---|---|---|")
levels = sorted({r["level"] for rs in rows.values() for r in rs})
for lv in levels:
    def of(bot): return [r for r in rows.get(bot, []) if r["level"] == lv]
    def won(rs): return [r for r in rs if r.get("outcome") == "finished" and r.get("place") == 1]
    b = of("best"); bw = won(b)
    m = [r["margin"] for r in bw if r.get("margin") is not None]
    med = f"{statistics.median(m):.2f}" if m else "-"
    lc = pct(len([r for r in bw if r.get("leadChanges", 0) > 0]), len(bw))
    s = of("still")
    sf = len([r for r in s if r.get("outcome") == "finished"])
    print(f"| {lv} | {pct(len(bw), len(b))} | {med} | {lc} | {pct(len(won(of('random'))), len(of('random')))} "
          f"| {pct(len(won(s)), len(s))} | {pct(sf, len(s))} | {pct(len(won(of('worst'))), len(of('worst')))} |")
EOF
