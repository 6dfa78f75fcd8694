// Runs first in the WebAssembly module. Under node the module reads its
// .wasm file from beside its .js file itself, and sees the process's real
// working directory as its own (the deepening log is written there); in a
// browser worker its files live in memory.
if (typeof process == 'object' && typeof process.versions == 'object' && process.versions.node) {
  if (!Module['wasmBinary']) Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
  Module['preRun'] = [].concat(Module['preRun'] || [], function() {
    var directory = process.cwd();
    if (directory === '/') return;
    FS.mkdirTree(directory);
    FS.mount(FS.filesystems['NODEFS'], {root: directory}, directory);
    FS.chdir(directory);
  });
}
