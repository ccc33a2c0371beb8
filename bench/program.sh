#!/usr/bin/env bash
# Whole-program benches of the release build, each figure printed beside its reference
# from the same run: cold start to the first playable frame, peak resident memory over a
# long autoplay (headless, and in a window on SDL's dummy driver), the CPU an idle, a
# busy and a minimised screen use per second of wall time, and the longest frames of
# level changes in a window. Needs no display; every run gets a data folder of its own,
# removed at the end.
# Usage: bench/program.sh [path to vistrel]   (default: build/release/app/vistrel)
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release/app/vistrel}"
[ -x "$game" ] || { echo "bench/program.sh: no program at $game (build the release build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "bench/program.sh: needs GNU time at /usr/bin/time" >&2; exit 2; }

runs="${VISTREL_BENCH_RUNS:-7}"
paced_runs="${VISTREL_BENCH_PACED_RUNS:-3}"
paced_frames="${VISTREL_BENCH_PACED_FRAMES:-600}"
long_frames="${VISTREL_BENCH_LONG_FRAMES:-60000}"
# The window's long play goes on from levels played headless first (12000 frames: to
# level 19); its 9000 frames at the real pace (2.5 minutes) take it to about level 30.
window_frames="${VISTREL_BENCH_WINDOW_FRAMES:-9000}"
window_lead_frames="${VISTREL_BENCH_WINDOW_LEAD_FRAMES:-12000}"
# The level-change runs: VISTREL_BENCH_CHANGE_RUNS, VISTREL_BENCH_CHANGE_FRAMES (below).

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "nan"}'; }

# Runs the game once with GNU time; leaves "wall_ms user_s sys_s peak_kb" in $work/last.
# Wall time comes from the shell's nanosecond clock (GNU time's is only to 10 ms).
timed() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" \
    || { echo "bench/program.sh: run failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
  end=$(date +%s%N)
  echo "$(((end - start) / 1000)) $(cat "$work/time")" | awk '{printf "%.3f %s %s %s\n", $1 / 1000, $2, $3, $4}' >"$work/last"
}
fresh() { local dir; dir="$(mktemp -d "$work/data.XXXXXX")"; echo "$dir"; }
has_level_start() { [ -f "$1" ] && grep -q '"event":"level_start"' "$1"; }

# --- cold start to the first playable frame -------------------------------------------
# Headless frames advance by a fixed step, so the first frame whose analytics log holds
# "level_start" (a fresh data folder: the tutorial level, pictures loaded, its game screen
# up) is the same on every run; find it once, then time whole runs that stop on it. The
# figure is process start to exit after that frame (shutdown included); the reference is
# the same binary's --help, which starts and ends the process and does nothing else.
first_frame=0
for frames in 1 2 4 8 16 32 64 128 256 512 1024; do
  dir="$(fresh)"
  "$game" --headless --data-dir "$dir" --frames "$frames" --analytics-log "$dir/a.jsonl" >/dev/null 2>&1 || true
  if has_level_start "$dir/a.jsonl"; then first_frame=$frames; break; fi
done
[ "$first_frame" -gt 0 ] || { echo "bench/program.sh: no level_start within 1024 headless frames" >&2; exit 1; }
low=$((first_frame / 2 + 1))
while [ "$low" -lt "$first_frame" ]; do
  mid=$(((low + first_frame) / 2))
  dir="$(fresh)"
  "$game" --headless --data-dir "$dir" --frames "$mid" --analytics-log "$dir/a.jsonl" >/dev/null 2>&1 || true
  if has_level_start "$dir/a.jsonl"; then first_frame=$mid; else low=$((mid + 1)); fi
done

