// The engine's Web Worker (a classic worker, started by zelkor.mjs). It runs
// the WebAssembly engine in the standard-UCI mode: the engine reads its
// input from the shared ring the page writes (input_ring.mjs), blocking in
// Atomics.wait while idle and polling it during a search, and every line it
// writes goes to the page as a message.
//
// Messages to the worker: one, {type: 'start', input: SharedArrayBuffer}.
// Messages from the worker:
//   {type: 'ready'}                   the module is loaded; the engine reads its input
//   {type: 'line', line: string}      one line the engine wrote, without its line end
//   {type: 'exit', status: number}    the engine ended ("quit" gives 1, the end of input 0)
//   {type: 'error', message: string}  the module could not be loaded, or the engine failed
'use strict';

const moduleUrl = new URL('zelkor.js', self.location.href).href;

function start(input) {
  // The bytes the engine writes to standard output, posted line by line; a
  // last line without its line end goes out when the engine ends.
  const decoder = new TextDecoder();
  let line = new Uint8Array(4096);
  let length = 0;
  const flush = () => {
    if (length) self.postMessage({ type: 'line', line: decoder.decode(line.subarray(0, length)) });
    length = 0;
  };
  const put = (byte) => {
    if (byte === 10) {
      if (length === 0) self.postMessage({ type: 'line', line: '' });
      flush();
      return;
    }
    if (length === line.length) {
      const longer = new Uint8Array(2 * line.length);
      longer.set(line);
      line = longer;
    }
    line[length++] = byte;
  };

  try {
    importScripts(moduleUrl);
  } catch (error) {
    self.postMessage({ type: 'error', message: `cannot load ${moduleUrl}: ${error}` });
    return;
  }
  let ended = false;
  const end = (status) => {
    if (ended) return;
    ended = true;
    flush();
    self.postMessage({ type: 'exit', status });
    self.close();
  };
  self.createZelkor({
    arguments: ['--standard-uci'],
    thisProgram: 'zelkor',
    locateFile: (path) => new URL(path, moduleUrl).href,
    zelkorInput: input,
    stdout: put,
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => self.postMessage({ type: 'ready' }),
    onAbort: (what) => {
      self.postMessage({ type: 'error', message: `engine aborted: ${what}` });
      end(1);
    },
    // exit() and the end of main: toThrow unwinds the engine's stack.
    quit: (status, toThrow) => {
      end(status);
      throw toThrow;
    },
  }).catch((error) => {
    if (ended) return;
    self.postMessage({ type: 'error', message: String(error) });
    end(1);
  });
}

self.onmessage = (event) => {
  if (event.data && event.data.type === 'start') {
    self.onmessage = null;
    start(event.data.input);
  }
};
