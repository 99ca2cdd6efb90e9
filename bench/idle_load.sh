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

tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$dir" "$binary" DEMO
wait_for() {
  i=0
  until tmux -S "$socket" capture-pane -p 2>/dev/null | grep -q -- "$1"; do
    i=$((i + 1))
    [ $i -gt 300 ] && { echo "idle_load: '$1' never came"; exit 1; }
    sleep 0.1
  done
}
keys() { tmux -S "$socket" send-keys "$@"; }
wait_for "Press TAB to finish"
keys Tab
wait_for "Finished ?"
keys Enter
wait_for "Metres or MHz"
keys -l 20
keys Enter
wait_for "MODE"
keys -l cw
keys Enter
wait_for "CW Port COM"
keys Enter
wait_for "Rig Control Port COM"
keys Enter
wait_for "RS(T) always"
keys Enter
wait_for "Real-Time logging"
keys Enter
wait_for " 042"
sleep 1

pid=$(tmux -S "$socket" list-panes -F '#{pane_pid}')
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
