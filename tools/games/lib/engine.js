// One UCI engine as a child process: hand-shake, new game, one search at a time,
// and the bookkeeping of crashes, hangs and lines that are not UCI output.
import { spawn } from 'node:child_process';
import { performance } from 'node:perf_hooks';

// First words of the lines an engine may write in UCI.
const UCI_WORDS = new Set(['id', 'option', 'uciok', 'readyok', 'info', 'bestmove',
  'copyprotection', 'registration']);
export const MAX_EXAMPLES = 5;
export const HANDSHAKE_TIMEOUT_MS = 10000;   // default wait for "uciok" and "readyok"

// A crash (the process ended or could not start) or a hang (no answer in time).
export class EngineFault extends Error {
  constructor(kind, detail) {
    super(`${kind}: ${detail}`);
    this.kind = kind;
    this.detail = detail;
  }
}

// Counts kept per engine across every process started for it.
export function newEngineStats() {
  return { illegal: 0, forfeit: 0, crash: 0, hang: 0, diagnostic: 0, examples: [],
    moves: 0, minClockLeftMs: null, maxOverMs: null, ponders: 0, ponderHits: 0, maxNodesOver: null };
}

export class UciEngine {
  // config: { name, argv: [program, ...args], options: [[name, value]], cwd, handshakeMs,
  //           ponder (switch on the engine's Ponder option when it offers one) }
  constructor(config, stats) {
    this.config = config;
    this.stats = stats;
    this.proc = null;
    this.alive = false;
    this.quitting = false;
    this.exitInfo = null;
    this.exitReported = false;
    this.buffer = '';
    this.waiter = null;     // { test(line) -> value | undefined, resolve, reject, timer }
    this.searching = false;
    this.gameNo = 0;        // game the lines belong to, for the examples
    this.log = null;        // optional function(direction, text) for debugging
    this.canPonder = false; // the engine offers a Ponder option and it was switched on
    this.ponderSearch = null;   // the running "go ponder": { answer, started }
  }

  async start() {
    const [program, ...args] = this.config.argv;
    this.quitting = false;
    this.buffer = '';
    this.linesRead = 0;
    this.exitInfo = null;
    this.exitReported = false;   // true once the exit is a recorded fault or was asked for
    const proc = spawn(program, args, { cwd: this.config.cwd, stdio: ['pipe', 'pipe', 'pipe'] });
    this.proc = proc;
    this.alive = true;
    proc.stdin.on('error', () => {});   // a write to a dead engine shows up as its exit
    proc.stdout.setEncoding('latin1');
    proc.stderr.setEncoding('latin1');
    proc.stdout.on('data', (chunk) => this.onData(chunk, performance.now()));
    let errBuffer = '';
    proc.stderr.on('data', (chunk) => {
      errBuffer += chunk;
      const lines = errBuffer.split('\n');
      errBuffer = lines.pop();
      for (const line of lines) this.noteDiagnostic(`stderr: ${line.replace(/\r$/, '')}`);
    });
    proc.on('error', (err) => this.onExit(`cannot run ${program}: ${err.message}`));
    proc.on('close', (code, signal) =>
      this.onExit(signal ? `killed by signal ${signal}` : `exited with status ${code}`));
    this.canPonder = false;
    this.ponderSearch = null;
    this.send('uci');
    let offersPonder = false;
    await this.waitFor((line) => {
      if (/^\s*option\s+name\s+Ponder\s+type\s+check\b/.test(line)) offersPonder = true;
      return firstWord(line) === 'uciok' ? true : undefined;
    }, this.config.handshakeMs ?? HANDSHAKE_TIMEOUT_MS, 'no "uciok" after "uci"');
    for (const [name, value] of this.config.options) this.send(`setoption name ${name} value ${value}`);
    if (this.config.ponder && offersPonder) {
      this.send('setoption name Ponder value true');
      this.canPonder = true;
    }
    await this.isReady();
  }

