// Stress test of the engine's answer times: one engine process searches
// random heavy, promotion-rich and sparse positions under short move times,
// small clocks and "go infinite" ended by "stop" or "quit" at random
// moments (a fresh process after each quit), until the time is up.
//
// A search fails when
//   - "stop" (or "quit") is answered later than --stop-limit ms (1260, or
//     260 with --standard-uci: the engine's reading bound and the scheduling
//     tolerance below),
//   - a timed search answers more than --overrun-limit ms (the scheduling
//     tolerance, 250) after its deadline, as zelkor-go-limits of the
//     engine's build computes it from the go line (tools/go_limits.cpp),
//   - its bestmove is not a legal move (chess.js referees), or "0000" with moves,
//   - it gets no bestmove within --timeout s, or two,
//   - --standard-uci and "go infinite" answers before "stop",
//   - the engine writes a diagnostic (or, with --standard-uci, an empty
//     line) or dies.
// Times run from writing the command to reading the answer.
//
//   node stress.mjs ENGINE [--seconds N] [--standard-uci] [--seed N] [--timeout S]
//                          [--stop-limit MS] [--overrun-limit MS]
//                          [--kinds heavy,promotion,sparse] [--verbose]
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '../..');
const { Chess } = createRequire(path.join(root, 'tools/games/package.json'))('chess.js');

const args = process.argv.slice(2);
const flag = (name) => args.includes(name);
const option = (name, fallback) => {
  const i = args.lastIndexOf(name);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const engine = path.resolve(args[0] ?? 'build/zelkor');
const standard = flag('--standard-uci');
const seconds = option('--seconds', 20);
// A hang bound, no speed check: an answer this late (past a deadline) is none.
const timeoutMs = option('--timeout', 10) * 1000;
// What a busy machine may add to an answer time measured here: the engine
// and this driver waiting for a processor, the pipes, the event loop. It
// comes on top of the engine's own bounds: a waiting line is read within
// INPUT_GRACE_US + INPUT_CHECK_US of the wall clock (1010 ms), or within
// INPUT_CHECK_US (10 ms) with --standard-uci (src/search/params.h), and a
// timed search ends at its deadline. The faults these checks are for (a stop
// read only when an iteration ends, a deadline the capture search does not
// look at) cost whole seconds in these positions.
const SCHEDULING_TOLERANCE_MS = 250;
const READ_BOUND_MS = standard ? 10 : 1010;
const stopLimit = option('--stop-limit', READ_BOUND_MS + SCHEDULING_TOLERANCE_MS);
const overrunLimit = option('--overrun-limit', SCHEDULING_TOLERANCE_MS);
const verbose = flag('--verbose');
// The share of each kind of position: heavy material twice as often.
const KIND_WEIGHTS = { heavy: 2, promotion: 1, sparse: 1 };
const kindsAt = args.lastIndexOf('--kinds');
const kinds = (kindsAt >= 0 ? args[kindsAt + 1] ?? '' : Object.keys(KIND_WEIGHTS).join(','))
  .split(',').filter((k) => k in KIND_WEIGHTS).flatMap((k) => Array(KIND_WEIGHTS[k]).fill(k));
if (!kinds.length) {
  console.log('stress: --kinds takes a list of heavy, promotion, sparse');
  process.exit(2);
}
const firstSeed = option('--seed', 20240601) >>> 0;
let seed = firstSeed || 1;

// A small deterministic generator, so the positions of a failing run can be
// repeated (the moments of "stop" depend on the machine).
// mulberry32: a plain xorshift gave far too few of some search kinds in the
// sequence of draws made here.
const random = (n) => {
  seed = (seed + 0x6d2b79f5) >>> 0;
  let t = seed;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) % n;
};
const pick = (list) => list[random(list.length)];
const between = (lo, hi) => lo + random(hi - lo + 1);

