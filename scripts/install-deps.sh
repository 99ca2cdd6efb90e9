#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing.
set -e
packages="build-essential cmake ninja-build pkg-config libncurses-dev libasound2-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux python3
  libhamlib-utils cwdaemon libsndfile1-dev socat cups cups-client cups-bsd xvfb xterm xdotool x11-utils
  groff-base man-db lintian util-linux dpkg-dev cqrlog-data hamradio-files
  clang libclang-rt-14-dev pulseaudio pulseaudio-utils libasound2-plugins strace
  nats-server libnats-dev"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
