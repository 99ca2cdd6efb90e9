#!/bin/sh
# Runs one fuzz target for a bounded time: fuzz/run.sh NAME [SECONDS] (default 60).
# It starts from a fresh copy of fuzz/corpus/NAME; a finding is kept in
# build/fuzz/findings/ and the run fails.
set -u
name=$1
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
binary="$root/build/fuzz/fuzz/fuzz_$name"
if [ -n "${QZ_FUZZ_UNAVAILABLE:-}" ] || [ ! -x "$binary" ]; then
  echo "fuzz_$name is not built (it needs clang and its fuzzer runtime, see scripts/install-deps.sh): skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$root/fuzz/corpus/$name/"* "$work/corpus/" 2>/dev/null
findings="$root/build/fuzz/findings"
mkdir -p "$findings"
cd "$work"
# A finding is a crash, a sanitizer report (leaks included) or a hang.
"$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$findings/$name-" -print_final_stats=1 "$work/corpus" 2>"$work/log"
status=$?
tail -n 12 "$work/log"
if [ $status -ne 0 ]; then
  grep -A40 "ERROR\|SUMMARY\|deadly signal\|timeout" "$work/log" | head -n 80
  echo "fuzz_$name found a fault; the input is in $findings/"
fi
exit $status
