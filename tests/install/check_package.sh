#!/usr/bin/env bash
# Builds the Debian package, checks its contents, dependencies and lintian's verdict, then unpacks
# it into a folder tree and runs its hxtoday on a demo database written by its hx-demo-db.
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.txt" 2>&1 || { cat "$tmp/cpack.txt"; fail "cpack"; }
deb=$(ls "$tmp"/out/hxtoday_*.deb)

contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/HXToday ./usr/bin/hxtoday ./usr/bin/hx-demo-db \
            ./usr/share/applications/hxtoday.desktop \
            ./usr/share/icons/hicolor/scalable/apps/hxtoday.svg \
            ./usr/share/icons/hicolor/48x48/apps/hxtoday.png \
            ./usr/share/man/man1/hxtoday.1.gz ./usr/share/doc/hxtoday/copyright \
            ./usr/share/hxtoday/README.md; do
  grep -q " $path\( \|$\)" <<<"$contents" || fail "the package lacks $path"
done
grep -q ' ./usr/share/metainfo/.*\.metainfo\.xml$' <<<"$contents" || fail "the package lacks the metainfo"
! grep -q ' ./usr/local' <<<"$contents" || fail "the package installs under /usr/local"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libqt6widgets6 libqt6printsupport6 libsqlite3-0 libzip4 libpugixml1v5 libmdb3 fonts-ipafont-gothic; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
! grep -q -- '-dev' <<<"$depends" || fail "Depends names a build package: $depends"

lintian "$deb" >"$tmp/lintian.txt" 2>&1 || true
! grep -q '^E:' "$tmp/lintian.txt" || { cat "$tmp/lintian.txt"; fail "lintian reports errors"; }

dpkg -x "$deb" "$tmp/root"
mkdir "$tmp/data"
"$tmp/root/usr/bin/hx-demo-db" --out "$tmp/data/HX.mdb" --date 20261220 >/dev/null
(cd "$tmp/data" && HX_FAMILY_DIR="$tmp/family" XDG_CONFIG_HOME="$tmp/config" \
   "$tmp/root/usr/bin/hxtoday" --print レース一覧 --date 20261220 --format tsv >"$tmp/races.tsv") ||
  fail "the package's hxtoday --print failed"
[ "$(wc -l <"$tmp/races.tsv")" -gt 1 ] || fail "the package's hxtoday printed no race list"
echo "package checked: $(basename "$deb")"
