// Standard input of the WebAssembly engine: a ring of bytes in a
// SharedArrayBuffer that its host writes and the engine reads, as a native
// engine reads its input descriptor: line by line while idle (blocking in
// Atomics.wait), and with a readiness test from the search's poll, so that
// "stop" reaches a running search.
//
// Layout: four 32-bit words, then the bytes (a power of two of them).
//   word 0: bytes written so far, word 1: bytes read so far (both modulo
//   2^32), word 2: 1 once the writer has ended the input, word 3: a counter
//   the writer raises after each change and the reader waits on.
// The reader is the engine's own platform code (src/uci/platform_web.js).

const HEADER_BYTES = 16;
const WRITTEN = 0, READ = 1, CLOSED = 2, SIGNAL = 3;

// A ring of capacity bytes (a power of two).
export function createInputRing(capacity = 1 << 20) {
  if (capacity < 1 || (capacity & (capacity - 1)) !== 0) throw new RangeError('capacity must be a power of two');
  return new SharedArrayBuffer(HEADER_BYTES + capacity);
}

export class InputRingWriter {
  constructor(buffer) {
    this.header = new Int32Array(buffer, 0, 4);
    this.data = new Uint8Array(buffer, HEADER_BYTES);
    this.mask = this.data.length - 1;
  }

  // Copies as many of the bytes as there is room for; returns how many.
  tryWrite(bytes) {
    const h = this.header;
    const written = Atomics.load(h, WRITTEN);
    const free = this.data.length - ((written - Atomics.load(h, READ)) >>> 0);
    const count = Math.min(free, bytes.length);
    if (count === 0) return 0;
    const start = written & this.mask;
    const first = Math.min(count, this.data.length - start);
    this.data.set(bytes.subarray(0, first), start);
    this.data.set(bytes.subarray(first, count), 0);
    Atomics.store(h, WRITTEN, (written + count) | 0);
    this.signal();
    return count;
  }

  // Writes all the bytes, waiting for room (a worker or node's main thread:
  // a page's main thread may not wait).
  writeAll(bytes) {
    let done = this.tryWrite(bytes);
    while (done < bytes.length) {
      Atomics.wait(this.header, READ, Atomics.load(this.header, READ), 50);
      done += this.tryWrite(bytes.subarray(done));
    }
  }

  // Resolves once the reader has taken bytes (or after a while): for a
  // thread that may not block, such as a page's.
  room(timeoutMs = 100) {
    const wait = Atomics.waitAsync?.(this.header, READ, Atomics.load(this.header, READ), timeoutMs);
    if (wait && wait.async) return wait.value;
    return new Promise((resolve) => setTimeout(resolve, wait ? 0 : 1));
  }

  // Ends the input: the engine reads what is left, then the end.
  close() {
    Atomics.store(this.header, CLOSED, 1);
    this.signal();
  }

  signal() {
    Atomics.add(this.header, SIGNAL, 1);
    Atomics.notify(this.header, SIGNAL);
  }
}
