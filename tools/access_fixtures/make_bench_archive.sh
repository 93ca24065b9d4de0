#!/bin/bash
# make_bench_archive.sh BUILD_DIR JACKCESS_CLASSES OUT.mdb [YEARS]
# Writes the Access (Jet 4) archive of the conversion benchmark: the demo database of YEARS archive
# years (2 by default; bench/data/hx-access-2y.mdb.xz is this file, compressed with xz -9) written
# as an Access file by Jackcess, as the family's downloader writes HX.mdb. JACKCESS_CLASSES is the
# Jackcess library compiled as README.md says; nothing of it is needed to build or test the program.
set -euo pipefail
build=$1 classes=$2 out=$3 years=${4:-2}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/demo_db/hx-demo-db" --out "$work/hx.sqlite" --date 20261220 --archive-years "$years" --seed 7 >/dev/null
bash "$here/dump.sh" "$work/hx.sqlite" "$work/dump"
cp=$classes:/usr/share/java/commons-lang3.jar:/usr/share/java/commons-logging.jar:/usr/share/java/poi.jar
javac -encoding UTF-8 -d "$work" -cp "$cp" "$here/MakeMdb.java"
java -Xmx6g -cp "$cp:$work" MakeMdb "$out" "$work/dump" V2000 compress 2>/dev/null
