// The WebAssembly engine under node as an ordinary UCI program: standard
// input, standard output, exit status and working directory as the native
// programs have them.
//
//   node zelkor-node.mjs MODULE.js [--standard-uci]
//
// (build-wasm/zelkor runs it on build-wasm/zelkor.js, build-wasm/zelkor-uci
// on zelkor-uci.js.) The engine runs in a worker thread and writes standard
// output itself, a line at a time; the main thread copies
// standard input into the engine's input ring (web/engine/input_ring.mjs) as
// it arrives, so that the engine's poll sees a line the moment it is there,
// as the native poll of the descriptor does. When the engine ends, the
// process ends with its status.
import { writeSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, resolve } from 'node:path';
import { Worker, isMainThread, workerData } from 'node:worker_threads';

import { InputRingWriter, createInputRing } from '../../web/engine/input_ring.mjs';

const pause = new Int32Array(new SharedArrayBuffer(4));
const sleep = (ms) => Atomics.wait(pause, 0, 0, ms);

// All the bytes to the descriptor before going on.
function writeAll(fd, bytes) {
  for (let done = 0; done < bytes.length; ) {
    try {
      done += writeSync(fd, bytes, done, bytes.length - done);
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

// The bytes of a standard stream, as the module hands them over one by one,
// written a line at a time (the engine writes whole lines unbuffered, so
// nothing waits here but a line under way) and the rest when it ends.
function byteWriter(fd) {
  let line = new Uint8Array(4096);
  let length = 0;
  const flush = () => {
    if (length) writeAll(fd, line.subarray(0, length));
    length = 0;
  };
  const put = (byte) => {
    if (length === line.length) {
      const longer = new Uint8Array(2 * line.length);
      longer.set(line);
      line = longer;
    }
    line[length++] = byte;
    if (byte === 10) flush();
  };
  return { put, flush };
}

// The worker thread: the engine itself.
function runEngine({ modulePath, program, args, ring }) {
  const createZelkor = createRequire(import.meta.url)(modulePath);
  const output = byteWriter(1);
  const errors = byteWriter(2);
  createZelkor({
    arguments: args,
    thisProgram: program,
    zelkorInput: ring,
    stdout: output.put,
    stderr: errors.put,
    // exit() and the end of main: the thread ends with the engine's status.
    quit: (status) => {
      output.flush();
      errors.flush();
      process.exit(status);
    },
  });
}

// The main thread: standard input into the ring until its end (a read
// error counts as the end, as it does for the native reader).
function copyStandardInput() {
  const [modulePath, ...args] = process.argv.slice(2);
  const ring = createInputRing();
  const writer = new InputRingWriter(ring);
  const program = basename(modulePath, '.js');
  const engine = new Worker(new URL(import.meta.url), {
    workerData: { modulePath: resolve(modulePath), program, args, ring },
  });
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
