#!/usr/bin/env python3
"""make bench: the speed and memory figures of HXToday, each a ratio against a reference measured
in the same run (the sqlite3 shell on the same SQL and file, a bare Qt table window, the same build
headless or on a one-day database, the same texts written into the grid without any rule).

    bench/run_bench.py BUILD_DIR [FIGURE...]
        the demo databases are made once and kept in BUILD_DIR/bench_data; FIGURE names the figures
        to run (the functions below, e.g. print_of_no_day), all of them when none is named

The two sides of a ratio run in turn, a pair a round, and a ratio is the median of the rounds'
ratios, so that a load that moves between rounds reaches both sides alike; the median, min and max
of each side stand beside it. Every row has a goal; the run ends with the table and exits 1 when a
row misses its goal, naming the rows.

A figure is a function marked @figure: it measures and adds its rows with row(); the figures run in
the order they stand in this file. Add a figure by writing one more such function.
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
import time

DAY = "20261220"
NO_DAY = "19990101"   # a day no table set holds
RUNS = 10             # rounds of a figure of whole processes lasting tens of milliseconds
PRINT_RUNS = 50       # rounds of a figure of prints, which last a few milliseconds
BUILD_ROUNDS = 30     # rounds of an in-process build figure
ARCHIVE_YEARS = (1, 5, 20)
TABS = ["レース一覧", "注目馬", "本日のお気に入り", "騎手", "調教師", "父", "母", "母父", "馬主", "生産者",
        "BB", "払戻情報", "優勝馬", "ハロンタイム", "コーナー位置"]

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------------------------------------
# Rows and goals

class Goal:
    """A bound on a figure: at most or at least a value, written as the table shows it."""

    def __init__(self, bound, at_most=True, unit="×"):
        self.bound, self.at_most, self.unit = bound, at_most, unit

    def met(self, value):
        return value <= self.bound if self.at_most else value >= self.bound

    def __str__(self):
        return f"{'≤' if self.at_most else '≥'} {self.bound:g} {self.unit}"


def at_most(bound, unit="×"):
    return Goal(bound, True, unit)


def at_least(bound, unit="×"):
    return Goal(bound, False, unit)


rows = []


def row(what, value, measured, detail, goal):
    """One line of the table: what is measured, the figure as shown, the detail (medians and
    ranges of the two sides, the rounds' ratios), the goal, and whether value meets it."""
    ok = goal.met(value)
    rows.append((what, measured, detail, str(goal), ok))
    print(f"  {what}: {measured}  {detail}{'' if ok else '   (misses ' + str(goal) + ')'}", flush=True)


def spread(values):
    return statistics.median(values), min(values), max(values)


def ms(values, digits=1):
    m, lo, hi = spread(values)
    return f"{m * 1e3:.{digits}f} ms [{lo * 1e3:.{digits}f}–{hi * 1e3:.{digits}f}]"


def ratio_of_rounds(first, second):
    """The median, min and max of the rounds' ratios of first to second (paired lists)."""
    return spread([a / b for a, b in zip(first, second)])


def paired_detail(first, second, digits=1):
    ratio, lo, hi = ratio_of_rounds(first, second)
    return ratio, f"{ms(first, digits)} vs {ms(second, digits)}; rounds [{lo:.2f}–{hi:.2f}] ×"


def worst_row(what, figures, goal, name="tab"):
    """One row for a family of figures (one a tab): the worst of them, each figure's own ratio
    printed as it was measured; the row names those that miss the goal."""
    worst = max(figures, key=lambda f: f[1]) if goal.at_most else min(figures, key=lambda f: f[1])
    missed = [label for label, value, _ in figures if not goal.met(value)]
    values = [value for _, value, _ in figures]
    detail = f"{len(figures)} {name}s {min(values):.2f}–{max(values):.2f} ×; worst {worst[0]}: {worst[2]}"
    if missed:
        detail += f"; missing: {', '.join(missed)}"
    row(what, worst[1], f"{worst[1]:.2f} ×", detail, goal)


# ---------------------------------------------------------------------------------------------
# The run's surroundings: the build, a temporary folder for the run's own files, the databases

class Bench:
    def __init__(self, build, work):
        self.build = build
        self.work = work
        self.data = os.path.join(build, "bench_data")
        self.env = dict(os.environ, HX_FAMILY_DIR=os.path.join(work, "family"),
                        XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
                        QT_QPA_PLATFORM="offscreen")
        for name in ("family", "config", "runtime"):
            os.makedirs(os.path.join(work, name), mode=0o700, exist_ok=True)
        self.archives = {}

    def tool(self, *path):
        return os.path.join(self.build, *path)

    def run(self, args, cwd, env=None):
        return subprocess.run(args, cwd=cwd, env=env or self.env, check=True, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True).stdout

    def pairs(self, args, cwd, env=None):
        """The lines "A B" an in-process timer prints, as pairs of seconds (it prints milliseconds)."""
        return [tuple(float(x) / 1e3 for x in line.split()) for line in self.run(args, cwd, env).splitlines()]

    def paired(self, commands, cwd, rounds=RUNS):
        """Whole-process runs (seconds, as hyperfine times them) of the commands (argument lists),
        one of each a round and the rounds in turn, so that a load that moves between rounds reaches
        every command alike; every other round runs them in the opposite order, so that none always
        runs on the machine the one before it warmed. Returns each command's times, round by round."""
        out = os.path.join(self.work, "hyperfine.json")
        times = [[] for _ in commands]
        for round_ in range(rounds + 1):
            order = list(range(len(commands)))
            if round_ % 2:
                order.reverse()
            self.run(["hyperfine", "-N", "--warmup", "0", "--runs", "1", "--export-json", out]
                     + [shlex.join(commands[i]) for i in order], cwd)
            with open(out) as f:
                results = json.load(f)["results"]
            if round_ > 0:   # the first round warms the files and the libraries up
                for i, result in zip(order, results):
                    times[i].append(result["times"][0])
        return times


# The demo databases are kept between runs, for as long as the schema they were written with (its
# indexes decide the plans) is the source's.
SCHEMA = hashlib.sha256(open(os.path.join(HERE, "..", "src", "db", "schema.sql"), "rb").read()).hexdigest()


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


def demo_folder(bench, name, years):
    folder = os.path.join(bench.data, name)
    if not kept(folder):
        print(f"writing the demo database {folder}/HX.mdb ({years} archive years) once ...", flush=True)
        bench.run([bench.tool("tools", "demo_db", "hx-demo-db"), "--out", os.path.join(folder, "HX.mdb"), "--date",
                   DAY, "--archive-years", str(years), "--seed", "7"], bench.work)
        mark(folder)
    return folder


def day_of_archive(bench, archive, oneday):
    """The archive's day alone: a copy of the archive without its past days (the D tables) and with
    a horse master of the size the demo tool writes for one day (oneday's): the day's horses and the
    newest of the others. Both databases hold the same day, row for row, and the builds of a tab on
    them differ only by what the archive adds."""
    folder = os.path.join(bench.data, "day_of_archive")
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


# ---------------------------------------------------------------------------------------------
# The figures, in the order they run

figures = []


def figure(function):
    figures.append(function)
    return function


def print_command(bench, tab, day):
    return [bench.tool("src", "hxtoday"), "--print", str(tab), "--date", day, "--format", "tsv"]


@figure
def print_against_shell(bench):
    """--print (the Qt-free hxtoday) of every tab against the sqlite3 shell running the same SQL
    with the same values, on archives of several sizes."""
    for years in ARCHIVE_YEARS:
        archive = bench.archives[years]
        results = []
        for number, tab in enumerate(TABS, 1):
            script = os.path.join(bench.work, f"tab{number}.sql")
            with open(script, "w") as f:
                f.write(bench.run([bench.tool("bench", "tab_sql"), "HX.mdb", str(number), DAY], archive))
            hx, shell = bench.paired([print_command(bench, number, DAY),
                                      ["sqlite3", "-tabs", "HX.mdb", f".read {shlex.quote(script)}"]],
                                     archive, PRINT_RUNS)
            ratio, detail = paired_detail(hx, shell)
            print(f"    {years}-year {tab}: {ratio:.2f} ×  {detail}", flush=True)
            results.append((tab, ratio, detail))
        worst_row(f"--print ÷ sqlite3 on the same SQL, {years}-year archive", results, at_most(1.15))


@figure
def own_views_against_shell(bench):
    """--race and --history against the sqlite3 shell running every query they run with the same
    values, on the 20-year archive's heaviest subjects: the newest archive race with lap times (its
    class average over 20 years), the day's first race, the horse with the most runs, the jockey with
    the most rides and the sire with the most runs."""
    archive = bench.archives[max(ARCHIVE_YEARS)]
    db = sqlite3.connect(os.path.join(archive, "HX.mdb"))
    one = lambda sql, *args: db.execute(sql, args).fetchone()[0]
    subjects = [
        ("race of the archive", ["race", one("SELECT b.レースキー FROM D番組データ b JOIN D成績レースデータ r ON "
                                              "r.レースキー = b.レースキー WHERE trim(r.ハロンタイム) <> '' "
                                              "ORDER BY b.年月日 DESC, b.レースキー LIMIT 1")]),
        ("race of the day", ["race", one("SELECT レースキー FROM T番組データ WHERE 年月日 = ? ORDER BY レースキー LIMIT 1",
                                          DAY)]),
        ("horse", ["history", "血統登録番号",
                   one("SELECT 血統登録番号 FROM D成績データ GROUP BY 1 ORDER BY count(*) DESC LIMIT 1")]),
        ("jockey", ["history", "騎手コード",
                    one("SELECT 騎手コード FROM D成績データ GROUP BY 1 ORDER BY count(*) DESC LIMIT 1"), DAY]),
        ("sire", ["history", "父馬名", one("SELECT h.父馬名 FROM D成績データ r JOIN T馬基本データ h ON "
                                          "h.血統登録番号 = r.血統登録番号 GROUP BY 1 ORDER BY count(*) DESC LIMIT 1"), DAY]),
    ]
    db.close()
    results = []
    for number, (label, subject) in enumerate(subjects):
        script = os.path.join(bench.work, f"own{number}.sql")
        with open(script, "w") as f:
            f.write(bench.run([bench.tool("bench", "own_view_sql"), "HX.mdb"] + subject, archive))
        mode = ["--race", subject[1]] if subject[0] == "race" else \
            ["--history", subject[1], subject[2]] + (["--date", subject[3]] if len(subject) > 3 else [])
        hx, shell = bench.paired([[bench.tool("src", "hxtoday")] + mode + ["--format", "tsv"],
                                  ["sqlite3", "-tabs", "HX.mdb", f".read {shlex.quote(script)}"]],
                                 archive, PRINT_RUNS)
        ratio, detail = paired_detail(hx, shell)
        print(f"    {label}: {ratio:.2f} ×  {detail}", flush=True)
        results.append((label, ratio, detail))
    worst_row("--race / --history ÷ sqlite3 on the same queries, 20-year archive", results, at_most(1.2),
              name="subject")


@figure
def print_of_no_day(bench):
    """The print of a day no set holds against the floor of a process that opens the file."""
    archive = bench.archives[max(ARCHIVE_YEARS)]
    results = []
    for number, tab in enumerate(TABS, 1):
        # Two processes of two or three milliseconds: twice the rounds for a steady median.
        hx, shell = bench.paired([print_command(bench, number, NO_DAY), ["sqlite3", "HX.mdb", "select 1"]],
                                 archive, 2 * PRINT_RUNS)
        ratio, detail = paired_detail(hx, shell)
        print(f"    {tab}: {ratio:.2f} ×  {detail}", flush=True)
        results.append((tab, ratio, detail))
    worst_row(f"--print of a day no set holds ÷ sqlite3 HX.mdb 'select 1'", results, at_most(1.2))


@figure
def build_on_archive(bench):
    """Every tab's in-process build on the 20-year archive against the archive's day alone. The
    builds of the two alternate in one process, a pair a round."""
    archive, oneday = bench.archives[max(ARCHIVE_YEARS)], bench.oneday
    results = []
    for number, tab in enumerate(TABS, 1):
        prints = [bench.run([bench.tool("src", "hxtoday"), "--print", str(number), "--date", DAY], folder)
                  for folder in (archive, oneday)]
        if prints[0] != prints[1]:
            sys.exit(f"{tab}: the archive and its day alone print differently; the comparison would not be fair")
        pairs = bench.pairs([bench.tool("bench", "build_timer"), tab, DAY, str(BUILD_ROUNDS), archive, oneday],
                            bench.work)
        ratio, detail = paired_detail([a for a, _ in pairs], [b for _, b in pairs], 2)
        print(f"    {tab}: {ratio:.2f} ×  {detail}", flush=True)
        results.append((tab, ratio, detail))
    worst_row("build, 20-year archive ÷ its day alone", results, at_most(1.1))


@figure
def rendering_pass(bench):
    """The rendering pass alone, against writing the same cells' texts into the grid without any
    rule, the two in turn in one process."""
    out = bench.run([bench.tool("bench", "render_bench"), "--paired", str(BUILD_ROUNDS)], bench.work).splitlines()
    cells = int(out[0].split()[1])
    pairs = [tuple(float(x) / 1e3 for x in line.split()) for line in out[1:]]
    passes, floors = [a for a, _ in pairs], [b for _, b in pairs]
    rate, lo, hi = spread([cells / t / 1e6 for t in passes])
    row(f"rendering pass, render_bench ({cells:,} cells)", rate, f"{rate:.2f} M cells/s", f"[{lo:.2f}–{hi:.2f}]",
        at_least(5, "M cells/s"))
    ratio, detail = paired_detail(passes, floors)
    row("rendering pass ÷ the same texts written without rules", ratio, f"{ratio:.2f} ×", detail, at_most(2))


@figure
def window_build(bench):
    """Every tab's build in the window against the same build headless, the two alternating in one
    process. The window's build leaves out the time its yields spend painting: the painting is the
    next figure's."""
    archive = bench.archives[max(ARCHIVE_YEARS)]
    results = []
    for tab in TABS:
        rounds = [tuple(float(x) / 1e3 for x in line.split()) for line in
                  bench.run([bench.tool("bench", "window_build_timer"), archive, tab, DAY, str(BUILD_ROUNDS)],
                            archive).splitlines()]
        ratio, detail = paired_detail([w - p for w, p, _ in rounds], [h for _, _, h in rounds], 2)
        print(f"    {tab}: {ratio:.2f} ×  {detail}", flush=True)
        results.append((tab, ratio, detail))
    worst_row("build in the window (its painting aside) ÷ headless", results, at_most(1.25))


class Xvfb:
    """A virtual X server for the run of a figure: DISPLAY for the programs started meanwhile."""

    def __enter__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten",
                                        "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.display = ":" + f.readline().strip()
        return self

    def __exit__(self, *_):
        self.server.terminate()
        self.server.wait()


@figure
def tab_click(bench):
    """A click on every tab in the window on a real X server, timed until the window system has the
    painted grid, against the same build headless plus the repaint of a bare Qt table of the grid's
    size showing the same rows, the three in turn in one process."""
    archive = bench.archives[max(ARCHIVE_YEARS)]
    results = []
    with Xvfb() as x:
        env = dict(bench.env, DISPLAY=x.display, QT_QPA_PLATFORM="xcb")
        for tab in TABS:
            rounds = [tuple(float(v) / 1e3 for v in line.split()) for line in
                      bench.run([bench.tool("bench", "window_build_timer"), "--click", archive, tab, DAY, str(RUNS)],
                                archive, env).splitlines()]
            ratio, detail = paired_detail([c for c, _, _ in rounds], [h + p for _, h, p in rounds])
            print(f"    {tab}: {ratio:.2f} ×  {detail} (the headless build and the bare table's paint together)",
                  flush=True)
            results.append((tab, ratio, detail))
    worst_row("tab click to the painted grid (Xvfb) ÷ headless build + bare Qt table's paint", results, at_most(1.3))


@figure
def first_build(bench):
    """The picture mode (--screenshot): the first build of a fresh window, inside its Load before it
    shows, against the same first build headless, each a fresh process, the two alternating. The
    window's Load (its day lists and that build) is shown beside."""
    archive = bench.archives[max(ARCHIVE_YEARS)]
    window, headless, loads = [], [], []
    for _ in range(RUNS):
        for mode in ("window", "headless"):
            figures_ = [float(x) / 1e3 for x in
                        bench.run([bench.tool("bench", "window_build_timer"), "--first", mode, archive, "母", DAY],
                                  archive).split()]
            (window if mode == "window" else headless).append(figures_[-1])
            if mode == "window":
                loads.append(figures_[0])
    ratio, detail = paired_detail(window, headless)
    row("--screenshot: first build of 母 ÷ first build headless", ratio, f"{ratio:.2f} ×",
        f"{detail}; the whole Load {ms(loads)}", at_most(1.5))


def screenshot_command(bench, name):
    return [bench.tool("src", "HXToday"), "--screenshot", os.path.join(bench.work, name), "--date", DAY]


def bare_table_command(bench):
    return [bench.tool("bench", "bare_qt_table"), os.path.join(bench.work, "bare.png")]


@figure
def start_up(bench):
    """Start-up to the first rendered view (the picture mode) against a bare Qt table window, and on
    the 20-year archive against on the archive's day alone."""
    archive = bench.archives[max(ARCHIVE_YEARS)]
    shot, bare = bench.paired([screenshot_command(bench, "shot.png"), bare_table_command(bench)], archive)
    ratio, detail = paired_detail(shot, bare, 0)
    row("start-up to the first view ÷ bare Qt table", ratio, f"{ratio:.2f} ×", detail, at_most(1.5))

    # The same start on two program folders, each named by --folder.
    big, small = bench.paired([[bench.tool("src", "HXToday"), "--folder", folder] + screenshot_command(bench, "shot.png")[1:]
                               for folder in (archive, bench.oneday)], bench.work)
    ratio, detail = paired_detail(big, small, 0)
    row("start-up to the first view, 20-year archive ÷ its day alone", ratio, f"{ratio:.2f} ×", detail,
        at_most(1.1))


@figure
def peak_memory(bench):
    """Peak memory of the picture mode on the archive against the bare Qt table, a pair a round."""
    archive = bench.archives[max(ARCHIVE_YEARS)]

    def peak_kb(command):
        err = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, cwd=archive, env=bench.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True).stderr
        return int(err.strip().split("\n")[-1])

    window, bare = [], []
    for _ in range(5):
        window.append(peak_kb(screenshot_command(bench, "shot.png")))
        bare.append(peak_kb(bare_table_command(bench)))
    ratio, lo, hi = ratio_of_rounds(window, bare)
    w, q = spread(window), spread(bare)
    row("peak memory, window on the archive ÷ bare Qt table", ratio, f"{ratio:.2f} ×",
        f"{w[0] / 1024:.1f} MB [{w[1] / 1024:.1f}–{w[2] / 1024:.1f}] vs {q[0] / 1024:.1f} MB "
        f"[{q[1] / 1024:.1f}–{q[2] / 1024:.1f}]; rounds [{lo:.2f}–{hi:.2f}] ×", at_most(1.5))


