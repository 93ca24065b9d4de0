#!/usr/bin/env python3
"""Lock and load: a sibling writer commits to HX.mdb every 100 ms while views are built, headless
(hxtoday --print) and in the offscreen window (lock_and_load_window). Every build must show the
day's rows or report a failure; a build that shows the no-data text for a day that has rows is a
fault. Prints the figures and exits 1 when any such build was seen.

  bench/lock_and_load.py [--build build] [--seconds 60] [--interval 0.1] [--hold 0.03]
"""
import argparse
import json
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

DAY = "20261220"
TABS = ["レース一覧", "注目馬", "騎手", "BB"]


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default="build", help="the build folder (default: build)")
    p.add_argument("--seconds", type=float, default=60.0, help="length of the run (default: 60)")
    p.add_argument("--interval", type=float, default=0.1, help="seconds between the writer's commits")
    p.add_argument("--hold", type=float, default=0.03,
                   help="seconds the writer holds its exclusive lock in each commit (a slow disk's commit)")
    return p.parse_args()


class Writer(threading.Thread):
    """The sibling: its own connection, one short exclusive transaction every interval."""

    def __init__(self, path, seconds, interval, hold):
        super().__init__(daemon=True)
        self.path, self.seconds, self.interval, self.hold = path, seconds, interval, hold
        self.commits = 0
        self.held = []   # (start, end) of every exclusive hold, monotonic seconds

    def run(self):
        db = sqlite3.connect(self.path, timeout=10, isolation_level=None)
        end = time.monotonic() + self.seconds
        while time.monotonic() < end:
            db.execute("BEGIN EXCLUSIVE")
            start = time.monotonic()
            db.execute("UPDATE T番組データ SET ユーザ短評 = ユーザ短評 WHERE 年月日 = ?", (DAY,))
            time.sleep(self.hold)
            db.execute("COMMIT")
            self.held.append((start, time.monotonic()))
            self.commits += 1
            time.sleep(self.interval)
        db.close()


class Tally:
    def __init__(self, name):
        self.name, self.builds, self.rows, self.failures, self.nodata, self.times = name, 0, 0, 0, 0, []
        self.spans = []

    def add(self, outcome, start, seconds):
        self.builds += 1
        self.times.append(seconds)
        self.spans.append((start, start + seconds))
        if outcome == "rows":
            self.rows += 1
        elif outcome == "nodata":
            self.nodata += 1
        else:
            self.failures += 1

    def waits(self, held):
        """Builds that overlapped a held lock, i.e. had to wait for the writer at least once."""
        return sum(1 for s, e in self.spans if any(hs < e and he > s for hs, he in held))

    def line(self, held):
        times = sorted(self.times) or [0.0]
        return (f"{self.name:<9} builds {self.builds:5d}  rows {self.rows:5d}  failures {self.failures:3d}  "
                f"no-data {self.nodata:3d}  waited {self.waits(held):5d}  "
                f"median {statistics.median(times) * 1000:6.0f} ms  max {times[-1] * 1000:6.0f} ms")


def print_view(hxtoday, tab, env, cwd):
    start = time.monotonic()
    run = subprocess.run([hxtoday, "--print", tab, "--date", DAY], env=env, cwd=cwd, capture_output=True)
    seconds = time.monotonic() - start
    if run.returncode != 0:
        return "failure", start, seconds, run.stderr.decode(errors="replace").strip()
    view = json.loads(run.stdout)
    if view["rows"]:
        return "rows", start, seconds, len(view["rows"])
    return "nodata", start, seconds, view["nodata"]


def headless(hxtoday, tabs, env, cwd, deadline, tally, notes):
    i = 0
    while time.monotonic() < deadline:
        tab = tabs[i % len(tabs)]
        outcome, start, seconds, detail = print_view(hxtoday, tab, env, cwd)
        tally.add(outcome, start, seconds)
        if outcome != "rows":
            notes.append(f"headless {tab}: {outcome}: {detail}")
        i += 1


def window(driver, tab, seconds, env, cwd, tally, notes):
    start = time.monotonic()
    proc = subprocess.Popen([driver, "--date", DAY, "--tab", tab, "--seconds", str(int(seconds))], env=env,
                            cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    last = start
    for line in proc.stdout:
        words = line.split()
        now = time.monotonic()
        milliseconds = int(words[-1])
        tally.add(words[0], now - milliseconds / 1000, milliseconds / 1000)
        if words[0] != "rows":
            notes.append(f"window {tab}: {line.strip()}")
        last = now
    proc.wait()
    if proc.returncode != 0:
        notes.append(f"window driver exit {proc.returncode}: {proc.stderr.read().strip()}")


def main():
    args = parse_args()
    build = os.path.abspath(args.build)
    hxtoday = os.path.join(build, "src", "hxtoday")
    driver = os.path.join(build, "bench", "lock_and_load_window")
    demo = os.path.join(build, "tools", "demo_db", "hx-demo-db")
    with tempfile.TemporaryDirectory(prefix="hx-lock-and-load-") as folder:
        env = dict(os.environ, HX_FAMILY_DIR=os.path.join(folder, "family"),
                   XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_RUNTIME_DIR=folder,
                   QT_QPA_PLATFORM="offscreen")
        mdb = os.path.join(folder, "HX.mdb")
        subprocess.run([demo, "--out", mdb, "--date", DAY, "--archive-years", "1"], check=True,
                       capture_output=True)
        # The tabs whose view has rows on this day when nobody writes: only they can show the fault.
        tabs = [t for t in TABS if print_view(hxtoday, t, env, folder)[0] == "rows"]
        if not tabs:
            sys.exit("no tab has rows on the demo day")

        writer = Writer(mdb, args.seconds, args.interval, args.hold)
        headless_tally, window_tally, notes = Tally("headless"), Tally("window"), []
        deadline = time.monotonic() + args.seconds
        writer.start()
        threads = [threading.Thread(target=headless, args=(hxtoday, tabs, env, folder, deadline, headless_tally, notes)),
                   threading.Thread(target=window, args=(driver, tabs[0], args.seconds, env, folder, window_tally, notes))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        writer.join()

        print(f"writer    commits {writer.commits} in {args.seconds:.0f} s, each holding the file for "
              f"{args.hold * 1000:.0f} ms, every {args.interval * 1000:.0f} ms")
        print(f"tabs      {', '.join(tabs)} (headless, in turn); {tabs[0]} (window)")
        for tally in (headless_tally, window_tally):
            print(tally.line(writer.held))
        for note in notes[:20]:
            print("  " + note)
        faults = headless_tally.nodata + window_tally.nodata
        print("no-data shown for a day with rows: " + (f"{faults} times (FAULT)" if faults else "never"))
        return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
