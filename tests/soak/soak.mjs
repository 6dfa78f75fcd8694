// Soak test: one engine process answers many "position" + "go depth N" pairs
// over positions reached by random legal moves, then one "go infinite" that
// is stopped; every bestmove is refereed by chess.js, every line is screened
// for diagnostics, and the resident size must not grow.
//
//   node soak.mjs ENGINE [--pairs N] [--depth D] [--infinite SECONDS]
//                        [--seed N] [--rss-slack KB] [--timeout SECONDS]
//   node soak.mjs ENGINE --hash MB      (the table of MB answers a search)
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '../..');
const { Chess } = createRequire(path.join(root, 'tools/games/package.json'))('chess.js');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const engine = path.resolve(args[0] ?? 'build/zelkor');
const pairs = option('--pairs', 2000);
const depth = option('--depth', 4);
const infiniteSeconds = option('--infinite', 60);
const rssSlackKb = option('--rss-slack', 1024);
// A hang bound, no speed check: a search of depth 4 takes milliseconds.
const timeoutSeconds = option('--timeout', 120);
const hashMb = option('--hash', 0);
let seed = option('--seed', 20240601) >>> 0;

// A small deterministic generator, so a failing run can be repeated.
const random = (n) => {
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed % n;
};

const DIAGNOSTIC = /ERROR|white test_|WARNING/;
const failures = [];
const fail = (text) => {
  failures.push(text);
  if (failures.length <= 20) console.log(`FAILED  ${text}`);
};

// The engine as a line stream with a promise for the next matching line.
class Engine {
  constructor(command, cwd) {
    this.process = spawn(command, [], { cwd, stdio: ['pipe', 'pipe', 'inherit'] });
    this.lines = [];
    this.waiters = [];
    this.buffer = '';
    this.exited = null;
    this.process.stdout.setEncoding('latin1');
    this.process.stdout.on('data', (chunk) => {
      this.buffer += chunk;
      let at;
      while ((at = this.buffer.indexOf('\n')) >= 0) {
        const line = this.buffer.slice(0, at);
        this.buffer = this.buffer.slice(at + 1);
        this.take(line);
      }
    });
    this.process.on('exit', (code, signal) => {
      this.exited = signal ?? code;
      for (const w of this.waiters.splice(0)) w.reject(new Error(`engine ended (${this.exited})`));
    });
  }

  take(line) {
    const depth = / depth (\d+) /.exec(line);
    if (depth && line.startsWith('info ') && !line.startsWith('info currmove')) this.depth = Number(depth[1]);
    if (DIAGNOSTIC.test(line)) fail(`diagnostic line: ${JSON.stringify(line)} (after ${this.last})`);
    const w = this.waiters[0];
    if (w && w.test(line)) {
      this.waiters.shift();
      clearTimeout(w.timer);
      w.resolve(line);
    }
  }

  send(text) {
    this.last = text;
    this.process.stdin.write(text + '\n');
  }

