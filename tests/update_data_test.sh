#!/bin/sh
# qziota-update-data: writes the user's data folder by default, never a
# system folder unless root names it, and rebuilds the files the logger reads.
script="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A home below /usr is refused before anything is made there.
out=$(HOME=/usr/qz-update-test XDG_DATA_HOME= "$script" 2>&1) && fail "a default folder below /usr was taken"
echo "$out" | grep -q "system folder" || fail "no message for a system folder: $out"
[ -e /usr/qz-update-test ] && fail "a folder was made below /usr"

# A user who is not root may not name one either.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  out=$(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$tmp" "$script" /usr/share/qz-update-test 2>&1) \
    && fail "a user wrote below /usr"
  echo "$out" | grep -q "system folder" || fail "no message for a user naming /usr: $out"
fi

# With the source packages at hand the files are written into the user's folder.
for p in cqrlog-data hamradio-files; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    echo "$p is not installed: the rebuild itself is not tried"
    exit 0
  fi
done
HOME="$tmp" XDG_DATA_HOME= "$script" >"$tmp/out" 2>&1 || fail "the rebuild failed: $(cat "$tmp/out")"
for f in IOTA.REF DXCC.CTY MASTER.DTA; do
  [ -s "$tmp/.local/share/qziota/$f" ] || fail "$f not written into the user's folder"
done
grep -q "^EU005 " "$tmp/.local/share/qziota/IOTA.REF" || fail "IOTA.REF has no EU005"
echo "ok"
