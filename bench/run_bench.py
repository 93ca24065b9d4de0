#!/usr/bin/env python3
"""make bench: the speed and memory figures of HXToday, each a ratio against a reference measured
in the same run (the sqlite3 shell on the same SQL and file, a bare Qt table window, the same build
headless or on a one-day database). Every figure is the median of several runs, min and max beside.

    bench/run_bench.py BUILD_DIR        (the demo databases are made once and kept in BUILD_DIR/bench_data)
"""
import hashlib
import json
import os
import shlex
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile

DAY = "20261220"
RUNS = 10
TABS = ["レース一覧", "注目馬", "本日のお気に入り", "騎手", "調教師", "父", "母", "母父", "馬主", "生産者",
        "BB", "払戻情報", "優勝馬", "ハロンタイム", "コーナー位置"]

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
tool = lambda *path: os.path.join(build, *path)
data = tool("bench_data")
work = tempfile.mkdtemp(prefix="hx-bench-")
env = dict(os.environ, HX_FAMILY_DIR=os.path.join(work, "family"), XDG_CONFIG_HOME=os.path.join(work, "config"),
           XDG_RUNTIME_DIR=os.path.join(work, "runtime"), QT_QPA_PLATFORM="offscreen")
for name in ("family", "config", "runtime"):
    os.makedirs(os.path.join(work, name), mode=0o700, exist_ok=True)


# The demo databases are kept between runs, for as long as the schema they were written with (its
# indexes decide the plans) is the source's.
SCHEMA = hashlib.sha256(open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "db", "schema.sql"),
                             "rb").read()).hexdigest()


def kept(folder, *sources):
    """Whether folder holds a database of the present schema (and not older than the files it is
    made from); if not, the folder is emptied for a new one."""
    marker = os.path.join(folder, "schema.sha256")
    path = os.path.join(folder, "HX.mdb")
    if (os.path.exists(path) and os.path.exists(marker) and open(marker).read() == SCHEMA
            and all(os.path.getmtime(source) <= os.path.getmtime(path) for source in sources)):
        return True
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return False


def mark(folder):
    with open(os.path.join(folder, "schema.sha256"), "w") as f:
        f.write(SCHEMA)


def demo_folder(name, years):
    folder = os.path.join(data, name)
    if not kept(folder):
        print(f"writing the demo database {folder}/HX.mdb ({years} archive years) once ...", flush=True)
        subprocess.run([tool("tools", "demo_db", "hx-demo-db"), "--out", os.path.join(folder, "HX.mdb"), "--date",
                        DAY, "--archive-years", str(years), "--seed", "7"], check=True, stdout=subprocess.DEVNULL)
        mark(folder)
    return folder


def run(args, cwd, **kw):
    return subprocess.run(args, cwd=cwd, env=env, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True, **kw).stdout


def spread(values):
    return statistics.median(values), min(values), max(values)


def paired(commands, cwd, rounds=RUNS):
    """Whole-process runs (seconds, as hyperfine times them) of the commands, one of each a round and
    the rounds in turn, so that a load that moves between rounds reaches every command alike.
    Returns each command's median, min and max and the median, min and max of the rounds' ratios of
    the first command to the second."""
    out = os.path.join(work, "hyperfine.json")
    times = [[] for _ in commands]
    for round_ in range(rounds + 1):
        run(["hyperfine", "-N", "--warmup", "0", "--runs", "1", "--export-json", out] + commands, cwd)
        with open(out) as f:
            results = json.load(f)["results"]
        if round_ > 0:   # the first round warms the files and the libraries up
            for i, result in enumerate(results):
                times[i].append(result["times"][0])
    return [spread(t) for t in times], spread([a / b for a, b in zip(times[0], times[1])])


rows = []


def row(what, ratio, detail, goal, ok):
    rows.append((what, ratio, detail, goal, "yes" if ok else "NO"))
    print(f"  {what}: {ratio}  {detail}", flush=True)