// The wall-clock deadline of a "go" in ms, as the engine computes it: the
// go-limits tool of the engine's own build reads the line with the engine's
// parsing and time budget, so the formula has no copy here. Asked before the
// line is sent, so that the call delays no answer.
const limitsTool = path.join(path.dirname(engine), 'zelkor-go-limits');
const goDeadline = (go, white, halfMoves) => {
  const args = [...(standard ? ['--standard-uci'] : []), white ? 'w' : 'b', String(halfMoves), ...go.split(' ')];
  const out = execFileSync(limitsTool, args, { encoding: 'latin1' });
  const deadline = / deadline-ms (\d+(?:\.\d+)?)/.exec(out);
  if (!deadline) throw new Error(`no deadline from ${limitsTool} ${args.join(' ')}: ${out.trim()}`);
  return Number(deadline[1]);
};
if (!fs.existsSync(limitsTool)) {
  console.log(`stress: 0 ok, 1 failing (no ${limitsTool}: it is built beside the engine)`);
  process.exit(1);
}

const DIAGNOSTIC = /ERROR|white test_|WARNING/;
const failures = [];
const fail = (text) => {
  failures.push(text);
  if (failures.length <= 20) console.log(`FAILED  ${text}`);
};

// The engine as a line stream; every line is stamped with its arrival.
class Engine {
  constructor(cwd) {
    this.process = spawn(engine, standard ? ['--standard-uci'] : [], { cwd, stdio: ['pipe', 'pipe', 'inherit'] });
    this.waiters = [];
    this.buffer = '';
    this.exited = null;
    this.bestmoves = [];  // of the current search
    this.onDiagnostic = null;
    this.process.stdin.on('error', () => {});  // writes after a quit
    this.process.stdout.setEncoding('latin1');
    this.process.stdout.on('data', (chunk) => {
      const at = performance.now();
      this.buffer += chunk;
      let i;
      while ((i = this.buffer.indexOf('\n')) >= 0) {
        const line = this.buffer.slice(0, i).replace(/\r$/, '');
        this.buffer = this.buffer.slice(i + 1);
        this.take(line, at);
      }
    });
    this.ended = new Promise((resolve) => this.process.on('exit', (code, signal) => {
      this.exited = { code, signal, at: performance.now() };
      for (const w of this.waiters.splice(0)) { clearTimeout(w.timer); w.resolve(null); }
      resolve(this.exited);
    }));
  }

  take(line, at) {
    if (line.startsWith('bestmove ')) this.bestmoves.push({ line, at });
    // With --standard-uci the engine writes no empty lines.
    if (DIAGNOSTIC.test(line) || (standard && line === '')) (this.onDiagnostic ?? ((l) => failOutside(`diagnostic line ${JSON.stringify(l)}`)))(line);
    const w = this.waiters[0];
    if (w && w.test(line)) {
      this.waiters.shift();
      clearTimeout(w.timer);
      w.resolve({ line, at });
    }
  }

  send(text) {
    const at = performance.now();
    if (this.exited === null) this.process.stdin.write(text + '\n');
    return at;
  }

  // The next line that test accepts, as { line, at }, or null when ms pass
  // or the engine ends first.
  until(test, ms) {
    if (this.exited !== null) return Promise.resolve(null);
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        const i = this.waiters.findIndex((w) => w.timer === timer);
        if (i >= 0) this.waiters.splice(i, 1);
        resolve(null);
      }, ms);
      this.waiters.push({ test, resolve, timer });
    });
  }

  async kill() {
    if (this.exited === null) this.process.kill('SIGKILL');
    await this.ended;
  }
}

const isBestmove = (line) => line.startsWith('bestmove ');
const isWord = (word) => (line) => line.trimEnd() === word;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function startEngine(cwd) {
  const e = new Engine(cwd);
  e.send('uci');
  if (!(await e.until(isWord('uciok'), timeoutMs))) throw new Error('no uciok after uci');
  return e;
}

