# Sourced by the benchmark scripts: starts the real logger in a private tmux
# server on contest $1 in folder $dir and answers its questions up to the
# logging screen (station form as it stands, 20 m, CW, no ports, reports
# fixed, real-time logging). Needs $binary, $dir and $socket set; sets $pid.
wait_for() {
  i=0
  until tmux -S "$socket" capture-pane -p 2>/dev/null | grep -q -- "$1"; do
    i=$((i + 1))
    [ $i -gt 600 ] && { echo "$(basename "$0"): '$1' never came"; exit 1; }
    sleep 0.1
  done
}
keys() { tmux -S "$socket" send-keys "$@"; }

start_logging_screen() {
  tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$dir" "$binary" "$1"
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
  wait_for "CW Port"
  keys Enter
  wait_for "Rig Control Port"
  keys Enter
  wait_for "RS(T) always"
  keys Enter
  wait_for "Real-Time logging"
  keys Enter
  wait_for "$2"
  sleep 1
  pid=$(tmux -S "$socket" list-panes -F '#{pane_pid}')
}
