#!/bin/sh
# Rebuilds the shipped reference files in data/ from the public lists in
# Debian's packages: installs the packages when missing, then runs every converter.
set -e
here=$(cd "$(dirname "$0")" && pwd)
data="$here/../data"
packages="cqrlog-data hamradio-files python3"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
fi
cty_version=$(dpkg-query -W -f='${Version}' hamradio-files)
python3 "$here/convert_iota.py" /usr/share/cqrlog/ctyfiles/iota.tbl "$data/IOTA.REF"
python3 "$here/convert_cty.py" /usr/share/hamradio-files/cty.dat "$data/DXCC.CTY" \
  --note "cty.dat of the Debian package hamradio-files $cty_version"
python3 "$here/convert_scp.py" /usr/share/hamradio-files/MASTER.SCP "$data/MASTER.DTA"
