#!/bin/sh
# Builds the Debian package, checks it with lintian, installs it with dpkg,
# runs the installed programs and their manual pages, and removes it again,
# checking that nothing of it is left. Needs root (dpkg -i).
set -e
cd "$(dirname "$0")/.."
make deb
deb=$(ls build/default/qziota_*_*.deb | head -n 1)
[ -f "$deb" ] || { echo "check-deb: no package built" >&2; exit 1; }
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if dpkg-query -W -f='${Status}' qziota 2>/dev/null | grep -q "ok installed"; then
  echo "check-deb: qziota is installed already; remove it first" >&2
  exit 1
fi
$sudo dpkg -i "$deb"
status=0
/usr/bin/qziota --version || status=1
/usr/bin/qzicheck --version || status=1
man -w qziota || status=1
man -w qzicheck || status=1
files=$(dpkg -L qziota | grep -v '^/\.$')
$sudo dpkg -r qziota
for f in $files; do
  case "$f" in
    /usr|/usr/bin|/usr/share|/usr/share/doc|/usr/share/man|/usr/share/man/man1) ;;
    *) [ -e "$f" ] && { echo "check-deb: left behind: $f" >&2; status=1; } ;;
  esac
done
[ $status -eq 0 ] && echo "check-deb: $deb installed, ran and removed cleanly"
exit $status