def day_of_archive(archive, oneday):
    """The archive's day alone: a copy of the archive without its past days (the D tables) and with
    a horse master of the size the demo tool writes for one day (oneday's): the day's horses and the
    newest of the others. Both databases hold the same day, row for row, and the builds of a tab on
    them differ only by what the archive adds."""
    folder = os.path.join(data, "day_of_archive")
    path = os.path.join(folder, "HX.mdb")
    if not kept(folder, os.path.join(archive, "HX.mdb"), os.path.join(oneday, "HX.mdb")):
        print(f"writing {path} (the archive's day alone) once ...", flush=True)
        shutil.copyfile(os.path.join(archive, "HX.mdb"), path)
        db = sqlite3.connect(path)
        tables = [name for (name,) in db.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'D%'")]
        for table in tables:
            db.execute(f'DELETE FROM "{table}"')
        named = " UNION ".join(f"SELECT 血統登録番号 FROM {table} WHERE 血統登録番号 IS NOT NULL"
                               for table in ("T競走馬データ", "T成績データ", "T本日のお気に入り"))
        one = sqlite3.connect(os.path.join(oneday, "HX.mdb"))
        (horses,) = one.execute("SELECT count(*) FROM T馬基本データ").fetchone()
        one.close()
        db.execute("DELETE FROM T馬基本データ WHERE rowid NOT IN ("
                   f"SELECT rowid FROM T馬基本データ WHERE 血統登録番号 IN ({named}) UNION "
                   f"SELECT rowid FROM (SELECT rowid FROM T馬基本データ WHERE 血統登録番号 NOT IN ({named}) "
                   f"ORDER BY rowid DESC LIMIT max(0, ? - (SELECT count(*) FROM T馬基本データ WHERE 血統登録番号 IN ({named})))))",
                   (horses,))
        db.commit()
        db.execute("ANALYZE")
        db.commit()
        db.execute("VACUUM")
        db.close()
        mark(folder)
    return folder


archive = demo_folder("archive", 20)
oneday = day_of_archive(archive, demo_folder("oneday", 0))
print(f"archive: {archive}/HX.mdb, one day: {oneday}/HX.mdb; {RUNS} runs a figure", flush=True)

# 1. --print (the Qt-free hxtoday) against the sqlite3 shell running the same SQL with the same values.
# A print lasts a few milliseconds, so it is run more often than the rest.
PRINT_RUNS = 30
ratios = []
for number, tab in enumerate(TABS, 1):
    script = os.path.join(work, f"tab{number}.sql")
    with open(script, "w") as f:
        f.write(run([tool("bench", "tab_sql"), "HX.mdb", str(number), DAY], archive))
    [(p, pmin, pmax), (q, qmin, qmax)], (ratio, rmin, rmax) = paired(
        [f"{tool('src', 'hxtoday')} --print {number} --date {DAY} --format tsv",
         f"sqlite3 -tabs HX.mdb '.read {script}'"], archive, PRINT_RUNS)
    ratios.append(ratio)
    row(f"--print {tab} ÷ sqlite3", f"{ratio:.2f} ×",
        f"{p * 1e3:.1f} ms [{pmin * 1e3:.1f}–{pmax * 1e3:.1f}] vs {q * 1e3:.1f} ms [{qmin * 1e3:.1f}–{qmax * 1e3:.1f}]; "
        f"rounds [{rmin:.2f}–{rmax:.2f}] ×", "≤ 1.3 ×", ratio <= 1.3)
print(f"  worst tab: {max(ratios):.2f} ×", flush=True)

# 1b. The own race and history views (--race, --history) against the sqlite3 shell running the same
# queries with the same values, on subjects of the 20-year archive that read the most: the newest
# archive race with lap times (its class average over 20 years), the day's first race, the horse with
# the most runs, the jockey with the most rides and the sire with the most runs.
def archive_subjects():
    db = sqlite3.connect(os.path.join(archive, "HX.mdb"))
    one = lambda sql, *args: db.execute(sql, args).fetchone()[0]
    subjects = [
        ("race of the archive", ["race", one("SELECT b.レースキー FROM D番組データ b JOIN D成績レースデータ r ON r.レースキー = b.レースキー "
                                              "WHERE trim(r.ハロンタイム) <> '' ORDER BY b.年月日 DESC, b.レースキー LIMIT 1")]),
        ("race of the day", ["race", one("SELECT レースキー FROM T番組データ WHERE 年月日 = ? ORDER BY レースキー LIMIT 1", DAY)]),
        ("horse", ["history", "血統登録番号", one("SELECT 血統登録番号 FROM D成績データ GROUP BY 1 ORDER BY count(*) DESC LIMIT 1")]),
        ("jockey", ["history", "騎手コード", one("SELECT 騎手コード FROM D成績データ GROUP BY 1 ORDER BY count(*) DESC LIMIT 1"), DAY]),
        ("sire", ["history", "父馬名", one("SELECT h.父馬名 FROM D成績データ r JOIN T馬基本データ h ON h.血統登録番号 = r.血統登録番号 "
                                            "GROUP BY 1 ORDER BY count(*) DESC LIMIT 1"), DAY]),
    ]
    db.close()
    return subjects


for label, subject in archive_subjects():
    script = os.path.join(work, f"own_{len(rows)}.sql")
    with open(script, "w") as f:
        f.write(run([tool("bench", "own_view_sql"), "HX.mdb"] + subject, archive))
    mode = ["--race", subject[1]] if subject[0] == "race" else ["--history", subject[1], subject[2]] + (
        ["--date", subject[3]] if len(subject) > 3 else [])
    [(p, pmin, pmax), (q, qmin, qmax)], (ratio, rmin, rmax) = paired(
        [" ".join(shlex.quote(a) for a in [tool("src", "hxtoday")] + mode + ["--format", "tsv"]),
         f"sqlite3 -tabs HX.mdb '.read {script}'"], archive, PRINT_RUNS)
    row(f"{mode[0]} {label} ÷ sqlite3", f"{ratio:.2f} ×",
        f"{p * 1e3:.1f} ms [{pmin * 1e3:.1f}–{pmax * 1e3:.1f}] vs {q * 1e3:.1f} ms [{qmin * 1e3:.1f}–{qmax * 1e3:.1f}]; "
        f"rounds [{rmin:.2f}–{rmax:.2f}] ×", "≤ 1.2 ×", ratio <= 1.2)

# 2. Every tab's in-process build on the 20-year archive against a one-day database. The builds of
# the two alternate in one process, a pair a round, and the figure is the median of the rounds'
# ratios: a ratio of two builds made a moment apart holds under a load that moves between rounds.
BUILD_ROUNDS = 30
for number, tab in enumerate(TABS, 1):
    prints = [run([tool("src", "hxtoday"), "--print", str(number), "--date", DAY], folder) for folder in (archive, oneday)]
    if prints[0] != prints[1]:
        sys.exit(f"{tab}: the archive and its day alone print differently; the comparison would not be fair")
    pairs = [tuple(float(x) for x in line.split())
             for line in run([tool("bench", "build_timer"), tab, DAY, str(BUILD_ROUNDS), archive, oneday], work).splitlines()]
    big = spread([a for a, _ in pairs])
    small = spread([b for _, b in pairs])
    ratio, rmin, rmax = spread([a / b for a, b in pairs])
    row(f"build {tab}, 20-year ÷ 1-day", f"{ratio:.2f} ×",
        f"{big[0]:.2f} ms [{big[1]:.2f}–{big[2]:.2f}] vs {small[0]:.2f} ms [{small[1]:.2f}–{small[2]:.2f}]; "
        f"rounds [{rmin:.2f}–{rmax:.2f}] ×", "≤ 1.1 ×", ratio <= 1.1)

# 3. The rendering pass alone.
out = run([tool("bench", "render_bench"), "--benchmark_repetitions=5", "--benchmark_format=json"], work)
cells = [b["cells"] / 1e6 for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
m, lo, hi = spread(cells)
row("rendering pass, render_bench (20,000 × 30)", f"{m:.2f} M cells/s", f"[{lo:.2f}–{hi:.2f}]", "≥ 5 M cells/s",
    m >= 5)

# 4. A build in the window against the same build headless (母), the two alternating in one process;
# the figure is the median of the rounds' ratios.
pairs = [tuple(float(x) for x in line.split())
         for line in run([tool("bench", "window_build_timer"), archive, "母", DAY, str(2 * BUILD_ROUNDS)], archive).splitlines()]
window = spread([a for a, _ in pairs])
headless = spread([b for _, b in pairs])
ratio, rmin, rmax = spread([a / b for a, b in pairs])
row("build 母 in the window ÷ headless", f"{ratio:.2f} ×",
    f"{window[0]:.1f} ms [{window[1]:.1f}–{window[2]:.1f}] vs {headless[0]:.1f} ms [{headless[1]:.1f}–{headless[2]:.1f}]; "
    f"rounds [{rmin:.2f}–{rmax:.2f}] ×", "≤ 1.5 ×", ratio <= 1.5)

# 4b. The picture mode (--screenshot): the first build of a fresh window, inside its Load before it
# shows, against the same first build headless, each a fresh process, the two alternating. The
# window's Load (its day lists and that build) is shown beside.
first = {"window": [], "headless": []}
loads = []
for _ in range(RUNS):
    for mode in first:
        figures = [float(x) for x in run([tool("bench", "window_build_timer"), "--first", mode, archive, "母", DAY],
                                         archive).split()]
        first[mode].append(figures[-1])
        if mode == "window":
            loads.append(figures[0])
window, headless, load = spread(first["window"]), spread(first["headless"]), spread(loads)
row("--screenshot: first build of 母 ÷ first build headless", f"{window[0] / headless[0]:.2f} ×",
    f"{window[0]:.1f} ms [{window[1]:.1f}–{window[2]:.1f}] vs {headless[0]:.1f} ms [{headless[1]:.1f}–{headless[2]:.1f}]; "
    f"the whole Load {load[0]:.1f} ms", "≤ 1.5 ×", window[0] / headless[0] <= 1.5)

# 5. Start-up to the first rendered view (the picture mode) against a bare Qt table window.
shot = os.path.join(work, "shot.png")
bare = os.path.join(work, "bare.png")
screenshot = f"{tool('src', 'HXToday')} --screenshot {shot} --date {DAY}"
bare_table = f"{tool('bench', 'bare_qt_table')} {bare}"
[(a, amin, amax), (b, bmin, bmax)], (ratio, rmin, rmax) = paired([screenshot, bare_table], archive)
row("start-up to the first view ÷ bare Qt table", f"{ratio:.2f} ×",
    f"{a * 1e3:.0f} ms [{amin * 1e3:.0f}–{amax * 1e3:.0f}] vs {b * 1e3:.0f} ms [{bmin * 1e3:.0f}–{bmax * 1e3:.0f}]; "
    f"rounds [{rmin:.2f}–{rmax:.2f}] ×", "≤ 1.5 ×", ratio <= 1.5)


# 6. Peak memory of the same two runs.
def peak_kb(command):
    values = []
    for _ in range(5):
        err = subprocess.run(["/usr/bin/time", "-f", "%M"] + command.split(), cwd=archive, env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True).stderr
        values.append(int(err.strip().split("\n")[-1]))
    return spread(values)


w, wmin, wmax = peak_kb(screenshot)
q, qmin, qmax = peak_kb(bare_table)
row("peak memory, window on the archive ÷ bare Qt table", f"{w / q:.2f} ×",
    f"{w / 1024:.1f} MB [{wmin / 1024:.1f}–{wmax / 1024:.1f}] vs {q / 1024:.1f} MB [{qmin / 1024:.1f}–{qmax / 1024:.1f}]",
    "≤ 1.5 ×", w / q <= 1.5)

print()
print("| what | measured | median [min–max] | goal | met |")
print("|---|---|---|---|---|")
for what, ratio, detail, goal, ok in rows:
    print(f"| {what} | {ratio} | {detail} | {goal} | {ok} |")