ACCESS_ARCHIVE = os.path.join(HERE, "data", "hx-access-2y.mdb.xz")   # tools/access_fixtures/make_bench_archive.sh
CONVERSION_RUNS = 5


def access_archive(bench):
    """The Access archive to convert and its label: HX_ACCESS_ARCHIVE when set (say, the 20-year
    archive written the same way), else the checked-in 2-year archive, unpacked once."""
    given = os.environ.get("HX_ACCESS_ARCHIVE")
    if given:
        return os.path.abspath(given), os.path.basename(given)
    path = os.path.join(bench.data, "access", "HX-access-2y.mdb")
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(ACCESS_ARCHIVE):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path + ".part", "wb") as out:
            subprocess.run(["xz", "-dc", ACCESS_ARCHIVE], stdout=out, check=True)
        os.replace(path + ".part", path)
    return path, "2-year archive"


@figure
def access_conversion(bench):
    """The first start's conversion of an Access-format HX.mdb (--print in its folder) against
    mdb-export reading every table of the same file, a pair a round; the conversion's peak memory."""
    source, label = access_archive(bench)
    tables = subprocess.run(["mdb-tables", "-1", source], check=True, stdout=subprocess.PIPE,
                            text=True).stdout.split()
    folder = os.path.join(bench.work, "conversion")
    converting, exporting, peaks = [], [], []
    rounds = CONVERSION_RUNS if "HX_ACCESS_ARCHIVE" not in os.environ else 3
    for round_ in range(rounds + 1):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        shutil.copyfile(source, os.path.join(folder, "HX.mdb"))
        start = time.perf_counter()
        err = subprocess.run(["/usr/bin/time", "-f", "%M"] + print_command(bench, 1, DAY), cwd=folder, env=bench.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True).stderr
        converted = time.perf_counter() - start
        if "変換しました" not in err:
            sys.exit(f"the conversion of {source} failed: {err}")
        start = time.perf_counter()
        for table in tables:
            subprocess.run(["mdb-export", source, table], stdout=subprocess.DEVNULL, check=True)
        exported = time.perf_counter() - start
        if round_ > 0:   # the first round warms the files and the libraries up
            converting.append(converted)
            exporting.append(exported)
            peaks.append(int(err.strip().split("\n")[-1]))
    ratio, detail = paired_detail(converting, exporting, 0)
    row(f"conversion of an Access HX.mdb ÷ mdb-export of every table, {label}", ratio, f"{ratio:.2f} ×", detail,
        at_most(1.3))
    peak, lo, hi = spread(peaks)
    row(f"peak memory of the conversion, {label}", peak / 1024, f"{peak / 1024:.1f} MB",
        f"[{lo / 1024:.1f}–{hi / 1024:.1f}]", at_most(64, "MB"))