: >"$work/start_ms"; : >"$work/help_ms"; : >"$work/start_kb"
timed "$game" --help # warm-up: the binary and its libraries into the page cache
for _ in $(seq "$runs"); do
  timed "$game" --help
  cut -d' ' -f1 "$work/last" >>"$work/help_ms"
  dir="$(fresh)"
  timed "$game" --headless --data-dir "$dir" --frames "$first_frame" --analytics-log "$dir/a.jsonl"
  has_level_start "$dir/a.jsonl" || { echo "bench/program.sh: a run to frame $first_frame did not start the level" >&2; exit 1; }
  cut -d' ' -f1 "$work/last" >>"$work/start_ms"
  cut -d' ' -f4 "$work/last" >>"$work/start_kb"
done
start_ms=$(median <"$work/start_ms")
help_ms=$(median <"$work/help_ms")
echo "== program: cold start (headless, fresh data folder, median of $runs)"
printf '  to first playable frame (frame %d, level_start): %8.1f ms\n' "$first_frame" "$start_ms"
printf '  reference: --help (process start and exit):     %8.1f ms   ratio %s\n' "$help_ms" "$(ratio "$start_ms" "$help_ms")"

# --- peak resident memory over a long headless autoplay -------------------------------
dir="$(fresh)"
timed "$game" --headless --data-dir "$dir" --autoplay --seed 1 --frames "$long_frames" --analytics-log "$dir/a.jsonl"
read -r long_ms _ _ long_kb <"$work/last"
levels=$(grep -c '"event":"level_start"' "$dir/a.jsonl" || true)
first_kb=$(median <"$work/start_kb")
long_mb=$(awk -v k="$long_kb" 'BEGIN {printf "%.1f", k / 1024}')
echo "== program: peak resident memory (headless autoplay, seed 1, $long_frames frames, $levels levels started, $(awk -v m="$long_ms" 'BEGIN {printf "%.1f", m / 1000}') s)"
printf '  peak over the long play:                 %8.1f MiB\n' "$long_mb"
printf '  goal (headless, 100 MB):                 %8.1f MiB   ratio %s\n' 95.4 "$(ratio "$long_mb" 95.4)"
printf '  reference: peak at first playable frame: %8.1f MiB   ratio %s\n' \
  "$(awk -v k="$first_kb" 'BEGIN {printf "%.1f", k / 1024}')" "$(ratio "$long_kb" "$first_kb")"

