// The engine's Web Worker module in a real browser: Debian's chromium,
// headless, driven through playwright-core (which never downloads a
// browser). The page (index.html) is served on the loopback interface,
// cross-origin isolated; it loads ../zelkor.mjs as any page would.
//
//   node run.mjs [--native ENGINE]   (ENGINE: a native build to compare with, build/zelkor by default)
//
// Checks: the module loads and speaks the standard mode; a depth-limited
// search writes what the native engine writes for the same commands (time
// and nps masked); "isready" and "stop" reach a running "go infinite"
// through the engine's poll, and how long "stop" takes is reported; a move
// time is kept; "quit" and the end of input end the engine with their
// statuses.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { serve } from './server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const engineFolder = resolve(here, '..');
const root = resolve(here, '../../..');
const nativeArg = process.argv.indexOf('--native');
const native = resolve(root, nativeArg > 0 ? process.argv[nativeArg + 1] : 'build/zelkor');

// The tolerance of the stop check: what the engine answers within on a
// quiet machine is reported; the check passes on a loaded one too.
const STOP_TOLERANCE_MS = 1000;
const STOPS = 7;

let passed = 0;
let failed = 0;
function check(what, ok, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok     ' : 'FAILED '} ${what}${detail ? ` (${detail})` : ''}`);
}
function finish() {
  console.log(`browser tests of the engine module: ${passed} ok, ${failed} failing`);
  process.exit(failed ? 1 : 0);
}

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  return null;
}

const mask = (line) => line.replace(/ time \d+/, ' time N').replace(/ nps \d+/, ' nps N');

const SEARCH = ['uci', 'isready', 'position startpos moves e2e4 e7e5 g1f3', 'go depth 9'];

function nativeTranscript() {
  if (!existsSync(native)) return null;
  const out = execFileSync(native, ['--standard-uci'], { input: SEARCH.join('\n') + '\n', cwd: '/tmp' });
  return out.toString().split('\n').filter((l) => l !== '');
}

const executablePath = findChromium();
if (!executablePath) {
  console.log('SKIPPED browser tests: no chromium on PATH (tools/install-deps.sh browser installs it)');
  console.log('browser tests of the engine module: 0 ok, 0 failing');
  process.exit(0);
}
if (!existsSync(resolve(engineFolder, 'zelkor.wasm'))) {
  console.log('FAILED  web/engine/zelkor.wasm is missing: run make wasm');
  failed++;
  finish();
}

const { server, url } = await serve(engineFolder);
const args = [
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath, headless: true, args });
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url + 'test/index.html');
  await page.waitForFunction(() => window.zelkorTest);
  check('the page is cross-origin isolated', await page.evaluate(() => crossOriginIsolated));

  // Each step runs in the page; lines are collected there with their arrival time.
  await page.evaluate(async () => {
    await window.zelkorTest.start();
    window.lines = [];
    window.engine.onLine((line) => window.lines.push({ line, at: performance.now() }));
  });
  // The page's own listener, attached as soon as the engine was created, saw the first line.
  await page.waitForFunction(() => document.getElementById('log').textContent.includes('\n'), null, { timeout: 10000 });
  const log = await page.evaluate(() => document.getElementById('log').textContent);
  check('the standard mode names the engine first', log.startsWith('Zelkor_'), log.split('\n')[0]);

  const transcript = await page.evaluate(async (commands) => {
    const start = window.lines.length;
    for (const c of commands) window.engine.send(c);
    await window.engine.waitForLine('bestmove ', 60000);
    return window.lines.slice(start).map((l) => l.line);
  }, SEARCH);
  check('"uci" is answered with "uciok"', transcript.includes('uciok'));
  check('"isready" is answered with "readyok"', transcript.includes('readyok'));
  const bestmove = transcript.find((l) => l.startsWith('bestmove '));
  check('a depth-9 search ends with a bestmove', /^bestmove [a-h][1-8][a-h][1-8][qrbn]?( ponder [a-h][1-8][a-h][1-8][qrbn]?)?$/.test(bestmove ?? ''), bestmove);
  const reference = nativeTranscript();
  if (reference) {
    const name = reference.shift();  // the native engine's name line came before the page listened
    const same = JSON.stringify(transcript.map(mask)) === JSON.stringify(reference.map(mask));
    const first = transcript.findIndex((l, i) => mask(l) !== mask(reference[i] ?? ''));
    check(
      'the search writes what the native engine writes',
      same && name.startsWith('Zelkor_'),
      same ? `${transcript.length} lines` : `line ${first + 1}: "${transcript[first]}" against "${reference[first]}"`,
    );
  } else {
    console.log(`(no native engine at ${native}: the transcript comparison is left out)`);
  }

  // "go infinite", then "isready" and "stop" while it runs.
  const stops = [];
  for (let i = 0; i < STOPS; i++) {
    const result = await page.evaluate(async (round) => {
      const e = window.engine;
      e.send('position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1');
      e.send('go infinite');
      await e.waitForLine(/^info depth 4 /, 20000);
      await new Promise((r) => setTimeout(r, 100 + 50 * round));
      const start = window.lines.length;
      e.send('isready');
      const ready = await e.waitForLine('readyok', 5000);
      // "stop" a while after the poll has read "isready", as a person would click.
      await new Promise((r) => setTimeout(r, 20 + 13 * round));
      const sent = performance.now();
      e.send('stop');
      const best = await e.waitForLine('bestmove ', 10000);
      const answered = window.lines.find((l, i) => i >= start && l.line === best);
      const between = window.lines.slice(start).map((l) => l.line);
      return { ms: answered.at - sent, ready: ready === 'readyok', order: between.indexOf('readyok') < between.indexOf(best) };
    }, i);
    stops.push(result);
  }
  check('"isready" during "go infinite" is answered before the bestmove', stops.every((s) => s.ready && s.order));
  const times = stops.map((s) => s.ms).sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  check(
    `"stop" during "go infinite" is answered within ${STOP_TOLERANCE_MS} ms`,
    times[times.length - 1] <= STOP_TOLERANCE_MS,
    `${STOPS} stops: median ${median.toFixed(1)} ms, longest ${times[times.length - 1].toFixed(1)} ms`,
  );

  // A move time: the worker's clock stands in for the processor clock. The
  // search ends within the time (once the next iteration would not fit, or
  // at the deadline), and the clock runs: it does not end at once.
  const moveTime = await page.evaluate(async () => {
    const e = window.engine;
    e.send('position startpos moves d2d4 d7d5 c2c4');
    const sent = performance.now();
    e.send('go movetime 300');
    await e.waitForLine('bestmove ', 10000);
    return performance.now() - sent;
  });
  check('"go movetime 300" is answered within its time', moveTime >= 100 && moveTime <= 1300, `${moveTime.toFixed(0)} ms, allowed 100 to 1300`);

  const quit = await page.evaluate(async () => {
    window.engine.send('quit');
    return window.engine.exited;
  });
  check('"quit" ends the engine with status 0', quit === 0, `status ${quit}`);
  const closed = await page.evaluate(async () => {
    const e = await window.zelkorTest.createEngine({ url: new URL('../', location.href) });
    e.send('uci');
    e.close();
    return e.exited;
  });
  check('the end of input ends the engine with status 0', closed === 0, `status ${closed}`);
  check('no page errors', errors.length === 0, errors.join('; '));
} catch (error) {
  check('the browser session ran to its end', false, String(error).split('\n')[0]);
} finally {
  await browser.close();
  server.close();
}
finish();
