// Replays the GUI command sequences of tests/protocol/gui/*.in against the
// engine, paced the way a GUI paces them, and checks what the GUIs rely on.
//
//   node gui_sessions.mjs ENGINE [NAME...]
//
// Each sequence runs twice, in the default mode and with --standard-uci, in
// a fresh scratch directory. Pacing: after "uci" the next line waits for
// "uciok", after "isready" for "readyok"; a search with a limit is waited
// for to its bestmove (so a "stop" after it comes when nothing runs, as at
// the end of a game), except a "go movetime" that the GUI's next line stops,
// which gets that line STOP_AFTER_MS later; "go infinite" (and, in the
// standard mode, a "go" without limits) runs ANALYSIS_MS before the next
// line; "quit" goes
// out with every line after it at once, as the GUIs write them. A stop
// with a search running waits for its bestmove; other lines wait QUIET_MS,
// so that an answer is tied to the line that caused it.
//
// Checks:
//   - the process lives to the end: status 0 at the end of input, 1 after
//     "quit" (0 in the standard mode), no line left unsent;
//   - no diagnostic text (ERROR, WARNING, Hash::, terminated, white test_)
//     on either stream. The default mode may answer a line it does not know
//     (a stray "stop", scid's "exit") with "WARNING ! Unknown command" and
//     a "quit" during a search with its "I am terminated." line, as it
//     always has; the standard mode writes only the latter (as info string)
//     and ignores a "stop" with no search running;
//   - exactly "uciok" after each "uci" and exactly "readyok" once for each
//     "isready";
//   - one bestmove per "go" (none needed when "quit" ends the search), a
//     legal move of the position last sent; in the standard mode the
//     bestmove of an unlimited search comes only after "stop" or "quit";
//   - the moves of every pv and currmove legal in that position;
//   - the standard mode: the name line first, no empty line, no trailing or
//     doubled blank, no CR, and "time" and "nodes" on every line with a score.
//
// Prints one line per session and mode and closes with
// "gui sessions of ENGINE: N ok, M failing"; exit status 1 on any failure.
// GUI_SESSIONS_LOG=DIR keeps every transcript there.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const { Chess } = createRequire(path.join(root, 'tools/games/package.json'))('chess.js');

const NAME_LINE = 'Zelkor_j4_2_Beta_16_1_2011_JA by Pelloran Tamisk';
const ANALYSIS_MS = 400;
// A "go movetime" is stopped this long after it went out only when its move
// time is at least twice as long: the other half is the scheduling tolerance
// that keeps the "stop" inside the search on a busy machine.
const STOP_AFTER_MS = 150;
const QUIET_MS = 30;         // pacing only: no check depends on an answer coming within it
// The waits below fail a session. The engine's own bound is a second at most
// (a waiting line is read within 1010 ms of the wall clock); the rest is the
// scheduling tolerance of four sessions at once on a busy machine.
const ANSWER_MS = 3000;     // uciok, readyok, the bestmove after stop
const SEARCH_MS = 10000;    // a search with a limit
const SESSION_MS = 20000;   // the whole session, then the engine is killed
const CONCURRENCY = Math.max(1, Math.min(4, os.cpus().length - 1));
const DIAGNOSTIC = /ERROR|WARNING|Hash::|terminated|white test_/;
// What the default mode reads as a command: anything else draws its warning.
const DEFAULT_MODE_COMMANDS = ['ucinewgame', 'uci', 'setoption', 'isready', 'position', 'go', 'quit'];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function unlimitedGo(line, standard) {
  if (line.includes('infinite')) return true;
  return standard && !/\b(depth|movetime|wtime|btime)\b/.test(line);
}

