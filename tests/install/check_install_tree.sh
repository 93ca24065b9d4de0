#!/usr/bin/env bash
# Installs the build into a DESTDIR and checks the tree: the executables, the desktop entry, the
# icons, the AppStream metadata and the manual pages; then runs the installed tools once.
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr/local >/dev/null
top="$tmp/root/usr/local"

for exe in HXToday hxtoday hx-demo-db; do
  [ -x "$top/bin/$exe" ] || fail "bin/$exe is not installed as an executable"
done

# The manual that ヘルプ → 使い方 and キー一覧 read, beside bin/.
cmp -s "$top/share/hxtoday/README.md" "$(dirname "$0")/../../README.md" || fail "share/hxtoday/README.md is not the README"

desktop="$top/share/applications/hxtoday.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects hxtoday.desktop"
grep -qx 'Name=HX 今日の分析' "$desktop" || fail "the desktop entry's name"
grep -qx 'Exec=HXToday --from-menu' "$desktop" || fail "the desktop entry does not start the window"
grep -qx 'Icon=hxtoday' "$desktop" || fail "the desktop entry's icon"

svg="$top/share/icons/hicolor/scalable/apps/hxtoday.svg"
png="$top/share/icons/hicolor/48x48/apps/hxtoday.png"
grep -q '<svg' "$svg" || fail "the scalable icon is not an SVG"
# A PNG of 48 × 48: the signature, then the IHDR width and height as big-endian words.
[ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the 48 px icon is not a PNG"
[ "$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')" = "0 0 0 48 0 0 0 48" ] || fail "the icon is not 48 x 48"

metainfo=$(ls "$top"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.txt" 2>&1 || { cat "$tmp/appstream.txt"; fail "appstreamcli rejects the metainfo"; }
grep -q '<launchable type="desktop-id">hxtoday.desktop</launchable>' "$metainfo" || fail "the metainfo does not name the desktop entry"

for page in hxtoday hx-demo-db HXToday; do
  file="$top/share/man/man1/$page.1.gz"
  [ -e "$file" ] || fail "man1/$page.1.gz is missing"
  text=$(cd "$top/share/man/man1" && LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$file" 2>"$tmp/man.err") ||
    fail "man -l cannot read $page.1.gz"
  [ ! -s "$tmp/man.err" ] || { cat "$tmp/man.err"; fail "man -l warns about $page.1.gz"; }
  grep -q '^NAME' <<<"$text" || fail "$page.1 has no NAME section"
done
text=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$top/share/man/man1/hxtoday.1.gz")
for option in --folder --from-menu --screenshot --pdf --out --fit --print --export --import --to --race --history --help --version; do
  grep -q -- "$option" <<<"$text" || fail "hxtoday.1 does not document $option"
done

# The installed tools work from the tree.
mkdir "$tmp/data"
"$top/bin/hx-demo-db" --out "$tmp/data/HX.mdb" --date 20261220 >/dev/null
rows=$(cd "$tmp/data" && HX_FAMILY_DIR="$tmp/family" XDG_CONFIG_HOME="$tmp/config" \
       "$top/bin/hxtoday" --print レース一覧 --date 20261220 --format tsv | wc -l)
[ "$rows" -gt 1 ] || fail "the installed hxtoday printed no race list"
echo "install tree checked"
