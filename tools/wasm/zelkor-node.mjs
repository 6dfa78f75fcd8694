// The WebAssembly engine under node as an ordinary UCI program: standard
// input, standard output, exit status and working directory as the native
// programs have them.
//
//   node zelkor-node.mjs MODULE.js [--standard-uci]
//
// (build-wasm/zelkor runs it on build-wasm/zelkor.js.) The engine runs on
// the main thread. A second thread copies standard input into the engine's
// input ring (web/engine/input_ring.mjs), so that the engine's poll sees a
// line the moment it arrives, as the native poll of the descriptor does.
import { readSync, writeSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { Worker, isMainThread, workerData } from 'node:worker_threads';

import { InputRingWriter, createInputRing } from '../../web/engine/input_ring.mjs';

const pause = new Int32Array(new SharedArrayBuffer(4));
const sleep = (ms) => Atomics.wait(pause, 0, 0, ms);

// Standard input into the ring until its end (or a read error, which the
// native reader takes as the end too).
function copyStandardInput(ring) {
  const writer = new InputRingWriter(ring);
  const chunk = Buffer.alloc(65536);
  for (;;) {
    let got;
    try {
      got = readSync(0, chunk, 0, chunk.length, null);
    } catch (error) {
      if (error.code === 'EAGAIN') {
        sleep(1);
        continue;
      }
      if (error.code === 'EINTR') continue;
      break;
    }
    if (got === 0) break;
    writer.writeAll(chunk.subarray(0, got));
  }
  writer.close();
}

// All the bytes to standard output before going on, as the engine's
// unbuffered writes are.
function writeOutput(bytes) {
  for (let done = 0; done < bytes.length; ) {
    try {
      done += writeSync(1, bytes, done, bytes.length - done);
    } catch (error) {
      if (error.code === 'EAGAIN') {
        sleep(1);
        continue;
      }
      // The reader has gone (EPIPE): end as a native program ends on SIGPIPE.
      process.exit(128 + 13);
    }
  }
}

function runEngine() {
  const [modulePath, ...args] = process.argv.slice(2);
  const ring = createInputRing();
  const reader = new Worker(new URL(import.meta.url), { workerData: ring });
  reader.unref();
  const createZelkor = createRequire(import.meta.url)(resolve(modulePath));
  createZelkor({
    arguments: args,
    thisProgram: 'zelkor',
    zelkorInput: ring,
    zelkorWrite: writeOutput,
    // The C library's own standard streams, unused by the engine.
    print: (text) => writeOutput(Buffer.from(text + '\n')),
    printErr: (text) => process.stderr.write(text + '\n'),
    // exit() and the end of main: the process ends with the engine's status.
    quit: (status) => process.exit(status),
  });
}

if (isMainThread) runEngine();
else copyStandardInput(workerData);