  // The next line that test accepts; lines before it are screened and dropped.
  until(test, seconds = timeoutSeconds) {
    if (this.exited !== null) return Promise.reject(new Error(`engine ended (${this.exited})`));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no answer in ${seconds} s to: ${this.last}`)), seconds * 1000);
      this.waiters.push({ test, resolve, reject, timer });
    });
  }

  rssKb() {
    const status = fs.readFileSync(`/proc/${this.process.pid}/status`, 'utf8');
    return Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
  }

  async close() {
    this.process.stdin.end();
    if (this.exited === null) await new Promise((r) => this.process.on('exit', r));
    return this.exited;
  }
}

const isBestmove = (line) => line.startsWith('bestmove ');

// The played move must be a legal move in chess.js's eyes, written as it is
// (promotion letter included), or "0000" exactly when there is none.
function referee(chess, line, what) {
  const move = line.slice('bestmove '.length).trim().split(' ')[0];
  if (move === '0000') {
    if (chess.moves().length) fail(`bestmove 0000 with legal moves: ${what}`);
    return;
  }
  let played = null;
  try {
    played = chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
  } catch {
    played = null;
  }
  if (played) chess.undo();
  if (!played || played.from + played.to + (played.promotion ?? '') !== move)
    fail(`illegal bestmove ${move}: ${what} (legal: ${chess.moves().join(' ')})`);
}

// Starting points: the start position and the perft suite's positions.
function suitePositions() {
  const epd = fs.readFileSync(path.join(root, 'tests/perft/public.epd'), 'utf8');
  return epd.split('\n').filter((l) => l.trim()).map((l) => l.split(';')[0].trim()).map((f) =>
    f.split(' ').length === 4 ? `${f} 0 1` : f);
}

// One position: random legal moves from a starting point, sent either as a
// FEN or as the starting point with the move list.
function randomPosition(starts) {
  const fromStart = random(2) === 0;
  const start = fromStart ? null : starts[random(starts.length)];
  const chess = start ? new Chess(start) : new Chess();
  const plies = random(fromStart ? 120 : 40);
  const moves = [];
  for (let i = 0; i < plies; i++) {
    const legal = chess.moves();  // without the costly verbose form
    if (!legal.length) break;
    const m = chess.move(legal[random(legal.length)]);
    moves.push(m.from + m.to + (m.promotion ?? ''));
  }
  const base = start ? `position fen ${start}` : 'position startpos';
  const command = random(2) === 0 || moves.length === 0
    ? (moves.length ? `${base} moves ${moves.join(' ')}` : base)
    : `position fen ${chess.fen()}`;
  return { command, chess };
}

async function handshake(e) {
  e.send('uci');
  await e.until((l) => l.startsWith('uciok'));
}

async function soak() {
  const cwd = fs.mkdtempSync(path.join(os.tmpdir(), 'zelkor-soak-'));
  const e = new Engine(engine, cwd);
  const started = Date.now();
  let firstRss = 0, searchMs = 0, maxMs = 0, nullMoves = 0;
  try {
    await handshake(e);
    e.send('isready');
    await e.until((l) => l.startsWith('readyok'));
    const starts = suitePositions();
    for (let i = 0; i < pairs; i++) {
      const { command, chess } = randomPosition(starts);
      if (i % 500 === 0) e.send('ucinewgame');
      e.send(command);
      const t = Date.now();
      e.send(`go depth ${depth}`);
      const line = await e.until(isBestmove);
      const ms = Date.now() - t;
      searchMs += ms;
      maxMs = Math.max(maxMs, ms);
      if (line.includes('0000')) nullMoves++;
      referee(chess, line, command);
      if (i === 0) firstRss = e.rssKb();
    }
    const pairsMs = Date.now() - started;
    const afterPairsRss = e.rssKb();

    // The longest line of play: a middle-game position searched until "stop".
    const chess = new Chess('r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8');
    e.send(`position fen ${chess.fen()}`);
    e.send('go infinite');
    const stopped = e.until(isBestmove, infiniteSeconds + timeoutSeconds);
    let early = false;
    stopped.then(() => { early = true; }, () => {});
    await new Promise((r) => setTimeout(r, infiniteSeconds * 1000));
    if (early) fail('go infinite ended before "stop"');
    e.send('stop');
    referee(chess, await stopped, 'go infinite + stop');
    const infiniteDepth = e.depth;
    e.send('isready');
    await e.until((l) => l.startsWith('readyok'));
    const endRss = e.rssKb();
    const status = await e.close();
    if (status !== 0) fail(`exit status ${status} at the end of input`);
    if (endRss - firstRss > rssSlackKb)
      fail(`VmRSS grew from ${firstRss} kB after the first search to ${endRss} kB at the end`);
    console.log(`soak: ${pairs} position + go depth ${depth} pairs in ${(pairsMs / 1000).toFixed(1)} s ` +
      `(mean ${(searchMs / pairs).toFixed(1)} ms, longest ${maxMs} ms, ${nullMoves} without a legal move), ` +
      `go infinite stopped after ${infiniteSeconds} s at depth ${infiniteDepth}`);
    console.log(`soak: VmRSS ${firstRss} kB after the first search, ${afterPairsRss} kB after the pairs, ` +
      `${endRss} kB at the end (growth ${endRss - firstRss} kB, allowed ${rssSlackKb} kB)`);
  } catch (err) {
    fail(err.message);
    e.process.kill('SIGKILL');
  } finally {
    fs.rmSync(cwd, { recursive: true, force: true });
  }
}

// "setoption name Hash value MB": the table is allocated and touched (it is
// cleared), and the engine still answers a search afterwards.
async function hashCheck() {
  const cwd = fs.mkdtempSync(path.join(os.tmpdir(), 'zelkor-hash-'));
  const e = new Engine(engine, cwd);
  try {
    await handshake(e);
    const before = e.rssKb();
    e.send(`setoption name Hash value ${hashMb}`);
    e.send('isready');
    await e.until((l) => l.startsWith('readyok'));
    const rss = e.rssKb();
    const chess = new Chess();
    e.send('position startpos moves e2e4 e7e5');
    chess.move('e4');
    chess.move('e5');
    e.send('go depth 6');
    referee(chess, await e.until(isBestmove), 'go depth 6 after the resize');
    const status = await e.close();
    if (status !== 0) fail(`exit status ${status} at the end of input`);
    // The largest power of two of 24-byte records that fits.
    let records = 1;
    while (records * 2 * 24 <= hashMb * 1048576) records *= 2;
    const tableKb = (records * 24) / 1024;
    if (rss - before < tableKb * 0.95) fail(`VmRSS ${before} -> ${rss} kB: the ${tableKb} kB table is not resident`);
    console.log(`hash: ${hashMb} MB option, VmRSS ${before} kB -> ${rss} kB (table of ${records} records, ` +
      `${tableKb} kB), search answered`);
  } catch (err) {
    fail(err.message);
    e.process.kill('SIGKILL');
  } finally {
    fs.rmSync(cwd, { recursive: true, force: true });
  }
}

await (hashMb ? hashCheck() : soak());
console.log(`${path.relative(process.cwd(), engine) || engine}: ${failures.length ? 'FAILED' : 'ok'}` +
  (failures.length ? ` (${failures.length} failures)` : ''));
process.exit(failures.length ? 1 : 0);