// The played move must be a legal move in chess.js's eyes, written as it is
// (promotion letter included), or "0000" exactly when there is none.
function illegal(chess, line) {
  const move = line.slice('bestmove '.length).trim().split(' ')[0];
  if (move === '0000') return chess.moves().length ? 'bestmove 0000 with legal moves' : null;
  let played = null;
  try {
    played = chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
  } catch {
    played = null;
  }
  if (played) chess.undo();
  if (played && played.from + played.to + (played.promotion ?? '') === move) return null;
  return `illegal bestmove ${move} (legal: ${chess.moves().join(' ')})`;
}

// --- Positions: pieces dropped on random squares, kept when legal.
const SQUARES = [];
for (const r of '87654321') for (const f of 'abcdefgh') SQUARES.push(f + r);
const rankOf = (sq) => Number(sq[1]);

// Piece counts per side for each kind, never more than promotions can give:
// at most 8 pawns, each promoted piece (beyond 1 queen, 2 rooks, 2 bishops,
// 2 knights) taking the place of one. Pawns of "promotion" stand one step
// from promoting, with pieces on the far rank to capture.
const KINDS = {
  heavy: () => {
    const p = between(0, 3), extra = between(3, 8 - p);
    return { q: 1 + extra, r: between(0, 2), b: between(0, 2), n: between(0, 2), p };
  },
  promotion: () => {
    const seventh = between(3, 8), p = between(0, Math.min(2, 8 - seventh));
    return { q: random(2) + between(0, 8 - seventh - p), r: between(0, 2), b: between(0, 1), n: between(0, 2), p, seventh };
  },
  sparse: () => ({ q: 0, r: between(0, 1), b: random(4) === 0 ? 1 : 0, n: random(4) === 0 ? 1 : 0, p: between(0, 4) }),
};

function board(kind) {
  for (;;) {
    const chess = new Chess();
    chess.clear();
    const free = new Set(SQUARES);
    const drop = (type, color, allowed = () => true) => {
      const options = [...free].filter(allowed);
      if (!options.length) return false;
      const sq = pick(options);
      free.delete(sq);
      return chess.put({ type, color }, sq);
    };
    for (const color of ['w', 'b']) {
      drop('k', color);
      const counts = KINDS[kind]();
      for (const type of ['q', 'r', 'b', 'n']) for (let i = 0; i < counts[type]; i++) drop(type, color);
      for (let i = 0; i < counts.p; i++) drop('p', color, (sq) => rankOf(sq) > 1 && rankOf(sq) < 8);
      for (let i = 0; i < (counts.seventh ?? 0); i++) drop('p', color, (sq) => rankOf(sq) === (color === 'w' ? 7 : 2));
    }
    const turn = pick(['w', 'b']);
    const fen = chess.fen().split(' ')[0] + ` ${turn} - - 0 1`;
    let position;
    try {
      position = new Chess(fen);
    } catch {
      continue;
    }
    const other = turn === 'w' ? 'b' : 'w';
    const [ownKing] = position.findPiece({ type: 'k', color: turn });
    const [otherKing] = position.findPiece({ type: 'k', color: other });
    if (position.isAttacked(otherKing, turn)) continue;  // the side that just moved is in check
    if (position.attackers(ownKing, other).length > 2) continue;
    // Mates and stalemates aside; dead draws stay, where the search soon
    // reaches its greatest depth and "go infinite" must still wait for "stop".
    if (position.moves().length === 0) continue;
    return position;
  }
}

// A position and the command that sets it: a FEN, sometimes followed by a
// few random moves (they count as half moves for the clock rule).
function randomPosition() {
  const kind = pick(kinds);
  const chess = board(kind);
  const start = chess.fen();
  const moves = [];
  const plies = random(3) === 0 ? between(1, 8) : 0;
  for (let i = 0; i < plies; i++) {
    const legal = chess.moves({ verbose: true });
    if (legal.length === 0) break;
    const m = pick(legal);
    chess.move(m);
    moves.push(m.from + m.to + (m.promotion ?? ''));
  }
  while (moves.length && chess.moves().length === 0) { chess.undo(); moves.pop(); }
  const command = `position fen ${start}` + (moves.length ? ` moves ${moves.join(' ')}` : '');
  return { kind, chess, command, halfMoves: moves.length };
}

