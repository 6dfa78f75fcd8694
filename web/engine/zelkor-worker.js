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
  const decoder = new TextDecoder();
  let partial = '';

  // Text the engine wrote, posted line by line; a last line without its
  // line end goes out when the engine ends.
  const postText = (text) => {
    const lines = (partial + text).split('\n');
    partial = lines.pop();
    for (const line of lines) self.postMessage({ type: 'line', line });
  };
  const flush = () => {
    const rest = partial + decoder.decode();
    partial = '';
    if (rest !== '') self.postMessage({ type: 'line', line: rest });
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
    zelkorWrite: (bytes) => postText(decoder.decode(bytes, { stream: true })),
    print: (text) => postText(text + '\n'),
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