  async isReady() {
    this.send('isready');
    await this.waitFor((line) => (firstWord(line) === 'readyok' ? true : undefined),
      this.config.handshakeMs ?? HANDSHAKE_TIMEOUT_MS, 'no "readyok" after "isready"');
  }

  async newGame(gameNo) {
    this.gameNo = gameNo;
    this.send('ucinewgame');
    await this.isReady();
  }

  // Sends the position and the go command; resolves with the move text, the
  // ponder move (or null), the nodes of the last info line that gave them (or
  // null) and the wall time from writing "go" to reading "bestmove".
  async go(positionCommand, goCommand, timeoutMs) {
    this.send(positionCommand);
    this.searching = true;
    const started = performance.now();
    this.send(goCommand);
    try {
      const answer = await this.waitFor(bestmoveTest(), timeoutMs, `no "bestmove" within ${Math.round(timeoutMs)} ms`);
      return { ...answer, elapsedMs: answer.at - started };
    } finally {
      this.searching = false;
    }
  }

  // Starts a "go ponder" search on the position with the expected move played;
  // it runs without a limit until ponderHit() or stopPonder(). Its answer
  // waits without a deadline meanwhile; a bestmove before either is a
  // non-UCI line (the answer is then kept for the ponderhit).
  startPonder(positionCommand, goCommand) {
    this.send(positionCommand);
    this.searching = true;
    this.stats.ponders += 1;
    const search = { started: null, answer: null };
    const test = bestmoveTest((line) => {
      if (search.started === null) this.noteDiagnostic(`bestmove before ponderhit or stop: ${line}`);
    });
    search.answer = this.waitFor(test, Infinity, '');
    search.answer.catch(() => {});   // a crash meanwhile is read when the search is taken up
    this.ponderSearch = search;
    this.send(goCommand);
  }

  // The opponent played the expected move: "ponderhit", and the same search
  // goes on under the clock from here. Resolves like go(), with the time from
  // writing "ponderhit" to reading "bestmove".
  async ponderHit(timeoutMs) {
    const search = this.ponderSearch;
    this.ponderSearch = null;
    this.stats.ponderHits += 1;
    search.started = performance.now();
    this.send('ponderhit');
    this.armTimer(timeoutMs, `no "bestmove" within ${Math.round(timeoutMs)} ms of "ponderhit"`);
    try {
      const answer = await search.answer;
      return { ...answer, elapsedMs: Math.max(0, answer.at - search.started) };
    } finally {
      this.searching = false;
    }
  }

  // The opponent played another move, or the game ended: "stop", and the
  // answer of the ponder search is read (and thrown away) before anything else
  // is sent. Rejects with a fault like go() when none comes within timeoutMs.
  async stopPonder(timeoutMs) {
    const search = this.ponderSearch;
    this.ponderSearch = null;
    search.started = performance.now();
    this.send('stop');
    this.armTimer(timeoutMs, `no "bestmove" within ${Math.round(timeoutMs)} ms of "stop" during a ponder search`);
    try {
      await search.answer;
    } finally {
      this.searching = false;
    }
  }

  // Gives the pending wait a deadline from now (a ponder search waits without one).
  armTimer(timeoutMs, what) {
    const waiter = this.waiter;
    if (!waiter) return;
    clearTimeout(waiter.timer);
    waiter.timer = setTimeout(() => {
      if (this.waiter === waiter) this.waiter = null;
      waiter.reject(new EngineFault('hang', what));
    }, Math.max(0, timeoutMs));
  }

  send(text) {
    if (!this.alive) return;
    if (this.log) this.log('>', text);
    this.proc.stdin.write(`${text}\n`);
  }

