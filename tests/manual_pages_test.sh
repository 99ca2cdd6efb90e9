#!/bin/sh
# Every manual page renders with groff's warnings all on and man's own
# checks, without a single warning.
status=0
for page in "$@"; do
  out=$(LC_ALL=C.UTF-8 groff -wall -man -Tutf8 -z "$page" 2>&1)
  out="$out$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  if [ -n "$out" ]; then
    echo "$page:"; echo "$out"; status=1
  fi
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "EXIT STATUS" || { echo "$page: no EXIT STATUS"; status=1; }
done
exit $status