# ---------------------------------------------------------------------------------------------

def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    chosen = sys.argv[2:]
    unknown = [name for name in chosen if name not in (f.__name__ for f in figures)]
    if unknown:
        sys.exit(f"no figure {', '.join(unknown)}; the figures: {', '.join(f.__name__ for f in figures)}")
    work = tempfile.mkdtemp(prefix="hx-bench-")
    try:
        bench = Bench(build, work)
        bench.archives = {years: demo_folder(bench, "archive" if years == 20 else f"archive{years}", years)
                          for years in ARCHIVE_YEARS}
        bench.oneday = day_of_archive(bench, bench.archives[max(ARCHIVE_YEARS)], demo_folder(bench, "oneday", 0))
        print(f"archives: {', '.join(f'{y} years {p}/HX.mdb' for y, p in bench.archives.items())}; "
              f"the 20-year archive's day alone: {bench.oneday}/HX.mdb", flush=True)
        for measure in (f for f in figures if not chosen or f.__name__ in chosen):
            print(" ".join(measure.__doc__.split()), flush=True)
            measure(bench)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print()
    print("| what | measured | median [min–max] | goal | met |")
    print("|---|---|---|---|---|")
    for what, measured, detail, goal, ok in rows:
        print(f"| {what} | {measured} | {detail} | {goal} | {'yes' if ok else 'NO'} |")
    missed = [what for what, _, _, _, ok in rows if not ok]
    if missed:
        print(f"\n{len(missed)} of {len(rows)} rows miss their goal: " + "; ".join(missed))
        sys.exit(1)
    print(f"\nall {len(rows)} rows meet their goals")


if __name__ == "__main__":
    main()
