// Stand-in for the WebAssembly engine's module while it is being built: the
// same interface, a worker that answers UCI with random legal lines.
export function createEngine() {
  const worker = new Worker(new URL('./fake-worker.mjs', import.meta.url), { type: 'module' });
  const listeners = [];
  worker.onmessage = (event) => { for (const cb of listeners) cb(event.data); };
  return {
    send: (line) => worker.postMessage(line),
    onLine: (cb) => listeners.push(cb),
    terminate: () => worker.terminate(),
  };
}
