#!/usr/bin/env bash
# scripts/demo-data.sh BUILD_DIR [--reset]
# Makes BUILD_DIR/demo-data once: a data folder whose data.db holds two years of
# a demo business (every document kind), named "演示数据" for the client's title.
# It is made aside and moved in whole, so an interrupted run leaves nothing half made.
set -euo pipefail
build=${1:?usage: demo-data.sh BUILD_DIR [--reset]}
folder="$build/demo-data"
if [ "${2:-}" = "--reset" ]; then
  rm -rf "$folder"
fi
if [ -f "$folder/data.db" ]; then
  exit 0
fi
work="$build/demo-data.new"
rm -rf "$work"
mkdir -p "$work/System"
echo "Making the demo business in $folder (two years of documents) ..."
"$build/bin/jxc-admin" demo --db "$work/data.db" --years 2
printf '[Business]\nName=演示数据\n' > "$work/System/Business.ini"
rm -rf "$folder"
mv "$work" "$folder"
