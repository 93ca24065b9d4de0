#!/usr/bin/env bash
# The window started with its current directory elsewhere (as from the desktop menu) finds its
# program folder: --folder, else the folder remembered in the per-user store, else the current
# directory. A folder the window opens on gets an empty HX.mdb when it has none, so where an
# HX.mdb appears shows which folder the window opened on.
set -euo pipefail
build=$(cd "$1" && pwd)
window="$build/src/HXToday"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$tmp/runtime" HX_FAMILY_DIR="$tmp/family"
export XDG_CONFIG_HOME="$tmp/config"
mkdir -p "$XDG_RUNTIME_DIR" "$tmp/data"
chmod 700 "$XDG_RUNTIME_DIR"
"$build/tools/demo_db/hx-demo-db" --out "$tmp/data/HX.mdb" --date 20261220 >/dev/null

remember() {   # the folder a previous run chose, in the per-user store
  mkdir -p "$XDG_CONFIG_HOME/HX/settings"
  printf '[Folder]\nDataFolder=%s\n' "$1" >"$XDG_CONFIG_HOME/HX/settings/HXToday.ini"
}
picture() {    # picture DIR ARGS...: the window's picture, started in DIR
  local dir=$1; shift
  mkdir -p "$dir"
  (cd "$dir" && "$window" "$@" --screenshot "$tmp/shot.png" --date 20261220 >"$tmp/out.txt" 2>&1)
}

# Remembered folder: the window opens on it, the current directory stays untouched.
remember "$tmp/data"
picture "$tmp/home" || { cat "$tmp/out.txt"; fail "picture with a remembered folder"; }
[ ! -e "$tmp/home/HX.mdb" ] || fail "the window opened on the current directory, not the remembered folder"
[ -s "$tmp/shot.png" ] || fail "no picture"

# --folder wins over the remembered folder, and is accepted after --screenshot too.
mkdir -p "$tmp/given"
picture "$tmp/home" --folder "$tmp/given" || { cat "$tmp/out.txt"; fail "picture with --folder"; }
[ -e "$tmp/given/HX.mdb" ] || fail "--folder did not take the window to its folder"
rm "$tmp/given/HX.mdb"
(cd "$tmp/home" && "$window" --screenshot "$tmp/shot.png" --folder "$tmp/given" >/dev/null 2>&1) ||
  fail "--folder after --screenshot"
[ -e "$tmp/given/HX.mdb" ] || fail "--folder after --screenshot was not taken"

# A remembered folder that lost its HX.mdb (a share not mounted) gets none: the current directory.
remember "$tmp/unmounted"
mkdir -p "$tmp/unmounted"
picture "$tmp/home2" || { cat "$tmp/out.txt"; fail "picture with a remembered folder without HX.mdb"; }
[ ! -e "$tmp/unmounted/HX.mdb" ] || fail "an empty database was created in the remembered folder"
[ -e "$tmp/home2/HX.mdb" ] || fail "the window did not fall back to the current directory"

# Nothing remembered: the current directory.
rm "$XDG_CONFIG_HOME/HX/settings/HXToday.ini"
picture "$tmp/home3" || { cat "$tmp/out.txt"; fail "picture without a remembered folder"; }
[ -e "$tmp/home3/HX.mdb" ] || fail "the window did not open on the current directory"

# A start from the menu (the desktop entry's --from-menu) in a folder without HX.mdb asks first and
# writes nothing meanwhile: no database, no log, no settings. Started in a terminal instead, the
# window creates the empty database there at once. Each window runs for a few seconds, then is ended.
rm -f "$XDG_CONFIG_HOME/HX/settings/HXToday.ini"
mkdir -p "$tmp/menu" "$tmp/terminal"
(cd "$tmp/menu" && timeout 3 "$window" --from-menu >/dev/null 2>&1) || true
[ -z "$(ls -A "$tmp/menu")" ] || fail "a start from the menu wrote into its folder before the choice: $(ls "$tmp/menu")"
[ ! -e "$XDG_CONFIG_HOME/HX/settings/HXToday.ini" ] || fail "a start from the menu wrote settings before the choice"
(cd "$tmp/terminal" && timeout 3 "$window" >/dev/null 2>&1) || true
[ -e "$tmp/terminal/HX.mdb" ] || fail "a start in a terminal did not create the empty database"

# A --folder that cannot be entered, or without its folder, is a bad argument.
status=0; (cd "$tmp" && "$window" --folder "$tmp/missing" --screenshot "$tmp/shot.png" >/dev/null 2>&1) || status=$?
[ "$status" = 2 ] || fail "a missing --folder gave exit status $status"
status=0; (cd "$tmp" && "$window" --screenshot "$tmp/shot.png" --folder >/dev/null 2>&1) || status=$?
[ "$status" = 2 ] || fail "--folder without its folder gave exit status $status"
echo "start folder checked"
