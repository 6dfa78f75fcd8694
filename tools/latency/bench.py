#!/usr/bin/env python3
"""How fast the engine answers "stop" and how far it runs past its deadlines.

    bench.py [options] ENGINE [ENGINE...]      (ENGINE: path or LABEL=path)

For every engine and mode (default, or --standard-uci on the command line):

  stop      "go infinite", "stop" after --stop-after seconds: time from
            writing "stop" to reading "bestmove", on sparse endings and on
            heavy-material positions.
  movetime  "go movetime 100" on the heavy positions: time from writing "go"
            to reading "bestmove", and the overrun beyond 100 ms.
  clock     "go wtime 1000 btime 1000" on the heavy positions: the same
            against the move's deadline (83 ms), as zelkor-go-limits beside
            the engine computes it with the engine's own time budget.

A search that gets no "bestmove" within --timeout seconds counts as "hang";
the engine is then killed and started afresh. This prints figures; it does
not judge them (tests/stress does).
"""
import argparse
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SPARSE = [
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
    "8/8/4k3/8/2R5/8/4K3/6r1 w - - 0 1",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
    "8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1",
    "8/8/8/8/8/4k3/4p3/4K3 b - - 0 1",
]
HEAVY = [
    "rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR w - - 0 1",
    "rrqqkqqr/bbnnqqqq/8/8/8/8/QQQQNNBB/RQQQKQRR w - - 0 1",
    "rrqqkqqr/bbnnqqqq/8/8/8/8/QQQQNNBB/RQQQKQRR b - - 0 1",
    "qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1",
    "qqqqkqqq/8/8/8/8/8/8/QQQQKQQQ w - - 0 1",
    "rn2k1nr/PPP3PP/8/3qq3/3QQ3/8/ppp3pp/RN2K1NR w - - 0 1",
]
HANG = float("inf")
WIDTH = 40  # of the scenario column; wider for --by-position


def deadline_ms(engine, standard, go, side="w", moves=0):
    """The wall-clock deadline of a "go" in ms, from the go-limits tool of
    the engine's build (tools/go_limits.cpp), which reads the line with the
    engine's own parsing and time budget."""
    tool = os.path.join(os.path.dirname(engine), "zelkor-go-limits")
    if not os.access(tool, os.X_OK):
        sys.exit(f"no {tool}: the deadline comes from the tool built beside the engine")
    args = [tool] + (["--standard-uci"] if standard else []) + [side, str(moves)] + go.split()
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout.split()
    return float(out[out.index("deadline-ms") + 1])