// One run of the engine on a sequence: the transcript, in order, with each
// engine line tied to the index of the last GUI line written before it.
async function replay(engine, args, lines) {
  const cwd = fs.mkdtempSync(path.join(os.tmpdir(), 'gui-session-'));
  const events = [];
  const proc = spawn(engine, args, { cwd, stdio: ['pipe', 'pipe', 'pipe'] });
  proc.stdin.on('error', () => {});
  let sent = -1;
  let exit = null;
  let waiter = null;
  const exited = new Promise((resolve) => proc.on('close', (code, signal) => {
    exit = { code, signal };
    if (waiter) waiter.resolve(false);
    resolve();
  }));
  const onLines = (stream, from) => {
    let buffer = '';
    stream.setEncoding('latin1');
    stream.on('data', (chunk) => {
      buffer += chunk;
      const parts = buffer.split('\n');
      buffer = parts.pop();
      for (const text of parts) {
        events.push({ from, text, after: sent });
        if (waiter && from === 'out' && waiter.test(text)) waiter.resolve(true);
      }
    });
    stream.on('end', () => { if (buffer) events.push({ from, text: buffer, after: sent, unterminated: true }); });
  };
  onLines(proc.stdout, 'out');
  onLines(proc.stderr, 'err');
  // Resolves true when a line passing test arrives, false on timeout or exit.
  const waitFor = (test, ms) => {
    if (exit) return Promise.resolve(false);
    return new Promise((resolve) => {
      const timer = setTimeout(() => { waiter = null; resolve(false); }, ms);
      waiter = { test, resolve: (v) => { clearTimeout(timer); waiter = null; resolve(v); } };
    });
  };
  const write = (i) => {
    sent = i;
    events.push({ from: 'in', text: lines[i], index: i });
    proc.stdin.write(lines[i] + '\n');
  };
  const killer = setTimeout(() => proc.kill('SIGKILL'), SESSION_MS);
  const standard = args.includes('--standard-uci');
  const timeouts = [];
  let searching = false;
  for (let i = 0; i < lines.length && !exit; ++i) {
    const line = lines[i];
    const word = line.split(' ')[0];
    if (word === 'quit') {
      for (let j = i; j < lines.length; ++j) write(j);
      break;
    }
    const bestmove = (text) => text.startsWith('bestmove');
    if (word === 'uci') {
      const p = waitFor((text) => text === 'uciok', ANSWER_MS);
      write(i);
      if (!await p) timeouts.push(`no "uciok" after line ${i + 1} "uci"`);
    } else if (word === 'isready' && !searching) {
      const p = waitFor((text) => text === 'readyok', ANSWER_MS);
      write(i);
      if (!await p) timeouts.push(`no "readyok" after line ${i + 1} "isready"`);
    } else if (word === 'go') {
      const next = lines[i + 1] ?? '';
      const movetime = Number(/\bmovetime (\d+)/.exec(line)?.[1] ?? 0);
      const interrupted = (next === 'stop' || next === 'quit') && movetime >= 2 * STOP_AFTER_MS;
      if (unlimitedGo(line, standard) || interrupted) {
        write(i);
        searching = true;
        await sleep(interrupted ? STOP_AFTER_MS : ANALYSIS_MS);
        if (events.some((e) => e.after === i && bestmove(e.text))) searching = false;
      } else {
        const p = waitFor(bestmove, SEARCH_MS);
        write(i);
        if (!await p) timeouts.push(`no bestmove within ${SEARCH_MS} ms of line ${i + 1} "${line}"`);
      }
    } else if (word === 'stop' && searching) {
      const p = waitFor(bestmove, ANSWER_MS);
      write(i);
      if (!await p) timeouts.push(`no bestmove within ${ANSWER_MS} ms of line ${i + 1} "stop"`);
      searching = false;
    } else {
      write(i);
      await sleep(QUIET_MS);
    }
  }
  if (!exit) proc.stdin.end();
  await exited;
  clearTimeout(killer);
  await sleep(0);
  fs.rmSync(cwd, { recursive: true, force: true });
  return { events, exit, timeouts, sent };
}

// The position of a "position" line, or a reason it is not one.
function positionOf(line) {
  const words = line.trim().split(/\s+/);
  const at = words.indexOf('moves');
  const head = at < 0 ? words : words.slice(0, at);
  const game = head[1] === 'fen' ? new Chess(head.slice(2).join(' ')) : new Chess();
  for (const move of at < 0 ? [] : words.slice(at + 1)) playMove(game, move);
  return game;
}

// Plays a coordinate move; throws when it is not legal.
function playMove(game, text) {
  const m = /^([a-h][1-8])([a-h][1-8])([qrbn]?)$/.exec(text);
  if (!m) throw new Error(`"${text}" is no move`);
  game.move({ from: m[1], to: m[2], promotion: m[3] || undefined });
}

function legalIn(game, text) {
  if (text === '0000') return game.moves().length === 0;
  try {
    playMove(new Chess(game.fen()), text);
    return true;
  } catch {
    return false;
  }
}

function pvProblem(game, moves) {
  const g = new Chess(game.fen());
  for (const [n, move] of moves.entries()) {
    try {
      playMove(g, move);
    } catch {
      return `move ${n + 1} "${move}" illegal`;
    }
  }
  return null;
}

