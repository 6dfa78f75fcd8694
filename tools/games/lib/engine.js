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
    moves: 0, minClockLeftMs: null, maxOverMs: null };
}

export class UciEngine {
  // config: { name, argv: [program, ...args], options: [[name, value]], cwd, handshakeMs }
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
    this.send('uci');
    await this.waitFor((line) => (firstWord(line) === 'uciok' ? true : undefined),
      this.config.handshakeMs ?? HANDSHAKE_TIMEOUT_MS, 'no "uciok" after "uci"');
    for (const [name, value] of this.config.options) this.send(`setoption name ${name} value ${value}`);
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

  // Sends the position and the go command; resolves with the move text and the
  // wall time from writing "go" to reading "bestmove".
  async go(positionCommand, goCommand, timeoutMs) {
    this.send(positionCommand);
    this.searching = true;
    const started = performance.now();
    this.send(goCommand);
    try {
      const { move, at } = await this.waitFor((line, at) => {
        if (firstWord(line) !== 'bestmove') return undefined;
        return { move: line.trim().split(/\s+/)[1] ?? '', at };
      }, timeoutMs, `no "bestmove" within ${Math.round(timeoutMs)} ms`);
      return { move, elapsedMs: at - started };
    } finally {
      this.searching = false;
    }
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
      const timer = setTimeout(() => {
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

function firstWord(line) {
  const trimmed = line.trim();
  if (trimmed === '') return '';
  return trimmed.split(/\s+/, 1)[0];
}