class Engine:
    """One engine process; every line read is stamped with its arrival time."""

    def __init__(self, path, standard, cwd):
        args = [path] + (["--standard-uci"] if standard else [])
        self.process = subprocess.Popen(args, cwd=cwd, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        self.fd = self.process.stdout.fileno()
        self.pending = b""
        self.lines = []  # (text, arrival)
        self.ended = False

    def send(self, text):
        os.write(self.process.stdin.fileno(), (text + "\n").encode())
        return time.monotonic()

    def _read(self, until):
        wait = until - time.monotonic()
        if wait < 0 or self.ended:
            return False
        ready, _, _ = select.select([self.fd], [], [], wait)
        if not ready:
            return False
        chunk = os.read(self.fd, 1 << 16)
        now = time.monotonic()
        if not chunk:
            self.ended = True
            return False
        self.pending += chunk
        *complete, self.pending = self.pending.split(b"\n")
        self.lines += [(line.decode("latin1").rstrip("\r"), now) for line in complete]
        return True

    def until(self, accept, until):
        """The first line accepted before the monotonic time until, as (line,
        arrival), or None. Lines before it are dropped, so the pipe never fills."""
        while True:
            while self.lines:
                line, at = self.lines.pop(0)
                if accept(line):
                    return line, at
            if not self._read(until):
                if self.lines:
                    continue
                return None

    def kill(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
        self.process.wait()


def is_bestmove(line):
    return line.startswith("bestmove ")


def start(path, standard, cwd):
    e = Engine(path, standard, cwd)
    e.send("uci")
    if not e.until(lambda l: l.rstrip() == "uciok", time.monotonic() + 10):
        e.kill()
        sys.exit(f"{path}: no uciok")
    return e


def ready(e, seconds=10):
    e.send("isready")
    return e.until(lambda l: l.rstrip() == "readyok", time.monotonic() + seconds) is not None


def elf_class(path):
    with open(path, "rb") as f:
        head = f.read(5)
    return {1: "i386", 2: "x86-64"}.get(head[4], "?") if head[:4] == b"\x7fELF" else "?"


class Bench:
    def __init__(self, args, label, path, standard):
        self.args, self.label, self.path, self.standard = args, label, path, standard
        self.mode = "standard" if standard else "default"
        self.cwd = tempfile.mkdtemp(prefix="zelkor-latency-")
        self.engine = start(path, standard, self.cwd)
        self.rows = []

    def restart(self):
        self.engine.kill()
        self.engine = start(self.path, self.standard, self.cwd)

    def position(self, fen):
        e = self.engine
        e.send("ucinewgame")
        e.send(f"position fen {fen}")
        if not ready(e):
            self.restart()
            self.position(fen)

    def note(self, scenario, fen, text):
        if self.args.detail:
            print(f"  {self.label} {self.mode} {scenario}: {text}  [{fen}]", flush=True)

    def stop_after_infinite(self, fens):
        """(position, stop latency in ms or HANG) pairs, and how many searches
        ended before "stop"."""
        samples, early = [], 0
        for fen in fens:
            for _ in range(self.args.repeat):
                self.position(fen)
                e = self.engine
                go = e.send("go infinite")
                if e.until(is_bestmove, go + self.args.stop_after):
                    early += 1
                    self.note("stop", fen, "bestmove before stop")
                    continue
                stop = e.send("stop")
                answer = e.until(is_bestmove, stop + self.args.timeout)
                samples.append((fen, (answer[1] - stop) * 1000 if answer else HANG))
                self.note("stop", fen, ms(samples[-1][1]))
                if not answer:
                    self.restart()
        return samples, early

    def timed(self, fens, go, deadline):
        """(position, ms from writing go to reading bestmove, or HANG) pairs."""
        samples = []
        for fen in fens:
            for _ in range(self.args.repeat):
                self.position(fen)
                e = self.engine
                sent = e.send(go)
                answer = e.until(is_bestmove, sent + self.args.timeout)
                samples.append((fen, (answer[1] - sent) * 1000 if answer else HANG))
                self.note(go, fen, f"{ms(samples[-1][1])} (overrun {ms(samples[-1][1] - deadline)})")
                if not answer:
                    self.restart()
        return samples

    def row(self, scenario, samples, extra=""):
        self.rows.append((self.label, self.mode, scenario, [v for _, v in samples], extra))
        print(format_row(self.rows[-1]), flush=True)
        if self.args.by_position:
            for fen in dict.fromkeys(f for f, _ in samples):
                print(format_row((self.label, self.mode, f"  {fen}", [v for f, v in samples if f == fen], "")))

    def run(self):
        scenarios = self.args.scenarios
        if "stop" in scenarios:
            for name, fens in (("sparse", SPARSE), ("heavy", HEAVY)):
                samples, early = self.stop_after_infinite(fens)
                self.row(f"stop after go infinite, {name}", samples, f"{early} ended before stop" if early else "")
        if "movetime" in scenarios:
            raw = self.timed(HEAVY, "go movetime 100", 100)
            self.row("go movetime 100: answer", raw)
            self.row("go movetime 100: overrun", [(f, t - 100) for f, t in raw])
        if "clock" in scenarios:
            # Both clocks are equal, so the side to move gets 1000 ms either way.
            d = deadline_ms(self.path, self.standard, "go wtime 1000 btime 1000")
            raw = self.timed(HEAVY, "go wtime 1000 btime 1000", d)
            self.row("go wtime/btime 1000: answer", raw)
            self.row(f"go wtime/btime 1000: overrun ({d:.0f} ms)", [(f, t - d) for f, t in raw])
        self.engine.kill()
        shutil.rmtree(self.cwd, ignore_errors=True)
        return self.rows


def ms(value):
    return "hang" if value == HANG else f"{value:.0f} ms"


def format_row(row):
    label, mode, scenario, samples, extra = row
    hangs = sum(1 for s in samples if s == HANG)
    worst = ms(max(samples)) if samples else "-"
    median = ms(statistics.median(samples)) if samples else "-"
    count = f"{len(samples)}" + (f" ({hangs} hang)" if hangs else "")
    return f"{label:<10} {mode:<9} {scenario:<{WIDTH}} {worst:>8} {median:>8}  {count}" + (f"  {extra}" if extra else "")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("engines", nargs="+", metavar="ENGINE", help="engine program, or LABEL=program")
    parser.add_argument("--modes", default="default,standard",
                        help="comma-separated: default, standard (--standard-uci); default both")
    parser.add_argument("--scenarios", default="stop,movetime,clock", help="comma-separated subset of stop,movetime,clock")
    parser.add_argument("--repeat", type=int, default=3, help="searches per position and scenario (3)")
    parser.add_argument("--stop-after", type=float, default=2.0, help="seconds of go infinite before stop (2)")
    parser.add_argument("--timeout", type=float, default=20.0, help="seconds without bestmove that count as a hang (20)")
    parser.add_argument("--detail", action="store_true", help="print every search")
    parser.add_argument("--by-position", action="store_true", help="a row per position under each scenario")
    args = parser.parse_args()
    args.scenarios = args.scenarios.split(",")
    global WIDTH
    if args.by_position:
        WIDTH = 58
    modes = args.modes.split(",")
    if not set(modes) <= {"default", "standard"} or not set(args.scenarios) <= {"stop", "movetime", "clock"}:
        parser.error("unknown mode or scenario")

    engines = []
    for entry in args.engines:
        label, _, path = entry.rpartition("=")
        path = os.path.abspath(path)
        if not os.access(path, os.X_OK):
            parser.error(f"no engine at {path}")
        engines.append((label or elf_class(path), path))
    if len({label for label, _ in engines}) < len(engines):
        engines = [(os.path.basename(path), path) for _, path in engines]

    print(f"{'build':<10} {'mode':<9} {'scenario':<{WIDTH}} {'worst':>8} {'median':>8}  count", flush=True)
    rows = []
    for label, path in engines:
        for mode in modes:
            rows += Bench(args, label, path, mode == "standard").run()
    if len(rows) > 1:
        print("\nsummary")
        for row in rows:
            print(format_row(row))


if __name__ == "__main__":
    main()