  waitFor(test, timeoutMs, what) {
    if (!this.alive) {
      this.exitReported = true;
      return Promise.reject(new EngineFault('crash', this.exitInfo ?? 'not running'));
    }
    return new Promise((resolve, reject) => {
      const timer = timeoutMs === Infinity ? null : setTimeout(() => {
        this.waiter = null;
        reject(new EngineFault('hang', what));
      }, Math.max(0, timeoutMs));
      this.waiter = { test, resolve, reject, timer };
    });
  }

  onData(chunk, at) {
    this.buffer += chunk;
    const lines = this.buffer.split('\n');
    this.buffer = lines.pop();
    for (const raw of lines) this.onLine(raw.replace(/\r$/, ''), at);
  }

  onLine(line, at) {
    if (this.log) this.log('<', line);
    const word = firstWord(line);
    // A first line that is not UCI is the program's banner (Debian's engines
    // and zelkor --standard-uci name themselves at start).
    const banner = ++this.linesRead === 1 && word !== '';
    if (word !== '' && !UCI_WORDS.has(word) && !banner) this.noteDiagnostic(line);
    const waiter = this.waiter;
    if (waiter) {
      const value = waiter.test(line, at);
      if (value !== undefined) {
        clearTimeout(waiter.timer);
        this.waiter = null;
        waiter.resolve(value);
        return;
      }
    }
    if (word === 'bestmove' && !this.searching) this.noteDiagnostic(`unrequested: ${line}`);
  }

  noteDiagnostic(line) {
    this.stats.diagnostic += 1;
    if (this.stats.examples.length < MAX_EXAMPLES) {
      this.stats.examples.push({ game: this.gameNo, line: line.length > 200 ? `${line.slice(0, 200)}...` : line });
    }
  }

  onExit(info) {
    if (!this.alive) return;
    this.alive = false;
    this.exitInfo = info;
    if (this.quitting) this.exitReported = true;
    const waiter = this.waiter;
    if (waiter) {
      this.exitReported = true;
      clearTimeout(waiter.timer);
      this.waiter = null;
      waiter.reject(new EngineFault('crash', info));
    }
  }

  // Asks the engine to leave (it may do so with any status) and kills it if it stays.
  async quit(timeoutMs = 2000) {
    if (!this.alive) return;
    this.quitting = true;
    const gone = new Promise((resolve) => this.proc.once('close', resolve));
    this.send('quit');
    this.proc.stdin.end();
    const timer = setTimeout(() => this.kill(), timeoutMs);
    await gone;
    clearTimeout(timer);
  }

  // An exit that was not asked for and not seen by a waiting command: a crash
  // while the engine had nothing to do. Returns its text once, then null.
  takeSilentExit() {
    if (this.alive || this.exitReported || this.exitInfo === null) return null;
    this.exitReported = true;
    return this.exitInfo;
  }

  kill() {
    if (this.proc && this.alive) {
      this.quitting = true;
      this.proc.kill('SIGKILL');
    }
  }

  // Kills the process and waits until it is gone.
  async stop() {
    if (!this.alive) return;
    const gone = new Promise((resolve) => this.proc.once('close', resolve));
    this.kill();
    await gone;
  }
}

// The test of a waiter for "bestmove": its move and ponder move, with the
// nodes of the last info line before it that named them. onBestmove(line) is
// called with the line first.
function bestmoveTest(onBestmove = () => {}) {
  let nodes = null;
  return (line, at) => {
    const words = line.trim().split(/\s+/);
    if (words[0] === 'info' && words[1] !== 'string') {
      const i = words.indexOf('nodes');
      if (i > 0 && /^\d+$/.test(words[i + 1] ?? '')) nodes = Number(words[i + 1]);
      return undefined;
    }
    if (words[0] !== 'bestmove') return undefined;
    onBestmove(line);
    return { move: words[1] ?? '', ponder: words[2] === 'ponder' ? words[3] ?? null : null, nodes, at };
  };
}

function firstWord(line) {
  const trimmed = line.trim();
  if (trimmed === '') return '';
  return trimmed.split(/\s+/, 1)[0];
}