# --- peak resident memory over a long play in a window --------------------------------
# The same player in a window on SDL's dummy video driver (sound on the dummy driver too):
# paced by the real clock, drawn and presented when the picture changes, as a player's
# window is. A window plays at the real pace, so the first levels are played headless
# into its data folder beforehand; the window then plays on across the shipped levels'
# end into stored ones, and its figure is that run's own peak.
windowed=(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
dir="$(fresh)"
"$game" --headless --data-dir "$dir" --autoplay --seed 1 --frames "$window_lead_frames" --analytics-log "$dir/lead.jsonl" >/dev/null 2>&1
lead_levels=$(grep -c '"event":"level_start"' "$dir/lead.jsonl" || true)
rm -f "$dir"/vistrel.lock*
timed "${windowed[@]}" "$game" --data-dir "$dir" --autoplay --seed 2 --frames "$window_frames" --analytics-log "$dir/a.jsonl"
read -r window_ms _ _ window_kb <"$work/last"
window_levels=$(grep -c '"event":"level_start"' "$dir/a.jsonl" || true)
window_last=$(grep -o '"level_id":"\?[0-9]*' "$dir/a.jsonl" | grep -o '[0-9]*$' | sort -n | tail -1)
window_mb=$(awk -v k="$window_kb" 'BEGIN {printf "%.1f", k / 1024}')
echo "== program: peak resident memory (dummy-driver window, autoplay after $lead_levels levels headless, $window_frames frames, $window_levels levels started up to level ${window_last:-?}, $(awk -v m="$window_ms" 'BEGIN {printf "%.1f", m / 1000}') s)"
printf '  peak over the play in the window:        %8.1f MiB\n' "$window_mb"
printf '  goal (window, 150 MB):                   %8.1f MiB   ratio %s\n' 143.1 "$(ratio "$window_mb" 143.1)"
printf '  reference: headless long play above:     %8.1f MiB   ratio %s\n' "$long_mb" "$(ratio "$window_kb" "$long_kb")"
[ "${window_last:-0}" -gt 20 ] || echo "  (the window run did not get past level 20: raise VISTREL_BENCH_WINDOW_FRAMES)"

# --- CPU per second of an idle, a busy and a minimised screen ------------------------
# These run as a window on SDL's dummy video driver: paced to the frame rate by the real
# clock, as a window is, with no display needed. A data folder past the tutorial starts
# on the main screen; idle leaves it alone, busy lets the built-in player play from there,
# minimised is idle with its window minimised after a second (a script's `minimize` step;
# the dummy driver cannot minimise, so the program sends the window's event itself).
# Start-up is left out: each run is given $settle s, then its CPU (user + sys, from
# /proc) is read over $measure s of wall time, and the run is ended. Figure: CPU seconds
# over wall seconds.
base="$(fresh)"
"$game" --headless --data-dir "$base" --autoplay --seed 1 --frames 3000 >/dev/null 2>&1
printf 'wait 1\nminimize\n' >"$work/minimize.txt"
settle=2
measure=$(awk -v f="$paced_frames" 'BEGIN {printf "%.2f", f / 60}')
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
: >"$work/idle"; : >"$work/busy"; : >"$work/minimised"
for run in $(seq "$paced_runs"); do
  for kind in idle busy minimised; do
    dir="$(fresh)"
    cp -a "$base/." "$dir/"
    rm -f "$dir"/vistrel.lock*
    extra=()
    [ "$kind" = busy ] && extra=(--autoplay --seed "$((run + 1))")
    [ "$kind" = minimised ] && extra=(--script "$work/minimize.txt")
    "${windowed[@]}" "$game" --data-dir "$dir" --frames 100000000 "${extra[@]}" >/dev/null 2>"$work/stderr" &
    pid=$!
    sleep "$settle"
    kill -0 "$pid" 2>/dev/null || { echo "bench/program.sh: the $kind window ended early" >&2; cat "$work/stderr" >&2; exit 1; }
    start_ticks=$(cpu_ticks "$pid"); start_ns=$(date +%s%N)
    sleep "$measure"
    end_ticks=$(cpu_ticks "$pid"); end_ns=$(date +%s%N)
    kill "$pid"; wait "$pid" || true
    awk -v t="$((end_ticks - start_ticks))" -v hz="$ticks" -v ns="$((end_ns - start_ns))" \
      'BEGIN {printf "%.4f\n", (t / hz) / (ns / 1e9)}' >>"$work/$kind"
  done
done
idle=$(median <"$work/idle")
busy=$(median <"$work/busy")
minimised=$(median <"$work/minimised")
percent() { awk -v v="$1" 'BEGIN {printf "%6.1f", v * 100}'; }
echo "== program: CPU per second of wall time (dummy-driver window, ${measure} s after ${settle} s of start-up, median of $paced_runs)"
printf '  idle main screen:             %s %% of a core   ratio idle/busy %s\n' "$(percent "$idle")" "$(ratio "$idle" "$busy")"
printf '  minimised window:             %s %% of a core   ratio minimised/busy %s   (goal under 2 %%)\n' "$(percent "$minimised")" "$(ratio "$minimised" "$busy")"
printf '  reference: busy (autoplay):   %s %% of a core\n' "$(percent "$busy")"

# --- the longest frames of level changes in a window ----------------------------------
# Windowed --autoplay runs on the dummy video driver (paced by the real clock, drawn by
# SDL's software renderer) write a --frame-log. A level change is every frame after the
# first attempt started in which no attempt is being played: from a level's win through
# its win screen, ads and loading to the next level's first frame of play. Shipped levels
# play from a fresh data folder; stored levels from level 21, whose window is downloaded
# from the build's level store at start, each next level then taken from the window while
# its gaps are fetched in the background. Figures: the longest frame and the 99th
# percentile of those frames (median over the runs); references: the 25 ms budget and the
# median frame of the same runs.
change_runs="${VISTREL_BENCH_CHANGE_RUNS:-3}"
change_frames="${VISTREL_BENCH_CHANGE_FRAMES:-2400}"
# "longest p99 over_budget change_frames median_frame game_longest run_longest" of one
# frame log: over the whole run but its first frame (so the first level's download and
# loading count too), game_longest is the longest frame less its drawing (the game's own
# work) and run_longest the longest frame.
change_stats() {
  awk 'NR > 1 {all[++n] = $2; if ($1 > 1 && $2 > run) run = $2; if ($1 > 1 && $2 - $3 > game) game = $2 - $3}
    NR > 1 && $6 >= 1 && $7 == 0 {change[++m] = $2; if ($2 > 25) over++}
    function sortv(a, k,   i, j, t) {for (i = 2; i <= k; i++) {t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t}}
    END {sortv(all, n); sortv(change, m)
      p = int(m * 0.99 + 0.5); if (p < 1) p = 1
      printf "%.2f %.2f %d %d %.2f %.2f %.2f\n", change[m], change[p], over, m, all[int((n + 1) / 2)], game, run}' "$1"
}
for kind in shipped stored; do
  for figure in longest p99 median over game run; do : >"$work/${kind}_$figure"; done
  for run in $(seq "$change_runs"); do
    dir="$(fresh)"
    extra=()
    [ "$kind" = stored ] && extra=(--level 21)
    "${windowed[@]}" "$game" --data-dir "$dir" --autoplay --seed "$run" --frames "$change_frames" \
      --frame-log "$dir/frames.txt" --analytics-log "$dir/a.jsonl" "${extra[@]}" >/dev/null 2>"$work/stderr" \
      || { echo "bench/program.sh: the $kind level-change run failed" >&2; cat "$work/stderr" >&2; exit 1; }
    read -r longest p99 over count median_frame game_work run_longest < <(change_stats "$dir/frames.txt")
    [ "$count" -gt 0 ] || { echo "bench/program.sh: the $kind run changed no level in $change_frames frames" >&2; exit 1; }
    echo "$longest" >>"$work/${kind}_longest"; echo "$p99" >>"$work/${kind}_p99"
    echo "$median_frame" >>"$work/${kind}_median"; echo "$over/$count" >>"$work/${kind}_over"
    echo "$game_work" >>"$work/${kind}_game"; echo "$run_longest" >>"$work/${kind}_run"
    printf -v "${kind}_levels" '%s' "$(grep -c '"event":"level_start"' "$dir/a.jsonl" || true)"
  done
done
echo "== program: frames of level changes in a window (dummy driver, autoplay, $change_frames frames, median of $change_runs runs)"
for kind in shipped stored; do
  longest=$(median <"$work/${kind}_longest"); p99=$(median <"$work/${kind}_p99"); median_frame=$(median <"$work/${kind}_median")
  levels_name="${kind}_levels"
  printf '  %-7s (%s levels a run): longest %6.2f ms  p99 %6.2f ms   ratio to the 25 ms budget %s   frames over it %s\n' \
    "$kind" "${!levels_name}" "$longest" "$p99" "$(ratio "$longest" 25)" "$(paste -sd' ' "$work/${kind}_over")"
  printf '  %-7s reference: median frame of the run %6.2f ms   longest/median %s\n' "$kind" "$median_frame" "$(ratio "$longest" "$median_frame")"
  game_work=$(median <"$work/${kind}_game"); run_longest=$(median <"$work/${kind}_run")
  printf '  %-7s the game'"'"'s own work (longest frame less its drawing, whole run) %6.2f ms   ratio to the budget %s\n' "$kind" "$game_work" "$(ratio "$game_work" 25)"
  printf '  %-7s longest frame of the whole run after the first (start-up and loading included) %6.2f ms\n' "$kind" "$run_longest"
done
