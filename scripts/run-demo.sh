#!/bin/sh
# Starts the logger on the demo contest, in a folder of its own under build/.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
demo="$top/build/demo"
mkdir -p "$demo"
if [ ! -f "$demo/DEMO.ALL" ]; then
  cp "$top/data/demo/DEMO.ALL" "$top/data/demo/QZCONFIG.TXT" "$demo/"
fi
cd "$demo"
exec "$top/build/default/qziota" DEMO
