#!/usr/bin/env bash
# Sits between a GUI and a UCI engine and logs both directions with
# timestamps, so that what a GUI sends (and what it gets back) can be read
# afterwards. Register this script as the engine in the GUI:
#
#   tools/gui/uci-log-wrapper.sh ENGINE [ARG...]
#
# UCI_LOG        the log file, appended to (default /tmp/uci-log-wrapper.log).
#                Each line: time, process id, direction, the text as sent.
#                  gui>  a line from the GUI, passed to the engine
#                  eng<  a line from the engine, passed to the GUI
#                  emu>  a line the wrapper sent to the engine on its own
#                  emu<  a line the GUI got in place of (or besides) eng<
#                  drop  an engine line the GUI did not get
#                  note  start, end and exit status
# UCI_LOG_EMULATE=1  rewrites the traffic so that GUIs get the strict UCI
#                that the engine's --standard-uci mode is to speak; for
#                recording GUIs with a build that lacks it:
#                  - a first line naming the engine, before any command;
#                  - a command other than "uci" or "quit" before any "uci"
#                    is preceded by a "uci" whose answer the GUI never sees;
#                  - CR stripped from the GUI's lines;
#                  - runs of blanks squeezed, trailing blanks stripped and
#                    empty lines dropped in the engine's lines;
#                  - "time" (ms since the "go") added to info lines with a
#                    score that lack it;
#                  - the bestmove of a "go infinite" held back until "stop".
# UCI_LOG_NAME   the first line for UCI_LOG_EMULATE (default the engine's id);
#                set but empty, no first line is added (GUIs that wait
#                for one then show what they do without it).
#
# stdin and stdout are the GUI's; the engine's stderr is left alone. The
# wrapper ends when the engine does, with its exit status.
set -u
[ $# -ge 1 ] || { echo "usage: $0 ENGINE [ARG...]" >&2; exit 2; }
export UCI_LOG=${UCI_LOG:-/tmp/uci-log-wrapper.log}
exec python3 -u -c '
import os, subprocess, sys, threading, time

log_path = os.environ["UCI_LOG"]
emulate = os.environ.get("UCI_LOG_EMULATE", "") not in ("", "0")
name = os.environ.get("UCI_LOG_NAME", "Zelkor_j4_2_Beta_16_1_2011_JA by Pelloran Tamisk")
log_file = open(log_path, "a", buffering=1, encoding="utf-8", errors="replace")
lock = threading.Lock()
pid = os.getpid()

def log(tag, text):
    now = time.time()
    stamp = time.strftime("%H:%M:%S", time.localtime(now)) + ".%03d" % (now % 1 * 1000)
    with lock:
        log_file.write("%s [%d] %s %s\n" % (stamp, pid, tag, text))

def to_gui(text):
    with lock:
        try:
            sys.stdout.write(text + "\n")
            sys.stdout.flush()
        except (OSError, ValueError):
            pass

try:
    engine = subprocess.Popen(sys.argv[1:], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              bufsize=0)
except OSError as error:
    log("note", "cannot start %r: %s" % (sys.argv[1:], error))
    sys.exit(127)
log("note", "started %s in %s%s" % (" ".join(sys.argv[1:]), os.getcwd(),
                                   " (emulating strict UCI)" if emulate else ""))

state = {"uci": False, "hide_until_uciok": False, "go_time": None,
         "infinite": False, "held": None}

def to_engine(text, tag="gui>"):
    log(tag, text)
    try:
        engine.stdin.write((text + "\n").encode())
        engine.stdin.flush()
    except OSError:
        pass

if emulate and name:
    to_gui(name)
    log("emu<", name)

def from_gui():
    for raw in sys.stdin.buffer:
        line = raw.decode("utf-8", "replace").rstrip("\n")
        if emulate:
            line = line.rstrip("\r")
            word = line.split()[0] if line.split() else ""
            if word == "uci":
                state["uci"] = True
            elif not state["uci"] and word not in ("", "quit"):
                state["uci"] = True
                state["hide_until_uciok"] = True
                to_engine("uci", "emu>")
            if word == "go":
                state["go_time"] = time.monotonic()
                state["infinite"] = "infinite" in line.split()
            if word == "stop":
                state["infinite"] = False
            if word == "stop" and state["held"] is not None:
                to_engine(line)
                held, state["held"] = state["held"], None
                to_gui(held)
                log("emu<", held)
                continue
        to_engine(line)
    log("note", "the GUI closed the engine input")
    try:
        engine.stdin.close()
    except OSError:
        pass

def rewrite(line):
    """The line the GUI gets for an engine line, or None to drop it."""
    if state["hide_until_uciok"]:
        if line.strip() == "uciok":
            state["hide_until_uciok"] = False
        return None
    line = " ".join(line.split())
    if not line:
        return None
    words = line.split()
    if (words[0] == "info" and "score" in words and "time" not in words
            and state["go_time"] is not None):
        ms = int((time.monotonic() - state["go_time"]) * 1000)
        at = words.index("pv") if "pv" in words else len(words)
        words[at:at] = ["time", str(ms)]
        line = " ".join(words)
    if words[0] == "bestmove" and state["infinite"]:
        state["infinite"] = False
        state["held"] = line
        return None
    return line

threading.Thread(target=from_gui, daemon=True).start()
for raw in engine.stdout:
    line = raw.decode("utf-8", "replace").rstrip("\n")
    log("eng<", line)
    if not emulate:
        to_gui(line)
        continue
    out = rewrite(line)
    if out is None:
        if state["held"] is None or state["held"] != " ".join(line.split()):
            log("drop", line)
    else:
        to_gui(out)
        if out != line:
            log("emu<", out)
status = engine.wait()
if state["held"] is not None:
    to_gui(state["held"])
    log("emu<", state["held"])
log("note", "engine exited with status %d" % status)
sys.exit(status if status >= 0 else 128 - status)
' "$@"