// --- The searches.
const stats = {};
for (const name of ['movetime', 'clock', 'stop', 'quit']) stats[name] = { count: 0, failing: 0, worst: -Infinity, what: '' };
let okSearches = 0, failingSearches = 0, earlyInfinite = 0;
// A fault between searches counts as one failing search.
const failOutside = (text) => {
  fail(text);
  failingSearches++;
};

function tally(name, figure, detail, problems) {
  const s = stats[name];
  s.count++;
  if (figure !== null && figure > s.worst) { s.worst = figure; s.what = detail; }
  if (problems.length) {
    s.failing++;
    failingSearches++;
    for (const p of new Set(problems)) fail(`${p}: ${detail}`);
  } else {
    okSearches++;
  }
  if (verbose && !problems.length) console.log(`ok      ${name}: ${detail}`);
}

async function stress() {
  const cwd = fs.mkdtempSync(path.join(os.tmpdir(), 'zelkor-stress-'));
  let e = null;
  const end = performance.now() + seconds * 1000;
  try {
    e = await startEngine(cwd);
    let searches = 0;
    while (performance.now() < end) {
      const { kind, chess, command, halfMoves } = randomPosition();
      if (searches++ % 50 === 0) e.send('ucinewgame');
      e.send(command);
      e.send('isready');
      if (!(await e.until(isWord('readyok'), timeoutMs))) {
        failOutside(`no readyok before the search: ${command}`);
        await e.kill();
        e = await startEngine(cwd);
        continue;
      }
      e.bestmoves = [];
      const roll = random(10);
      const problems = [];
      let name, go, figure = null, detail;
      e.onDiagnostic = (line) => problems.push(`diagnostic line ${JSON.stringify(line)}`);

      // 3 in 10 searches under a move time, 4 under clocks, 2 stopped, 1 quit.
      if (roll < 3 || roll >= 6) {
        // A timed search: a short move time or a small clock.
        let deadline;
        if (roll < 3) {
          const ms = pick([1, 2, 5, 10, 20, 50, 100, 150, between(1, 300)]);
          name = 'movetime';
          go = `go movetime ${ms}`;
        } else {
          const own = pick([20, 100, 160, 300, 500, 1000, 2000, 3000, between(1, 5000)]);
          const opp = between(1, 5000);
          const inc = random(3) === 0 ? between(1, 100) : 0;
          const white = chess.turn() === 'w';
          name = 'clock';
          go = `go wtime ${white ? own : opp} btime ${white ? opp : own}` + (inc ? ` winc ${inc} binc ${inc}` : '');
        }
        deadline = goDeadline(go, chess.turn() === 'w', halfMoves);
        const sent = e.send(go);
        const answer = await e.until(isBestmove, deadline + timeoutMs);
        detail = `${kind} ${command} | ${go} (deadline ${deadline.toFixed(0)} ms)`;
        if (!answer) {
          figure = Infinity;
          problems.push(e.exited ? `engine ended (${JSON.stringify(e.exited)})` : `no bestmove in ${((deadline + timeoutMs) / 1000).toFixed(1)} s`);
        } else {
          figure = answer.at - sent - deadline;
          detail = `overrun ${figure.toFixed(0)} ms, ${detail}`;
          if (figure > overrunLimit) problems.push(`answered ${figure.toFixed(0)} ms after the deadline`);
        }
      } else {
        // "go infinite", then "stop" or "quit" after a random while.
        name = roll < 5 ? 'stop' : 'quit';
        go = 'go infinite';
        const wait = pick([0, 1, 5, 20, between(0, 200), between(0, 1000), between(0, 3000)]);
        const sent = e.send(go);
        const early = await e.until(isBestmove, wait);
        detail = `${kind} ${command} | ${go}, ${name} after ${wait} ms`;
        if (early) {
          earlyInfinite++;
          if (standard) problems.push(`bestmove ${(early.at - sent).toFixed(0)} ms after go infinite, before ${name}`);
        }
        if (name === 'stop' && !early) {
          const stop = e.send('stop');
          // Without --standard-uci a "stop" that reaches the command loop after
          // the search ended by itself draws a warning; how late the answer
          // came is judged below. The standard mode ignores an idle "stop".
          e.onDiagnostic = (line) => {
            if (standard || !line.startsWith('WARNING') || !e.bestmoves.length) problems.push(`diagnostic line ${JSON.stringify(line)}`);
          };
          const answer = e.bestmoves.length ? e.bestmoves[0] : await e.until(isBestmove, timeoutMs);
          if (!answer) {
            figure = Infinity;
            problems.push(e.exited ? `engine ended (${JSON.stringify(e.exited)})` : `no bestmove in ${timeoutMs / 1000} s after stop`);
          } else {
            figure = answer.at - stop;
            detail = `stop answered in ${figure.toFixed(0)} ms, ${detail}`;
            if (figure > stopLimit) problems.push(`stop answered after ${figure.toFixed(0)} ms`);
          }
        } else if (name === 'quit') {
          const quit = e.send('quit');
          const exited = await Promise.race([e.ended, sleep(timeoutMs).then(() => null)]);
          if (!exited) {
            figure = Infinity;
            problems.push(`still running ${timeoutMs / 1000} s after quit`);
          } else {
            figure = exited.at - quit;
            detail = `quit took ${figure.toFixed(0)} ms, ${detail}`;
            if (figure > stopLimit) problems.push(`ended ${figure.toFixed(0)} ms after quit`);
            if (exited.signal) problems.push(`ended by ${exited.signal}`);
          }
        }
      }

      // Exactly one bestmove per search (none or one after a quit), and the
      // engine still answers. Late extra answers show up before "readyok".
      if (e.exited === null && e.bestmoves.length) {
        e.send('isready');
        if (!(await e.until(isWord('readyok'), timeoutMs))) problems.push('no readyok after the search');
      }
      const count = e.bestmoves.length;
      if (count > 1) problems.push(`${count} bestmoves`);
      for (const b of e.bestmoves.slice(0, 1)) {
        const why = illegal(chess, b.line);
        if (why) problems.push(why);
      }
      tally(name, figure, detail, problems);
      e.onDiagnostic = null;

      if (name === 'quit' || e.exited !== null || problems.length) {
        await e.kill();
        e = await startEngine(cwd);
      }
    }
  } catch (err) {
    failOutside(err.message);
  } finally {
    if (e) await e.kill();
    fs.rmSync(cwd, { recursive: true, force: true });
  }
}

await stress();
const limitOf = { movetime: overrunLimit, clock: overrunLimit, stop: stopLimit, quit: stopLimit };
const label = { movetime: 'go movetime, worst overrun', clock: 'go wtime/btime, worst overrun', stop: 'go infinite + stop, slowest', quit: 'go infinite + quit, slowest' };
for (const [name, s] of Object.entries(stats)) {
  const worst = s.worst === Infinity ? 'no answer' : s.worst > -Infinity ? `${s.worst.toFixed(0)} ms` : '-';
  console.log(`stress: ${label[name]} ${worst} (limit ${limitOf[name]} ms) over ${s.count} searches, ${s.failing} failing` +
    (s.what && (s.failing || verbose) ? `\n        worst: ${s.what}` : ''));
}
console.log(`stress: ${path.relative(process.cwd(), engine) || engine}${standard ? ' --standard-uci' : ''}, ` +
  `${seconds} s, seed ${firstSeed}, ${earlyInfinite} go infinite answered before stop or quit`);
console.log(`stress: ${okSearches} ok, ${failingSearches} failing`);
process.exit(failures.length || failingSearches ? 1 : 0);
