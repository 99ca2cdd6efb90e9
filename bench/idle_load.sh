#!/bin/sh
# The logger waiting at the callsign field with nobody typing: how often it
# wakes up (context switches a second) and how much of a core it uses.
# Usage: bench/idle_load.sh [QZIOTA-BINARY] [SECONDS]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$top/build/default/qziota}")
seconds=${2:-10}
command -v tmux >/dev/null || { echo "idle_load: tmux is not installed"; exit 0; }
dir=$(mktemp -d)
socket="$dir/tmux.sock"
trap 'tmux -S "$socket" kill-server 2>/dev/null; rm -rf "$dir"' EXIT INT TERM
cp "$top/data/demo/DEMO.ALL" "$top/data/demo/QZCONFIG.TXT" "$dir/"

. "$top/bench/logging_screen.sh"
start_logging_screen DEMO " 042"
hz=$(getconf CLK_TCK)
switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$pid/status"; }
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
s0=$(switches); t0=$(ticks)
sleep "$seconds"
s1=$(switches); t1=$(ticks)
awk -v s="$((s1 - s0))" -v t="$((t1 - t0))" -v hz="$hz" -v secs="$seconds" 'BEGIN {
  printf "idle at the callsign field for %d s: %.1f wakeups a second, %.2f%% of a core\n",
         secs, s / secs, 100 * t / hz / secs
}'
