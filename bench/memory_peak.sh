#!/bin/sh
# The logger's peak memory (VmHWM) at the logging screen with a full-size log
# of 10,999 QSOs: the demo contest's header and station lines, then varied QSOs.
# Usage: bench/memory_peak.sh [QZIOTA-BINARY]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$top/build/default/qziota}")
command -v tmux >/dev/null || { echo "memory_peak: tmux is not installed"; exit 0; }
command -v python3 >/dev/null || { echo "memory_peak: python3 is not installed"; exit 0; }
dir=$(mktemp -d)
socket="$dir/tmux.sock"
trap 'tmux -S "$socket" kill-server 2>/dev/null; rm -rf "$dir"' EXIT INT TERM
cp "$top/data/demo/QZCONFIG.TXT" "$dir/"
python3 - "$top/data/demo/DEMO.ALL" "$dir/BIG.ALL" <<'EOF'
import random, sys
lines = open(sys.argv[1], 'rb').read().split(b'\r\n')[:12]
count = 10999
head = b'  16  17851496  17841300      9896' + str(count).rjust(6).encode() + b'         V1.00'
out = [head] + lines[1:12]
rng = random.Random(7)
conts = [b'AF', b'AS', b'EU', b'NA', b'OC', b'SA']
for n in range(1, count + 1):
    call = (bytes([65 + rng.randrange(26), 65 + rng.randrange(26), 48 + rng.randrange(10)]) +
            bytes(65 + rng.randrange(26) for _ in range(3)))
    mode = rng.randrange(2)
    rst = b'599' if mode == 0 else b'59 '
    iota = conts[rng.randrange(6)] + b'%03d' % rng.randrange(1, 300) if rng.randrange(3) else b'     '
    rec = (b'%d%d' % (mode, 1 + rng.randrange(5)) + call.ljust(12) + b'250726120000' + rst + rst +
           b'%04d' % (n % 10000) + iota + b'     ' + b'%04d' % (n % 10000) + b'  15')
    assert len(rec) == 54, rec
    out.append(rec)
open(sys.argv[2], 'wb').write(b'\r\n'.join(out) + b'\r\n')
EOF

. "$top/bench/logging_screen.sh"
start_logging_screen BIG "11000"
awk '/VmHWM|VmRSS/ { printf "%s %.1f MB  ", $1, $2 / 1024 } END { print "at the logging screen, 10,999 QSOs" }' "/proc/$pid/status"
