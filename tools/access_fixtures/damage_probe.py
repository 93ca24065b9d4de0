#!/usr/bin/env python3
"""damage_probe.py BUILD_DIR [COUNT] [SEED]

Imports damaged copies of tests/data/access/HX-jet4-demo.mdb (pages overwritten with noise, zeros
or another page, the file cut at or inside a page, bits flipped) with `hxtoday --import` into a new
file each, and sorts the outcomes: refused (exit 1, nothing written), imported whole (every row of
every table as in HX-jet4-demo.sqlite, quote() for quote()), imported with every row but values
changed in place (a flipped bit inside a value, which no reader can tell), and imported in part
(rows lost or added: there must be none). Prints one line a variant that is not refused, and the
counts.
"""
import concurrent.futures
import os
import random
import sqlite3
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "tests", "data", "access")
SOUND = open(os.path.join(DATA, "HX-jet4-demo.mdb"), "rb").read()
REFERENCE = os.path.join(DATA, "HX-jet4-demo.sqlite")
PAGE = 4096


def rows_of(path):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    tables = {}
    for (table,) in db.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"):
        columns = [c[1] for c in db.execute(f'PRAGMA table_info("{table}")')]
        quoted = " || char(31) || ".join(f'quote("{c}")' for c in columns)
        tables[table] = [r[0] for r in db.execute(f'SELECT {quoted} FROM "{table}" ORDER BY rowid')]
    db.close()
    return tables


EXPECTED = rows_of(REFERENCE)


def damage(kind, rng):
    data = bytearray(SOUND)
    pages = len(data) // PAGE
    if kind == "noise page":
        p = rng.randrange(1, pages)
        data[p * PAGE:(p + 1) * PAGE] = bytes(rng.randrange(256) for _ in range(PAGE))
    elif kind == "zeroed page":
        p = rng.randrange(1, pages)
        data[p * PAGE:(p + 1) * PAGE] = bytes(PAGE)
    elif kind == "another page":
        p, q = rng.randrange(1, pages), rng.randrange(1, pages)
        data[p * PAGE:(p + 1) * PAGE] = SOUND[q * PAGE:(q + 1) * PAGE]
    elif kind == "part of a page":
        p = rng.randrange(1, pages)
        at, size = rng.randrange(PAGE), rng.randrange(1, 256)
        start = p * PAGE + at
        data[start:start + size] = bytes(rng.randrange(256) for _ in range(size))[: len(data) - start]
    elif kind == "cut at a page":
        del data[rng.randrange(1, pages) * PAGE:]
    elif kind == "cut inside a page":
        del data[rng.randrange(PAGE, len(data)):]
    elif kind == "flipped bits":
        for _ in range(rng.randrange(1, 17)):
            at = rng.randrange(PAGE, len(data))
            data[at] ^= 1 << rng.randrange(8)
    return bytes(data)


KINDS = ["noise page", "zeroed page", "another page", "part of a page", "cut at a page", "cut inside a page",
         "flipped bits"]


def probe(args):
    build, number, seed = args
    rng = random.Random(seed * 100003 + number)
    kind = KINDS[number % len(KINDS)]
    with tempfile.TemporaryDirectory(prefix="hx-probe-") as folder:
        source = os.path.join(folder, "source.mdb")
        target = os.path.join(folder, "HX.mdb")
        with open(source, "wb") as f:
            f.write(damage(kind, rng))
        run = subprocess.run([os.path.join(build, "src", "hxtoday"), "--import", source, "--to", target],
                             cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=120)
        last = (run.stdout.strip().splitlines() or [""])[-1]
        if run.returncode != 0:
            return kind, "refused", "" if not os.path.exists(target) else "but the target exists", last
        got = rows_of(target)
        if got == EXPECTED:
            return kind, "whole", "", last
        counts = {t: len(r) for t, r in got.items()}
        if counts == {t: len(r) for t, r in EXPECTED.items()}:
            changed = sum(a != b for t in EXPECTED for a, b in zip(EXPECTED[t], got[t]))
            return kind, "values changed in place", f"{changed} rows differ", last
        lost = {t: len(EXPECTED[t]) - counts.get(t, 0) for t in EXPECTED if counts.get(t, 0) != len(EXPECTED[t])}
        return kind, "in part", f"rows lost: {lost}", last


def main():
    build = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 250
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    totals = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for n, (kind, outcome, detail, last) in enumerate(pool.map(probe, [(build, n, seed) for n in range(count)])):
            totals.setdefault(outcome, {}).setdefault(kind, 0)
            totals[outcome][kind] += 1
            if outcome != "refused" or detail:
                print(f"{n:4} {kind:18} {outcome}: {detail} | {last}", flush=True)
    print()
    for outcome, kinds in sorted(totals.items()):
        print(f"{outcome}: {sum(kinds.values())} ({', '.join(f'{k} {v}' for k, v in sorted(kinds.items()))})")
    sys.exit(1 if "in part" in totals else 0)


if __name__ == "__main__":
    main()