function check(lines, run, standard) {
  const problems = [...run.timeouts];
  const { events, exit } = run;
  const out = events.filter((e) => e.from === 'out');
  const quitAt = lines.indexOf('quit');
  const lastNeeded = quitAt >= 0 ? quitAt : lines.length - 1;
  const inputLine = (e) => (e.after >= 0 ? `line ${e.after + 1} "${lines[e.after]}"` : 'the start');

  // The process's life.
  // "quit" ends the default mode with status 1, the standard mode with 0.
  const expected = quitAt >= 0 && !standard ? 1 : 0;
  if (exit.signal) problems.push(`killed by ${exit.signal} (hung)`);
  else if (run.sent < lastNeeded) problems.push(`ended with status ${exit.code} after ${inputLine({ after: run.sent })}, lines left unsent`);
  else if (exit.code !== expected) problems.push(`exit status ${exit.code}, expected ${expected}`);

  // Diagnostics.
  const searchingAt = new Set();   // input indexes written while a search ran
  let open = false;
  for (const e of events) {
    if (e.from === 'in' && e.text.startsWith('go')) open = true;
    else if (e.from === 'in' && open) searchingAt.add(e.index);
    if (e.from === 'out' && e.text.startsWith('bestmove')) open = false;
  }
  // The default mode's answers are counted against the lines that draw them
  // (an answer may be read just after the next line went out).
  const written = events.filter((e) => e.from === 'in' && (quitAt < 0 || e.index <= quitAt));
  const quitsInSearch = written.filter((e) => e.text === 'quit' && searchingAt.has(e.index)).length;
  const allowed = standard ? { warning: 0, quit: quitsInSearch } : {
    warning: written.filter((e) => !searchingAt.has(e.index) && !DEFAULT_MODE_COMMANDS.some((w) => e.text.startsWith(w))).length,
    quit: quitsInSearch,
  };
  for (const e of events.filter((x) => x.from !== 'in' && DIAGNOSTIC.test(x.text))) {
    const kind = e.from !== 'out' ? null
      : e.text === 'WARNING ! Unknown command' ? 'warning'
        : e.text.replace(/^info string /, '') === 'Zelkor: quit command. I am terminated.' ? 'quit' : null;
    if (kind && allowed[kind] > 0) --allowed[kind];
    else problems.push(`diagnostic ${e.from === 'err' ? 'on stderr ' : ''}"${e.text}" after ${inputLine(e)}`);
  }
  for (const e of events.filter((x) => x.from === 'err' && !DIAGNOSTIC.test(x.text)))
    problems.push(`stderr: "${e.text}"`);

  // Hand-shake answers.
  for (const e of out.filter((x) => /^(uciok|readyok)/.test(x.text) && x.text !== 'uciok' && x.text !== 'readyok'))
    problems.push(`"${e.text}" is not exactly "${e.text.trim()}"`);
  const read = events.filter((e) => e.from === 'in' && (quitAt < 0 || e.index < quitAt));
  const isready = read.filter((e) => e.text === 'isready').length;
  const readyok = out.filter((e) => e.text === 'readyok').length;
  if (readyok !== isready) problems.push(`${readyok} "readyok" for ${isready} "isready"`);
  const uci = read.filter((e) => e.text === 'uci').length;
  const uciok = out.filter((e) => e.text === 'uciok').length;
  if (uciok !== uci) problems.push(`${uciok} "uciok" for ${uci} "uci"`);

  // Searches: one bestmove each, legal; legal pv and currmove lines.
  let game = new Chess();
  let positionError = null;
  let search = null;   // { index, line, bestmoves }
  const searches = [];
  const endSearch = () => { if (search) searches.push(search); search = null; };
  for (const e of events) {
    if (e.from === 'in') {
      if (e.text.startsWith('position')) {
        try {
          game = positionOf(e.text);
          positionError = null;
        } catch (err) {
          positionError = `${inputLine({ after: e.index })}: ${err.message}`;
        }
      } else if (e.text.startsWith('go')) {
        endSearch();
        search = { index: e.index, line: e.text, game, bestmoves: [], released: null };
        if (positionError) problems.push(`position of ${inputLine({ after: e.index })} unreadable: ${positionError}`);
      } else if (search && (e.text === 'stop' || e.text === 'quit') && search.released === null) {
        search.released = e.index;
      }
      continue;
    }
    if (e.from !== 'out') continue;
    const words = e.text.trim().split(/\s+/);
    if (words[0] === 'bestmove') {
      if (!search) {
        problems.push(`"${e.text}" after ${inputLine(e)} with no search asked for`);
        continue;
      }
      search.bestmoves.push(e);
      if (!positionError && !legalIn(search.game, words[1] ?? ''))
        problems.push(`"${e.text}" is not legal after ${search.game.fen()} (line ${search.index + 1})`);
      if (standard && unlimitedGo(search.line, true) && (search.released === null || e.after < search.released))
        problems.push(`"${e.text}" before "stop" for line ${search.index + 1} "${search.line}"`);
    } else if (words[0] === 'info' && search && !positionError && search.bestmoves.length === 0) {
      const pv = words.indexOf('pv');
      const p = pv >= 0 ? pvProblem(search.game, words.slice(pv + 1)) : null;
      if (p) problems.push(`pv of "${e.text}": ${p}`);
      const cm = words.indexOf('currmove');
      if (cm >= 0 && !legalIn(search.game, words[cm + 1] ?? '')) problems.push(`currmove of "${e.text}" illegal`);
    }
  }
  endSearch();
  for (const s of searches) {
    const endedByQuit = s.released !== null && lines[s.released] === 'quit';
    if (s.bestmoves.length > 1 || (s.bestmoves.length === 0 && !endedByQuit))
      problems.push(`${s.bestmoves.length} bestmoves for line ${s.index + 1} "${s.line}"`);
  }

  // The standard mode's form.
  if (standard) {
    if (out.length === 0 || out[0].text !== NAME_LINE) problems.push(`first line "${out[0]?.text ?? ''}", not the name line`);
    for (const e of out) {
      const t = e.text;
      if (t === '') problems.push(`empty line after ${inputLine(e)}`);
      else if (/\r/.test(t)) problems.push(`CR in "${t}"`);
      else if (/ $/.test(t)) problems.push(`trailing blank in "${t}"`);
      else if (/ {2}/.test(t)) problems.push(`doubled blank in "${t}"`);
      const words = t.split(' ');
      if (words[0] === 'info' && words.includes('score') && !(words.includes('time') && words.includes('nodes')))
        problems.push(`score without time and nodes: "${t}"`);
    }
  }
  return { problems: [...new Set(problems)], searches: searches.length };
}

