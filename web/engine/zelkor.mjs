// zelkor for web pages: the WebAssembly engine in a Web Worker, speaking UCI
// in the standard mode. Any page can import this module as it is, with no
// build step (see README.md):
//
//   import { createEngine } from './engine/zelkor.mjs';
//   const engine = await createEngine();
//   engine.onLine((line) => console.log(line));
//   engine.send('uci');
//   engine.send('go infinite');
//   engine.send('stop');
//   engine.terminate();
//
// The page writes its lines into a SharedArrayBuffer that the engine reads
// as its standard input, so that "stop" reaches a running search; a page can
// have a SharedArrayBuffer only when it is cross-origin isolated (served with
// Cross-Origin-Opener-Policy: same-origin and
// Cross-Origin-Embedder-Policy: require-corp).
import { InputRingWriter, createInputRing } from './input_ring.mjs';

const encoder = new TextEncoder();

// Starts an engine. options.url: the folder holding zelkor-worker.js,
// zelkor.js and zelkor.wasm (the folder of this module by default);
// options.inputBytes: the size of the input ring (a power of two). Resolves
// once the module is loaded; rejects when it cannot be.
export async function createEngine({ url = new URL('./', import.meta.url), inputBytes = 1 << 16 } = {}) {
  if (typeof SharedArrayBuffer !== 'function' || globalThis.crossOriginIsolated === false) {
    throw new Error('zelkor needs a cross-origin isolated page (COOP same-origin, COEP require-corp)');
  }
  const folder = new URL(url, globalThis.location?.href);
  if (!folder.pathname.endsWith('/')) folder.pathname += '/';
  const ring = createInputRing(inputBytes);
  const worker = new Worker(new URL('zelkor-worker.js', folder));
  const engine = new Engine(worker, new InputRingWriter(ring));
  const ready = new Promise((resolve, reject) => {
    engine.readyCallbacks = { resolve, reject };
  });
  worker.postMessage({ type: 'start', input: ring });
  await ready;
  return engine;
}

class Engine {
  constructor(worker, writer) {
    this.worker = worker;
    this.writer = writer;
    this.lineListeners = new Set();
    this.exitListeners = new Set();
    this.pending = [];  // bytes waiting for room in the ring
    this.flushing = false;
    this.status = null;  // the exit status once the engine has ended
    this.exited = new Promise((resolve) => {
      this.resolveExited = resolve;
    });
    worker.onmessage = (event) => this.receive(event.data);
    worker.onerror = (event) => {
      event.preventDefault?.();
      this.fail(event.message || 'the engine worker failed');
    };
  }

  // Sends one command line (the line end is added).
  send(line) {
    if (this.status !== null) throw new Error('the engine has ended');
    this.pending.push(encoder.encode(line + '\n'));
    this.flush();
  }

  // Calls listener(line) for every line the engine writes; returns a function that stops it.
  onLine(listener) {
    this.lineListeners.add(listener);
    return () => this.lineListeners.delete(listener);
  }

  // Calls listener(status) when the engine ends: 0 after close(), 1 after
  // "quit" or a failure, -1 after terminate().
  onExit(listener) {
    this.exitListeners.add(listener);
    return () => this.exitListeners.delete(listener);
  }

  // Resolves with the first line that matches (a prefix string, a RegExp or a
  // function); rejects after timeoutMs, or when the engine ends first.
  waitForLine(match, timeoutMs = 10000) {
    const test =
      typeof match === 'function' ? match : match instanceof RegExp ? (l) => match.test(l) : (l) => l.startsWith(match);
    return new Promise((resolve, reject) => {
      const done = () => {
        clearTimeout(timer);
        stopLines();
        stopExit();
      };
      const timer = setTimeout(() => {
        done();
        reject(new Error(`no line matching ${match} within ${timeoutMs} ms`));
      }, timeoutMs);
      const stopLines = this.onLine((line) => {
        if (!test(line)) return;
        done();
        resolve(line);
      });
      const stopExit = this.onExit((status) => {
        done();
        reject(new Error(`the engine ended (status ${status}) before a line matching ${match}`));
      });
    });
  }

  // Ends the engine's input, as closing a native engine's standard input
  // does: it finishes what it has read, then ends with status 0.
  close() {
    this.pending.push(null);
    this.flush();
  }

  // Stops the worker at once.
  terminate() {
    this.worker.terminate();
    this.ended(-1);
  }

  // Moves waiting bytes into the ring; when it is full, waits for the engine
  // to read (the page's thread may not block).
  flush() {
    if (this.flushing) return;
    while (this.pending.length) {
      const bytes = this.pending[0];
      if (bytes === null) {
        this.writer.close();
        this.pending.shift();
        continue;
      }
      const written = this.writer.tryWrite(bytes);
      if (written === bytes.length) {
        this.pending.shift();
        continue;
      }
      this.pending[0] = bytes.subarray(written);
      this.flushing = true;
      this.writer.room().then(() => {
        this.flushing = false;
        if (this.status === null) this.flush();
      });
      return;
    }
  }

  receive(message) {
    switch (message.type) {
      case 'ready':
        this.readyCallbacks?.resolve();
        this.readyCallbacks = null;
        break;
      case 'line':
        for (const listener of [...this.lineListeners]) listener(message.line);
        break;
      case 'exit':
        this.ended(message.status);
        break;
      case 'error':
        this.fail(message.message);
        break;
    }
  }

  fail(message) {
    const error = new Error(message);
    if (this.readyCallbacks) this.readyCallbacks.reject(error);
    else console.error('zelkor:', message);
    this.worker.terminate();
    this.ended(1);
  }

  ended(status) {
    this.readyCallbacks?.reject(new Error(`the engine ended (status ${status})`));
    this.readyCallbacks = null;
    if (this.status !== null) return;
    this.status = status;
    this.pending = [];
    for (const listener of [...this.exitListeners]) listener(status);
    this.resolveExited(status);
  }
}
