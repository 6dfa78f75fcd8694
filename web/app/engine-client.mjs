// A UCI conversation with one engine: the hand-shake, options, and one search
// at a time. A search started while another runs waits for that one's
// "bestmove", so a stale "bestmove" is never taken for the new search's.
import { parseBestmove, parseInfo, parseOption } from './uci.mjs';

export class UciClient {
  // engine: { send(line), onLine(callback), terminate() }
  constructor(engine, { now = () => performance.now() } = {}) {
    this.engine = engine;
    this.now = now;
    this.name = '';
    this.options = new Map();
    this.optionValues = new Map();
    this.waiters = [];
    this.search = null;
    this.queue = [];             // searches waiting for the running one's "bestmove"
    this.log = [];              // { dir: 'in' | 'out', line, t }
    this.logLimit = 20000;
    engine.onLine((line) => this.receive(line));
  }

  send(line) {
    this.record('out', line);
    this.engine.send(line);
  }

  record(dir, line) {
    const entry = { dir, line, t: this.now() };
    this.log.push(entry);
    if (this.log.length > this.logLimit) this.log.splice(0, this.log.length - this.logLimit);
    return entry;
  }

  receive(line) {
    const { t } = this.record('in', line);
    const word = line.trim().split(/\s+/, 1)[0];
    if (word === 'info' && this.search) {
      const info = parseInfo(line);
      if (info) this.search.onInfo(info);
    } else if (word === 'bestmove' && this.search) {
      const search = this.search;
      this.search = null;
      const at = t;
      search.resolve({ ...parseBestmove(line), at, goAt: search.goAt,
        stopLatencyMs: search.stopAt === undefined ? undefined : at - search.stopAt });
      this.runQueue();
    } else if (word === 'option') {
      const option = parseOption(line);
      if (option) this.options.set(option.name, option);
    } else if (word === 'id' && /^id\s+name\s/.test(line)) {
      this.name = line.replace(/^id\s+name\s+/, '').trim();
    }
    const index = this.waiters.findIndex((w) => w.word === word);
    if (index >= 0) this.waiters.splice(index, 1)[0].resolve(line);
  }

  waitFor(word, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const waiter = { word };
      const timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        reject(new Error(`no "${word}" from the engine in ${timeoutMs / 1000} s`));
      }, timeoutMs);
      waiter.resolve = (line) => {
        clearTimeout(timer);
        resolve(line);
      };
      this.waiters.push(waiter);
    });
  }

  async start() {
    this.send('uci');
    await this.waitFor('uciok');
    await this.ready();
  }

  async ready() {
    this.send('isready');
    await this.waitFor('readyok');
  }

  hasOption(name) {
    return this.options.has(name);
  }

  // Sends "setoption" only when the value differs from the last one sent.
  setOption(name, value) {
    if (!this.options.has(name) || this.optionValues.get(name) === String(value)) return;
    this.optionValues.set(name, String(value));
    this.send(`setoption name ${name} value ${value}`);
  }

  // "ucinewgame" and "isready" once no search runs; searches asked for
  // meanwhile follow it. Resolves on "readyok".
  newGame() {
    const ready = this.waitFor('readyok');
    this.whenIdle(() => {
      this.send('ucinewgame');
      this.send('isready');
    });
    return ready;
  }

  whenIdle(step) {
    if (this.search || this.queue.length) this.queue.push(step);
    else step();
  }

  // After a "bestmove": the waiting steps, up to the next search.
  runQueue() {
    while (!this.search && this.queue.length) this.queue.shift()();
  }

  get searching() {
    return this.search !== null;
  }

  // Starts a search, at once when the engine is idle, else after the queued
  // ones: position from `fen` (or the start position) with `moves`, the "go"
  // words (or a function giving them when the search begins), options to set
  // before it. Resolves with { move, ponder, at, goAt,
  // stopLatencyMs }, `at` and `goAt` being when "bestmove" came and "go" went.
  go({ fen, moves = [], words = 'infinite', options = {}, onInfo = () => {} }) {
    return new Promise((resolve) => {
      const begin = () => {
        for (const [name, value] of Object.entries(options)) this.setOption(name, value);
        this.search = { onInfo, resolve, goAt: 0, stopAt: undefined };
        const position = fen ? `position fen ${fen}` : 'position startpos';
        this.send(moves.length ? `${position} moves ${moves.join(' ')}` : position);
        this.search.goAt = this.now();
        this.send(`go ${typeof words === 'function' ? words() : words}`);
      };
      this.whenIdle(begin);
    });
  }

  // Asks the running search to stop (once); its "go" promise then resolves.
  stop() {
    if (!this.search || this.search.stopAt !== undefined) return false;
    this.search.stopAt = this.now();
    this.send('stop');
    return true;
  }

  terminate() {
    this.engine.terminate();
  }
}
