// The host side of platform_web.cpp, linked into the module with
// --js-library. The host passes, in the module's options:
//   zelkorInput  a SharedArrayBuffer holding standard input as a ring of
//                bytes (the layout below; web/engine/input_ring.mjs writes it);
//   stdout       emscripten's own option: a function taking each byte the
//                engine writes to standard output.
// Ring layout: four 32-bit words, then the bytes (a power of two of them).
//   word 0: bytes written so far, word 1: bytes read so far (both modulo
//   2^32), word 2: 1 once the writer has ended the input, word 3: a counter
//   the writer raises after each change and the reader waits on.
mergeInto(LibraryManager.library, {
  $zelkorRing: function() {
    if (!zelkorRing.ring) {
      var buffer = Module['zelkorInput'];
      if (!buffer) return null;
      zelkorRing.ring = {
        header: new Int32Array(buffer, 0, 4),
        data: new Uint8Array(buffer, 16),
        mask: buffer.byteLength - 17,
      };
    }
    return zelkorRing.ring;
  },

  zelkor_input_byte__deps: ['$zelkorRing'],
  zelkor_input_byte: function() {
    var ring = zelkorRing();
    if (!ring) return -1;
    var header = ring.header;
    for (;;) {
      // The counter is read first: a change after it ends the wait at once.
      var signal = Atomics.load(header, 3);
      var read = Atomics.load(header, 1);
      if (Atomics.load(header, 0) !== read) {
        var byte = ring.data[read & ring.mask];
        Atomics.store(header, 1, (read + 1) | 0);
        Atomics.notify(header, 1);  // a writer may wait for room
        return byte;
      }
      if (Atomics.load(header, 2)) return -1;
      Atomics.wait(header, 3, signal);
    }
  },

  zelkor_input_waiting__deps: ['$zelkorRing'],
  zelkor_input_waiting: function() {
    var ring = zelkorRing();
    if (!ring) return 0;
    var header = ring.header;
    return Atomics.load(header, 0) !== Atomics.load(header, 1) || Atomics.load(header, 2) ? 1 : 0;
  },

  // Under node the process's user and system time; a browser has no
  // processor clock, and its worker's wall clock stands in.
  zelkor_processor_time_us: function() {
    if (ENVIRONMENT_IS_NODE) {
      var usage = process.cpuUsage();
      return usage.user + usage.system;
    }
    return performance.now() * 1000;
  },
});
