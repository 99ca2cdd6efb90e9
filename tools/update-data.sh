#!/bin/sh
# Rebuilds the shipped reference files in data/ from the public lists in
# Debian's packages (installed when missing, as root).
set -e
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/qziota-update-data" "$here/../data"
