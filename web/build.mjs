// Builds the page into a folder that any static server can serve: the page's
// own files, the board component and chess.js from node_modules (installed by
// npm ci from package-lock.json), the engine's worker module and the
// WebAssembly engine, and the service worker with the list of all of them.
//   node build.mjs [--wasm DIR] [--engine DIR] [--out DIR]
import { createHash } from 'node:crypto';
import { cpSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const root = resolve(here, '..');
const out = resolve(option('--out', join(root, 'build-web', 'site')));
const wasm = resolve(option('--wasm', join(root, 'build-wasm')));
const engine = resolve(option('--engine', join(here, 'engine')));

function fail(message) {
  console.error(`build.mjs: ${message}`);
  process.exit(1);
}

function copy(from, to) {
  if (!existsSync(from)) fail(`missing ${relative(root, from)}`);
  mkdirSync(dirname(to), { recursive: true });
  cpSync(from, to, { recursive: true });
}

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

for (const file of ['index.html', 'style.css']) copy(join(here, file), join(out, file));
copy(join(here, 'app'), join(out, 'app'));
const modules = join(here, 'node_modules');
if (!existsSync(modules)) fail('no node_modules: run npm ci in web/ first');
copy(join(modules, 'chess.js', 'dist', 'esm', 'chess.js'), join(out, 'vendor', 'chess.js', 'chess.js'));
copy(join(modules, 'chess.js', 'LICENSE'), join(out, 'vendor', 'chess.js', 'LICENSE'));
for (const part of ['src', 'assets', 'LICENSE']) {
  copy(join(modules, 'cm-chessboard', part), join(out, 'vendor', 'cm-chessboard', part));
}

// The engine: its worker module (the files of web/engine/, without its own
// tests) and the compiled engine of `make wasm` beside it.
if (!existsSync(join(engine, 'zelkor.mjs'))) fail(`no worker module in ${relative(root, engine)}`);
for (const name of readdirSync(engine)) {
  const path = join(engine, name);
  if (statSync(path).isFile() && !name.startsWith('.')) copy(path, join(out, 'engine', name));
}
for (const file of ['zelkor.js', 'zelkor.wasm']) {
  if (!existsSync(join(wasm, file))) fail(`no ${relative(root, join(wasm, file))}: run make wasm first`);
  copy(join(wasm, file), join(out, 'engine', file));
}

// Source maps and style sources are not served.
function listFiles(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? listFiles(path) : [path];
  });
}
for (const file of listFiles(out)) if (/\.(map|scss|md)$/.test(file)) rmSync(file);

const files = listFiles(out).map((f) => relative(out, f).split('\\').join('/')).sort();
const hash = createHash('sha256');
for (const file of files) hash.update(file).update(readFileSync(join(out, file)));
const version = hash.digest('hex').slice(0, 16);
const precache = ['./', ...files.map((f) => `./${f}`)];
const worker = readFileSync(join(here, 'sw.js'), 'utf8')
  .replace(/^const PRECACHE = .*$/m, `const PRECACHE = ${JSON.stringify({ version, files: precache })};`);
writeFileSync(join(out, 'sw.js'), worker);
console.log(`page built in ${relative(process.cwd(), out) || '.'}: ${files.length + 1} files, version ${version}`);
