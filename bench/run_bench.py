#!/usr/bin/env python3
"""make bench: the speed and memory figures of HXToday, each a ratio against a reference measured
in the same run (the sqlite3 shell on the same SQL and file, a bare Qt table window, the same build
headless or on a one-day database). Every figure is the median of several runs, min and max beside.

    bench/run_bench.py BUILD_DIR        (the demo databases are made once and kept in BUILD_DIR/bench_data)
"""
import json
import os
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


def demo_folder(name, years):
    folder = os.path.join(data, name)
    if not os.path.exists(os.path.join(folder, "HX.mdb")):
        os.makedirs(folder, exist_ok=True)
        print(f"writing the demo database {folder}/HX.mdb ({years} archive years) once ...", flush=True)
        subprocess.run([tool("tools", "demo_db", "hx-demo-db"), "--out", os.path.join(folder, "HX.mdb"), "--date",
                        DAY, "--archive-years", str(years), "--seed", "7"], check=True, stdout=subprocess.DEVNULL)
    return folder


def run(args, cwd, **kw):
    return subprocess.run(args, cwd=cwd, env=env, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True, **kw).stdout


def spread(values):
    return statistics.median(values), min(values), max(values)


def hyperfine(commands, cwd):
    """Medians, mins and maxes (seconds) of whole-process runs, the commands interleaved in one run."""
    out = os.path.join(work, "hyperfine.json")
    run(["hyperfine", "-N", "--warmup", "2", "--runs", str(RUNS), "--export-json", out] + commands, cwd)
    with open(out) as f:
        return [(r["median"], r["min"], r["max"]) for r in json.load(f)["results"]]


rows = []


def row(what, ratio, detail, goal, ok):
    rows.append((what, ratio, detail, goal, "yes" if ok else "NO"))
    print(f"  {what}: {ratio}  {detail}", flush=True)


archive = demo_folder("archive", 20)
oneday = demo_folder("oneday", 0)
print(f"archive: {archive}/HX.mdb, one day: {oneday}/HX.mdb; {RUNS} runs a figure", flush=True)

# 1. --print (the Qt-free hxtoday) against the sqlite3 shell running the same SQL with the same values.
ratios = []
for number, tab in enumerate(TABS, 1):
    script = os.path.join(work, f"tab{number}.sql")
    with open(script, "w") as f:
        f.write(run([tool("bench", "tab_sql"), "HX.mdb", str(number), DAY], archive))
    (p, pmin, pmax), (s, smin, smax) = hyperfine(
        [f"{tool('src', 'hxtoday')} --print {number} --date {DAY} --format tsv",
         f"sqlite3 -tabs HX.mdb '.read {script}'"], archive)
    ratios.append(p / s)
    row(f"--print {tab} ÷ sqlite3", f"{p / s:.2f} ×",
        f"{p * 1e3:.1f} ms [{pmin * 1e3:.1f}–{pmax * 1e3:.1f}] vs {s * 1e3:.1f} ms [{smin * 1e3:.1f}–{smax * 1e3:.1f}]",
        "≤ 1.3 ×", p / s <= 1.3)
print(f"  worst tab: {max(ratios):.2f} ×", flush=True)

# 2. Every tab's in-process build on the 20-year archive against a one-day database.
for tab in TABS:
    big = spread([float(x) for x in run([tool("bench", "build_timer"), archive, tab, DAY, str(RUNS)], archive).split()])
    small = spread([float(x) for x in run([tool("bench", "build_timer"), oneday, tab, DAY, str(RUNS)], oneday).split()])
    # Builds of a millisecond or less differ by noise: the ratio counts from 1 ms up.
    ratio = max(big[0], 1.0) / max(small[0], 1.0)
    row(f"build {tab}, 20-year ÷ 1-day", f"{ratio:.2f} ×",
        f"{big[0]:.2f} ms [{big[1]:.2f}–{big[2]:.2f}] vs {small[0]:.2f} ms [{small[1]:.2f}–{small[2]:.2f}]",
        "≤ 1.1 ×", ratio <= 1.1)

# 3. The rendering pass alone.
out = run([tool("bench", "render_bench"), "--benchmark_repetitions=5", "--benchmark_format=json"], work)
cells = [b["cells"] / 1e6 for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
m, lo, hi = spread(cells)
row("rendering pass, render_bench (20,000 × 30)", f"{m:.2f} M cells/s", f"[{lo:.2f}–{hi:.2f}]", "≥ 5 M cells/s",
    m >= 5)

# 4. A build in the window against the same build headless (母).
lines = run([tool("bench", "window_build_timer"), archive, "母", DAY, str(RUNS)], archive).split("\n")
window = spread([float(l.split()[1]) for l in lines if l.startswith("window ")])
headless = spread([float(l.split()[1]) for l in lines if l.startswith("headless ")])
row("build 母 in the window ÷ headless", f"{window[0] / headless[0]:.2f} ×",
    f"{window[0]:.1f} ms [{window[1]:.1f}–{window[2]:.1f}] vs {headless[0]:.1f} ms [{headless[1]:.1f}–{headless[2]:.1f}]",
    "≤ 1.5 ×", window[0] / headless[0] <= 1.5)

# 5. Start-up to the first rendered view (the picture mode) against a bare Qt table window.
shot = os.path.join(work, "shot.png")
bare = os.path.join(work, "bare.png")
screenshot = f"{tool('src', 'HXToday')} --screenshot {shot} --date {DAY}"
bare_table = f"{tool('bench', 'bare_qt_table')} {bare}"
(a, amin, amax), (b, bmin, bmax) = hyperfine([screenshot, bare_table], archive)
row("start-up to the first view ÷ bare Qt table", f"{a / b:.2f} ×",
    f"{a * 1e3:.0f} ms [{amin * 1e3:.0f}–{amax * 1e3:.0f}] vs {b * 1e3:.0f} ms [{bmin * 1e3:.0f}–{bmax * 1e3:.0f}]",
    "≤ 1.5 ×", a / b <= 1.5)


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
