// The WebAssembly engine under node as an ordinary UCI program: standard
// input, standard output, exit status and working directory as the native
// programs have them.
//
//   node zelkor-node.mjs MODULE.js [--standard-uci]
//
// (build-wasm/zelkor runs it on build-wasm/zelkor.js.) The engine runs in a
// worker thread and writes standard output itself; the main thread copies
// standard input into the engine's input ring (web/engine/input_ring.mjs) as
// it arrives, so that the engine's poll sees a line the moment it is there,
// as the native poll of the descriptor does. When the engine ends, the
// process ends with its status.
import { writeSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { Worker, isMainThread, workerData } from 'node:worker_threads';

import { InputRingWriter, createInputRing } from '../../web/engine/input_ring.mjs';

const pause = new Int32Array(new SharedArrayBuffer(4));
const sleep = (ms) => Atomics.wait(pause, 0, 0, ms);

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

// The worker thread: the engine itself.
function runEngine({ modulePath, args, ring }) {
  const createZelkor = createRequire(import.meta.url)(modulePath);
  createZelkor({
    arguments: args,
    thisProgram: 'zelkor',
    zelkorInput: ring,
    zelkorWrite: writeOutput,
    // The C library's own standard streams, unused by the engine.
    print: (text) => writeOutput(Buffer.from(text + '\n')),
    printErr: (text) => writeSync(2, text + '\n'),
    // exit() and the end of main: the thread ends with the engine's status.
    quit: (status) => process.exit(status),
  });
}

// The main thread: standard input into the ring until its end (a read
// error counts as the end, as it does for the native reader).
function copyStandardInput() {
  const [modulePath, ...args] = process.argv.slice(2);
  const ring = createInputRing();
  const writer = new InputRingWriter(ring);
  const engine = new Worker(new URL(import.meta.url), { workerData: { modulePath: resolve(modulePath), args, ring } });
  engine.on('exit', (status) => process.exit(status));
  engine.on('error', (error) => {
    writeSync(2, `zelkor: ${error.stack || error}\n`);
    process.exit(1);
  });

  const waiting = [];
  let writing = false;
  // Moves the waiting chunks into the ring, pausing the input while the
  // ring is full.
  const pump = async () => {
    if (writing) return;
    writing = true;
    while (waiting.length) {
      const chunk = waiting[0];
      if (chunk === null) {
        writer.close();
        waiting.shift();
        continue;
      }
      const written = writer.tryWrite(chunk);
      if (written === chunk.length) {
        waiting.shift();
        continue;
      }
      waiting[0] = chunk.subarray(written);
      process.stdin.pause();
      await writer.room();
    }
    process.stdin.resume();
    writing = false;
  };
  const end = () => {
    waiting.push(null);
    pump();
  };
  process.stdin.on('data', (chunk) => {
    waiting.push(chunk);
    pump();
  });
  process.stdin.on('end', end);
  process.stdin.on('error', end);
}

if (isMainThread) copyStandardInput();
else runEngine(workerData);