async function runSession(engine, name, lines, mode) {
  const standard = mode === 'standard';
  const start = Date.now();
  const run = await replay(engine, standard ? ['--standard-uci'] : [], lines);
  const ms = Date.now() - start;
  const { problems, searches } = check(lines, run, standard);
  if (process.env.GUI_SESSIONS_LOG) {
    const dir = process.env.GUI_SESSIONS_LOG;
    fs.mkdirSync(dir, { recursive: true });
    const text = run.events.map((e) => `${e.from === 'in' ? 'gui>' : e.from === 'out' ? 'eng<' : 'err<'} ${e.text}`).join('\n');
    fs.writeFileSync(path.join(dir, `${name}.${mode}.log`), text + '\n');
  }
  return { name, mode, problems, searches, ms, events: run.events };
}

async function main() {
  const [engineArg, ...names] = process.argv.slice(2);
  if (!engineArg) {
    console.error('usage: node gui_sessions.mjs ENGINE [NAME...]');
    process.exit(2);
  }
  const engine = path.resolve(engineArg);
  const dir = path.join(here, 'gui');
  const files = fs.readdirSync(dir).filter((f) => f.endsWith('.in')).sort()
    .filter((f) => names.length === 0 || names.includes(f.slice(0, -3)));
  if (files.length === 0) {
    console.error('no sequences chosen');
    process.exit(2);
  }
  const jobs = [];
  for (const f of files) {
    const lines = fs.readFileSync(path.join(dir, f), 'latin1').replace(/\n$/, '').split('\n');
    for (const mode of ['default', 'standard']) jobs.push({ name: f.slice(0, -3), lines, mode });
  }
  const results = new Array(jobs.length);
  let next = 0;
  const worker = async () => {
    while (next < jobs.length) {
      const k = next++;
      const j = jobs[k];
      results[k] = await runSession(engine, j.name, j.lines, j.mode);
    }
  };
  await Promise.all(Array.from({ length: CONCURRENCY }, worker));
  let ok = 0;
  let failing = 0;
  for (const r of results) {
    const label = `${r.name} [${r.mode}]`;
    if (r.problems.length === 0) {
      ++ok;
      console.log(`ok      ${label} (${r.searches} searches, ${r.ms} ms)`);
    } else {
      ++failing;
      console.log(`FAILED  ${label}: ${r.problems[0]}`);
      for (const p of r.problems.slice(1, 6)) console.log(`        ${p}`);
      if (r.problems.length > 6) console.log(`        ... ${r.problems.length - 6} more`);
    }
  }
  console.log(`gui sessions of ${engineArg}: ${ok} ok, ${failing} failing`);
  process.exit(failing === 0 ? 0 : 1);
}

main();
