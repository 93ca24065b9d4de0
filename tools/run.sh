#!/usr/bin/env bash
# Opens the viewer in the program folder RUN_DIR, writing the demo database there first when the
# folder has none. Without a display it prints the race list instead and says how to open the window.
set -euo pipefail
build_dir=${1:-build}
run_dir=${2:-run}
top=$(cd "$(dirname "$0")/.." && pwd)
exe="$top/$build_dir/src/HXToday"
demo="$top/$build_dir/tools/demo_db/hx-demo-db"
mkdir -p "$top/$run_dir"
cd "$top/$run_dir"
today=$(date +%Y%m%d)
if [ ! -f HX.mdb ]; then
  echo "Writing the demo database $top/$run_dir/HX.mdb for $today ..."
  "$demo" --out HX.mdb --date "$today" --archive-years 2 --record-day
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" --folder "$top/$run_dir"
fi
echo "No display: the race list of $today follows (hxtoday --print レース一覧 --date $today --format tsv)."
"$exe" --print レース一覧 --date "$today" --format tsv || true
echo
echo "To open the window, run 'make run' from a desktop session (or under xvfb-run), or take a"
echo "picture of it: $exe --folder $run_dir --screenshot window.png"
