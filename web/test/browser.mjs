// The page in a real browser: Debian's chromium, headless, driven through the
// DevTools protocol by playwright-core (which never downloads a browser here).
// Plays a game against the engine, analyses, stops, loads positions, checks
// the accessibility of the page and its work offline, and takes screenshots.
//   node test/browser.mjs [--site DIR] [--shots DIR] [--only NAME]
// Closes with "browser tests of the page: N ok, N failing", or says why it
// skipped when no browser is to be had.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Chess } from 'chess.js';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..', '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const site = resolve(option('--site', join(root, 'build-web', 'site')));
const shots = resolve(option('--shots', join(root, 'build-web', 'screenshots')));
const only = option('--only', null);
const opponent = resolve(option('--opponent', join(root, 'build', 'zelkor')));

const STOP_LIMIT_MS = 100;          // the stop must be answered within this (median of the stops)
const STOP_SAMPLES = 5;
// The clock words against the log's times: the page starts the engine's
// clock at the user's move and sends "go" in the same turn; 20 ms leaves
// room for a busy machine between the two.
const CLOCK_TOLERANCE_MS = 20;
const GAME_PLIES = 40;              // 20 moves each
const GAME_CLOCK = { minutes: '0.5', increment: '0.1' };   // 30 s + 0.1 s
const TEST_TIMEOUT_MS = 150000;

// ------------------------------------------------------------ the browser

function findChromium() {
  const named = process.env.CHROMIUM;
  if (named) return existsSync(named) ? named : null;   // a setting that names no file: no browser
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim() || null;
    } catch {
      // not on PATH
    }
  }
  return null;
}

function browserArgs() {
  const list = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) list.push('--no-sandbox');
  return list;
}

// The page's server on a free port; resolves with its address.
function startServer() {
  const server = spawn(process.execPath, [join(here, '..', 'serve.mjs'), '--dir', site, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolveUrl, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /(http:\/\/\S+\/)/.exec(text);
      if (match) resolveUrl({ server, url: match[1] });
    });
    server.on('exit', (code) => reject(new Error(`the server ended (status ${code})`)));
  });
}

// ------------------------------------------------------------ helpers

function check(condition, message) {
  if (!condition) throw new Error(message);
}

const FIGURINES = { w: { K: '♔', Q: '♕', R: '♖', B: '♗', N: '♘' }, b: { K: '♚', Q: '♛', R: '♜', B: '♝', N: '♞' } };

// A principal variation as the page should print it, worked out here from
// chess.js's SAN with a figurine table of its own.
function expectedLine(fen, uciMoves) {
  const chess = new Chess(fen);
  const parts = [];
  uciMoves.forEach((uci, i) => {
    const move = chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
    const number = Number(move.before.split(' ')[5]);
    if (move.color === 'w') parts.push(`${number}.`);
    else if (i === 0) parts.push(`${number}…`);
    parts.push(move.san.replace(/[KQRBN]/g, (p) => FIGURINES[move.color][p]));
  });
  return parts.join(' ');
}

// The user's side in the game: the native engine at a short move time, an
// opponent that keeps the game going past 20 moves (run in a scratch
// folder: every search opens a file in the working directory). Without the
// native build, two plies of material with chess.js, which may lose sooner.
function nativePlayer(program) {
  const scratch = mkdtempSync(join(tmpdir(), 'zelkor-web-'));
  const child = spawn(program, ['--standard-uci'], { cwd: scratch, stdio: ['pipe', 'pipe', 'ignore'] });
  let buffer = '';
  let waiting = null;
  child.stdout.setEncoding('latin1');
  child.stdout.on('data', (chunk) => {
    buffer += chunk;
    for (let i = buffer.indexOf('\n'); i >= 0; i = buffer.indexOf('\n')) {
      const line = buffer.slice(0, i).trim();
      buffer = buffer.slice(i + 1);
      if (line.startsWith('bestmove') && waiting) {
        const done = waiting;
        waiting = null;
        done(line.split(/\s+/)[1]);
      }
    }
  });
  return {
    name: `${program} at 50 ms a move`,
    move(fen, moves) {
      child.stdin.write(`position fen ${fen}${moves.length ? ` moves ${moves.join(' ')}` : ''}\ngo movetime 50\n`);
      return new Promise((resolveMove) => { waiting = resolveMove; });
    },
    close() {
      child.kill();
      rmSync(scratch, { recursive: true, force: true });
    },
  };
}

function materialPlayer() {
  const value = { p: 1, n: 3, b: 3, r: 5, q: 9, k: 0 };
  const material = (chess, me) => chess.board().flat()
    .reduce((sum, p) => (p ? sum + (p.color === me ? value[p.type] : -value[p.type]) : sum), 0);
  const choose = (fen) => {
    const chess = new Chess(fen);
    const me = chess.turn();
    let best = -Infinity;
    let choice = null;
    for (const move of chess.moves({ verbose: true })) {
      chess.move(move);
      let worst;
      if (chess.isCheckmate()) worst = 1000;
      else if (chess.isDraw()) worst = -50;
      else {
        worst = Infinity;
        for (const reply of chess.moves({ verbose: true })) {
          chess.move(reply);
          worst = Math.min(worst, chess.isCheckmate() ? -1000 : material(chess, me));
          chess.undo();
        }
      }
      chess.undo();
      if (worst > best) {
        best = worst;
        choice = move;
      }
    }
    return choice.lan;
  };
  return {
    name: 'two plies of material',
    move: (fen, moves) => {
      const chess = new Chess(fen);
      for (const m of moves) chess.move(m);
      return Promise.resolve(choose(chess.fen()));
    },
    close() {},
  };
}

async function openPage(browser, url, errors) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(`console: ${message.text()}`); });
  await page.goto(url);
  await page.waitForFunction(() => window.zelkorPage && window.zelkorPage.engineReady(), null, { timeout: 30000 });
  return { context, page };
}

async function squareCentre(page, square) {
  // The board draws its squares anew when it turns: ask until one is there.
  const locator = page.locator(`#board rect.square[data-square="${square}"]`);
  for (let tries = 0; tries < 50; tries++) {
    const box = await locator.boundingBox().catch(() => null);
    if (box) return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await page.waitForTimeout(50);
  }
  throw new Error(`no square ${square} on the board`);
}

async function drag(page, from, to) {
  const a = await squareCentre(page, from);
  const b = await squareCentre(page, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2, { steps: 4 });
  await page.mouse.move(b.x, b.y, { steps: 4 });
  await page.mouse.up();
}

async function clickMove(page, from, to) {
  const a = await squareCentre(page, from);
  const b = await squareCentre(page, to);
  await page.mouse.click(a.x, a.y);
  await page.mouse.click(b.x, b.y);
}

async function typeMove(page, move) {
  await page.fill('#move-input', move);
  await page.press('#move-input', 'Enter');
}

const plies = (page) => page.evaluate(() => window.zelkorPage.game().moves.length);
const pageFen = (page) => page.evaluate(() => window.zelkorPage.fen());

async function waitPlies(page, n, timeout = 20000) {
  await page.waitForFunction((k) => window.zelkorPage.game().moves.length >= k, n, { timeout });
}

async function loadFen(page, fen) {
  await page.fill('#fen-input', fen);
  await page.click('#fen-form button[type=submit]');
  await page.waitForFunction((f) => window.zelkorPage.fen() === f, fen);
}

async function startGame(page, { colour, minutes, increment, fromPosition = false }) {
  await page.check('input[name=mode][value=play]');
  await page.selectOption('#colour', colour);
  await page.selectOption('#clock-preset', 'custom');
  await page.fill('#custom-minutes', minutes);
  await page.fill('#custom-increment', increment);
  await page.setChecked('#from-position', fromPosition);
  await page.click('#new-game');
  await page.waitForFunction(() => window.zelkorPage.game().mode === 'play');
}

// The "go" searches of the log with their answers: { go, words, position, bestmove, goAt, at }.
function searches(log) {
  const list = [];
  let position = null;
  let open = null;
  for (const entry of log) {
    if (entry.dir === 'out' && entry.line.startsWith('position ')) position = entry.line;
    else if (entry.dir === 'out' && entry.line.startsWith('go')) {
      open = { go: entry.line, position, goAt: entry.t };
      list.push(open);
    } else if (entry.dir === 'in' && entry.line.startsWith('bestmove') && open) {
      open.bestmove = entry.line.split(/\s+/)[1];
      open.at = entry.t;
      open = null;
    }
  }
  return list;
}

function positionOf(command) {
  const words = command.split(/\s+/);
  const m = words.indexOf('moves');
  const chess = words[1] === 'startpos' ? new Chess() : new Chess(words.slice(2, m < 0 ? undefined : m).join(' '));
  const moves = m < 0 ? [] : words.slice(m + 1);
  for (const mv of moves) chess.move({ from: mv.slice(0, 2), to: mv.slice(2, 4), promotion: mv[4] });
  return { chess, moves };
}

const goNumber = (go, word) => Number(go.split(/\s+/)[go.split(/\s+/).indexOf(word) + 1]);

// WCAG contrast ratio of two CSS colours.
function contrast(a, b) {
  const lum = (css) => {
    const [r, g, bl] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

// ------------------------------------------------------------ the tests

const tests = [];
const define = (name, fn) => tests.push({ name, fn });
const results = { stopLatencies: [], stopClicks: [], notes: [] };

define('page loads isolated, engine answers, service worker in control', async ({ browser, url, errors }) => {
  const { context, page } = await openPage(browser, url, errors);
  check(await page.evaluate(() => window.crossOriginIsolated), 'the page is not cross-origin isolated');
  const status = await page.textContent('#engine-status');
  check(/Engine: \S/.test(status) && !/failed/.test(status), `engine status: ${status}`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForFunction(() => window.zelkorPage && window.zelkorPage.engineReady());
  check(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'no service worker controls the page');
  const log = await page.evaluate(() => window.zelkorPage.engineLog());
  check(log.some((e) => e.dir === 'in' && e.line === 'uciok'), 'no uciok in the engine log');
  results.notes.push(`engine: ${status.replace('Engine: ', '')}`);
  await page.screenshot({ path: join(shots, 'start.png') });
  await context.close();
});

define(`a game of ${GAME_PLIES / 2} moves at 30 s + 0.1 s: legal engine moves, honest clocks, PGN`, async ({ browser, url, errors }) => {
  const { context, page } = await openPage(browser, url, errors);
  await startGame(page, { colour: 'w', ...GAME_CLOCK });
  const player = existsSync(opponent) ? nativePlayer(opponent) : materialPlayer();
  results.notes.push(`the user's side in the game: ${player.name}`);
  let waited = false;
  try {
    for (let ply = 0; ply < GAME_PLIES; ply += 2) {
      const game = await page.evaluate(() => window.zelkorPage.game());
      if (game.outcome) throw new Error(`the game ended after ${game.moves.length} plies: ${game.outcome.text}`);
      check(game.moves.length === ply, `expected ${ply} plies, the page has ${game.moves.length}`);
      // The first moves by mouse (a drag, then two clicks), the rest typed.
      const move = ply === 0 ? 'e2e4' : ply === 2 ? 'g1f3' : await player.move(game.startFen, game.moves.map((m) => m.uci));
      if (ply === 0) await drag(page, move.slice(0, 2), move.slice(2, 4));
      else if (ply === 2) await clickMove(page, move.slice(0, 2), move.slice(2, 4));
      else {
        if (!waited && ply >= 10) {
          // The user's clock runs while they think; the engine's stands still.
          const clocks = () => page.evaluate(() => [...document.querySelectorAll('.clock')].map((c) => Number(c.dataset.ms)));
          const before = await clocks();
          await page.waitForTimeout(1500);
          const after = await clocks();
          const [engineDrop, humanDrop] = [before[0] - after[0], before[1] - after[1]];
          check(humanDrop > 1300 && humanDrop < 2500, `the user's clock fell by ${humanDrop} ms in 1.5 s`);
          check(engineDrop === 0, `the engine's clock moved by ${engineDrop} ms while it was not its turn`);
          waited = true;
        }
        await typeMove(page, move);
      }
      await waitPlies(page, ply + 1, 5000).catch(() => { throw new Error(`the page did not take the move ${move}`); });
      const now = await page.evaluate(() => window.zelkorPage.game());
      if (now.outcome) throw new Error(`the game ended after ${now.moves.length} plies: ${now.outcome.text}`);
      await waitPlies(page, ply + 2, 30000);
    }
  } finally {
    player.close();
  }
  const game = await page.evaluate(() => window.zelkorPage.game());
  await page.waitForTimeout(400);   // the last move's animation
  const placement = await page.evaluate(() => window.zelkorPage.boardPlacement());
  check(placement === game.moves[game.moves.length - 1].fen.split(' ')[0], `the board shows ${placement}`);
  await page.screenshot({ path: join(shots, 'game.png') });

  // Every engine move legal where it was asked, and the one the page played.
  const log = await page.evaluate(() => window.zelkorPage.engineLog());
  const list = searches(log).filter((s) => s.go.includes('wtime'));
  check(list.length >= GAME_PLIES / 2, `only ${list.length} searches with clocks in the log`);
  for (const [i, s] of list.entries()) {
    const { chess, moves } = positionOf(s.position);
    let played;
    try {
      played = chess.move({ from: s.bestmove.slice(0, 2), to: s.bestmove.slice(2, 4), promotion: s.bestmove[4] });
    } catch {
      throw new Error(`engine move ${i + 1} (${s.bestmove}) is not legal after ${moves.join(' ')}`);
    }
    check(game.moves[moves.length] && game.moves[moves.length].uci === played.lan,
      `the page played ${game.moves[moves.length]?.uci} where the engine said ${s.bestmove}`);
    check(chess.fen() === game.moves[moves.length].fen, 'the page\'s position differs from chess.js\'s');
  }
  // Clock words: the engine (Black) loses exactly its thinking time and gains
  // the increment; the user loses the time between the engine's move and theirs.
  const inc = goNumber(list[0].go, 'binc');
  check(inc === 100 && goNumber(list[0].go, 'winc') === 100, `increment words: ${list[0].go}`);
  const worst = [0, 0];
  for (let i = 1; i < list.length; i++) {
    const [a, b] = [list[i - 1], list[i]];
    const engineExpected = goNumber(a.go, 'btime') - (a.at - a.goAt) + inc;
    const humanExpected = goNumber(a.go, 'wtime') - (b.goAt - a.at) + inc;
    const errs = [Math.abs(goNumber(b.go, 'btime') - engineExpected), Math.abs(goNumber(b.go, 'wtime') - humanExpected)];
    worst[0] = Math.max(worst[0], errs[0]);
    worst[1] = Math.max(worst[1], errs[1]);
    check(errs[0] <= CLOCK_TOLERANCE_MS, `engine clock ${goNumber(b.go, 'btime')} ms, expected ${engineExpected.toFixed(0)} (search ${i})`);
    check(errs[1] <= CLOCK_TOLERANCE_MS, `user clock ${goNumber(b.go, 'wtime')} ms, expected ${humanExpected.toFixed(0)} (search ${i})`);
    check(goNumber(b.go, 'btime') > 0, 'the engine ran out of time');
  }
  const thinks = list.map((s) => s.at - s.goAt);
  results.notes.push(`game: ${game.moves.length} plies, engine think time ${Math.min(...thinks).toFixed(0)}..${Math.max(...thinks).toFixed(0)} ms a move, clock words within ${worst[0].toFixed(1)} ms (engine) and ${worst[1].toFixed(1)} ms (user) of the log's times`);
  const faces = await page.$$eval('.clock', (els) => els.map((e) => e.textContent));
  check(faces.every((f) => /^\d+:\d\d(\.\d)?$/.test(f)), `clock faces: ${faces}`);

  // The evaluation graph and the PGN with the engine's evaluations.
  const points = await page.locator('#graph circle').count();
  check(points >= GAME_PLIES / 2, `the graph shows ${points} points`);
  await page.click('#export');
  const pgn = await page.inputValue('#pgn-input');
  const chess = new Chess();
  chess.loadPgn(pgn);
  check(chess.history().length === game.moves.length, 'the PGN does not hold the game');
  const comments = pgn.match(/\{[+-](\d+\.\d\d|M\d+)\/\d+ \d+\.\ds\}/g) || [];
  check(comments.length >= GAME_PLIES / 2, `${comments.length} evaluation comments in the PGN`);
  check(/\[TimeControl "30\+0\.1"\]/.test(pgn), 'no TimeControl tag');
  // Read back: the same game, the evaluations again in the graph.
  await page.click('#pgn-form button[type=submit]');
  await page.waitForFunction(() => window.zelkorPage.game().mode === 'analysis');
  const loaded = await page.evaluate(() => window.zelkorPage.game());
  check(loaded.moves.map((m) => m.uci).join() === game.moves.map((m) => m.uci).join(), 'the PGN read back is another game');
  check((await page.locator('#graph circle').count()) === comments.length, 'the evaluations read back are not in the graph');
  await context.close();
});

define('the end of a game: mate, stalemate, 50 moves, insufficient material, time', async ({ browser, url, errors }) => {
  const { context, page } = await openPage(browser, url, errors);
  const cases = [
    ['6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1', 'Rd8', '1-0', 'checkmate'],
    ['7k/8/6K1/8/8/8/8/5Q2 w - - 0 1', 'Qf7', '1/2-1/2', 'stalemate'],
    ['4k3/8/8/8/8/8/8/R3K3 w - - 99 80', 'Ra2', '1/2-1/2', '50-move rule'],
    ['8/8/8/4k3/8/8/3nK3/7B w - - 0 1', 'Kxd2', '1/2-1/2', 'insufficient material'],
  ];
  for (const [fen, move, result, reason] of cases) {
    await loadFen(page, fen);
    await startGame(page, { colour: 'w', minutes: '1', increment: '0', fromPosition: true });
    await typeMove(page, move);
    await page.waitForFunction(() => document.querySelector('#game-status').dataset.result !== '', null, { timeout: 5000 });
    const status = await page.$eval('#game-status', (e) => ({ ...e.dataset, text: e.textContent }));
    check(status.result === result && status.reason === reason, `${fen} ${move}: ${JSON.stringify(status)}`);
    check(await page.isDisabled('#move-input'), 'moves are still taken after the end');
  }
  // The user's clock falls: a loss on time, shown and final.
  await page.check('input[name=mode][value=analysis]');
  await loadFen(page, 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
  await startGame(page, { colour: 'w', minutes: '0.02', increment: '0' });
  await page.waitForFunction(() => document.querySelector('#game-status').dataset.reason === 'time', null, { timeout: 5000 });
  check((await page.$eval('#game-status', (e) => e.dataset.result)) === '0-1', 'no loss on time');
  check((await page.$eval('.clock.low, #clock-bottom', (e) => e.textContent)) === '0:00.0', 'the fallen clock does not show 0:00.0');
  await context.close();
});

define('take-back and new game during a game', async ({ browser, url, errors }) => {
  const { context, page } = await openPage(browser, url, errors);
  await startGame(page, { colour: 'b', minutes: '0.2', increment: '0' });
  await waitPlies(page, 1);
  const player = materialPlayer();
  const reply = async () => {
    const game = await page.evaluate(() => window.zelkorPage.game());
    await typeMove(page, await player.move(game.startFen, game.moves.map((m) => m.uci)));
  };
  await reply();
  await waitPlies(page, 3);
  const before = await page.evaluate(() => window.zelkorPage.game().moves.map((m) => m.uci));
  await page.click('#takeback');
  const after = await page.evaluate(() => window.zelkorPage.game());
  check(after.moves.length === 1 && after.moves[0].uci === before[0], `after the take-back: ${after.moves.map((m) => m.uci)}`);
  check((await page.textContent('#game-status')) === 'Your move', 'not the user\'s move after the take-back');
  await reply();
  await waitPlies(page, 3);
  await page.click('#new-game-bar');
  await waitPlies(page, 1);
  const fresh = await page.evaluate(() => window.zelkorPage.game());
  check(fresh.moves.length === 1 && fresh.outcome === null, `new game: ${fresh.moves.length} plies`);
  await context.close();
});

define(`analysis: start and stop ${STOP_SAMPLES} times, each stop answered within ${STOP_LIMIT_MS} ms (median)`, async ({ browser, url, errors }) => {
  const { context, page } = await openPage(browser, url, errors);
  await loadFen(page, 'r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP1QBPPP/R1B1K2R w KQ - 4 8');
  for (let i = 0; i < STOP_SAMPLES; i++) {
    check(await page.isEnabled('#start'), 'Start is not offered');
    await page.click('#start');
    await page.waitForFunction(() => Number(document.querySelector('#stat-depth').textContent) >= 1
      || /\d/.test(document.querySelector('#stat-depth').textContent), null, { timeout: 10000 });
    await page.waitForTimeout(700 + 150 * i);
    const previous = await page.$eval('#stop-time', (e) => e.dataset.ms ?? '');
    // Click to the bestmove's arrival, measured in the page.
    const clickMs = await page.evaluate((old) => new Promise((resolveStop) => {
      const t0 = performance.now();
      document.querySelector('#stop').click();
      const poll = () => {
        if ((document.querySelector('#stop-time').dataset.ms ?? '') !== old) resolveStop(performance.now() - t0);
        else setTimeout(poll, 1);
      };
      poll();
    }), previous);
    const engineMs = Number(await page.$eval('#stop-time', (e) => e.dataset.ms));
    results.stopLatencies.push(engineMs);
    results.stopClicks.push(clickMs);
  }
  const sorted = [...results.stopLatencies].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  results.notes.push(`stop latency ("stop" sent to "bestmove" received): ${results.stopLatencies.map((v) => v.toFixed(1)).join(', ')} ms; `
    + `click to the page noticing it: ${results.stopClicks.map((v) => v.toFixed(1)).join(', ')} ms`);
  check(median < STOP_LIMIT_MS, `median stop latency ${median.toFixed(1)} ms`);
  const stats = await page.$$eval('#stats dd', (els) => els.map((e) => e.textContent));
  check(stats.every((s) => s !== '–'), `statistics not all shown: ${stats}`);
  await context.close();
});

define('a FEN\'s lines: figurine PVs as the engine sent them, MultiPV when offered', async ({ browser, url, errors }) => {
  const { context, page } = await openPage(browser, url, errors);
  const fen = '6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1';
  await loadFen(page, fen);
  const multipv = await page.isVisible('#multipv-field');
  const wanted = multipv ? 3 : 1;
  if (multipv) await page.selectOption('#multipv', String(wanted));
  await page.click('#start');
  // The engine stops deepening once it has seen the mate; the lines stay until "stop".
  await page.waitForFunction((k) => document.querySelectorAll('#lines li').length >= k, wanted, { timeout: 20000 });
  await page.waitForTimeout(1000);
  await page.screenshot({ path: join(shots, 'analysis.png') });
  await page.click('#stop');
  await page.waitForFunction(() => document.querySelector('#start').disabled === false);
  await page.waitForTimeout(100);
  const shown = await page.$$eval('#lines li', (els) => els.map((e) => ({
    multipv: Number(e.dataset.multipv), score: e.querySelector('.line-score').textContent,
    pv: e.querySelector('.line-pv').textContent })));
  check(shown.length === wanted, `${shown.length} lines shown, expected ${wanted}`);
  // The last info line of each index in the log, as the page should show it.
  const log = await page.evaluate(() => window.zelkorPage.engineLog());
  const lastGo = log.map((e) => e.line).lastIndexOf(log.filter((e) => e.line.startsWith('go')).pop().line);
  const last = new Map();
  for (const entry of log.slice(lastGo)) {
    const m = /^info .*?(?:multipv (\d+) )?.*score (cp|mate) (-?\d+).* pv (.+)$/.exec(entry.line);
    if (entry.dir === 'in' && m) last.set(Number(/multipv (\d+)/.exec(entry.line)?.[1] ?? 1), m[4].split(' '));
  }
  for (const line of shown) {
    const expected = expectedLine(fen, last.get(line.multipv));
    check(line.pv === expected, `line ${line.multipv}: shows "${line.pv}", the engine's was "${expected}"`);
    check(!/[KQRBN]/.test(line.pv), `letters left in "${line.pv}"`);
  }
  check(shown[0].score === '#1' && shown[0].pv.startsWith('1. ♖d8#'), `top line: ${shown[0].score} ${shown[0].pv}`);
  results.notes.push(`lines shown for the mate-in-one FEN: ${shown.map((l) => `${l.score} ${l.pv}`).join(' | ')}`);
  await context.close();
});

// An engine that offers MultiPV, scripted, in place of the worker module (the
// engine itself has no MultiPV yet): the page must offer the choice, send it,
// and show each "multipv i" line in its place.
const SCRIPTED_ENGINE = `
export async function createEngine() {
  const listeners = [];
  const say = (line) => setTimeout(() => listeners.forEach((cb) => cb(line)), 0);
  const lines = ['d1d8', 'd1d7 h7h6', 'g2g3 g8f8 d1d8', 'h2h4 h7h5'];
  let multipv = 1;
  let searching = false;
  return {
    send(line) {
      const w = line.split(' ');
      if (line === 'uci') ['id name Scripted', 'option name MultiPV type spin default 1 min 1 max 4', 'uciok'].forEach(say);
      else if (line === 'isready') say('readyok');
      else if (w[0] === 'setoption' && w[2] === 'MultiPV') multipv = Number(w[4]);
      else if (w[0] === 'go') {
        searching = true;
        for (let d = 1; d <= 3; d++) {
          for (let k = 1; k <= multipv; k++) {
            say('info depth ' + d + ' multipv ' + k + ' score ' + (k === 1 ? 'mate 1' : 'cp ' + (50 - 10 * k))
              + ' nodes ' + 100 * d + ' nps 5000 time ' + d + ' pv ' + lines[k - 1]);
          }
        }
      } else if (line === 'stop' && searching) {
        searching = false;
        say('bestmove d1d8');
      }
    },
    onLine(cb) { listeners.push(cb); return () => {}; },
    terminate() {},
  };
}`;

define('MultiPV: an engine offering it gets the number of lines asked for, and every line is shown', async ({ browser, url, errors }) => {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  await context.route('**/engine/zelkor.mjs', (route) => route.fulfill({ body: SCRIPTED_ENGINE,
    headers: { 'Content-Type': 'text/javascript', 'Cross-Origin-Resource-Policy': 'same-origin' } }));
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  await page.goto(url);
  await page.waitForFunction(() => window.zelkorPage && window.zelkorPage.engineReady());
  const fen = '6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1';
  await loadFen(page, fen);
  check(await page.isVisible('#multipv-field'), 'no choice of lines for an engine with MultiPV');
  for (const wanted of [3, 2]) {
    await page.selectOption('#multipv', String(wanted));
    await page.click('#start');
    await page.waitForFunction((k) => document.querySelectorAll('#lines li').length === k
      && document.querySelector('#stat-depth').textContent.startsWith('3'), wanted, { timeout: 5000 });
    const shown = await page.$$eval('#lines li', (els) => els.map((e) => [e.dataset.multipv,
      e.querySelector('.line-score').textContent, e.querySelector('.line-pv').textContent]));
    const scripted = [['1', '#1', 'd1d8'], ['2', '+0.30', 'd1d7 h7h6'], ['3', '+0.20', 'g2g3 g8f8 d1d8']].slice(0, wanted);
    check(JSON.stringify(shown) === JSON.stringify(scripted.map(([k, sc, pv]) => [k, sc, expectedLine(fen, pv.split(' '))])),
      `${wanted} lines: ${JSON.stringify(shown)}`);
    await page.click('#stop');
    await page.waitForFunction(() => !document.querySelector('#start').disabled);
  }
  const sent = (await page.evaluate(() => window.zelkorPage.engineLog())).filter((e) => e.dir === 'out').map((e) => e.line);
  check(sent.includes('setoption name MultiPV value 3') && sent.includes('setoption name MultiPV value 2'),
    `MultiPV not set: ${sent.filter((l) => l.startsWith('setoption')).join('; ')}`);
  await context.close();
});

define('board input: drag, click, keyboard on the board, illegal moves refused, promotion choice, flip', async ({ browser, url, errors }) => {
  const { context, page } = await openPage(browser, url, errors);
  await drag(page, 'e2', 'e5');                  // not legal
  await drag(page, 'e1', 'e2');                  // not legal (own pawn)
  check((await plies(page)) === 0, 'an illegal move was taken');
  await drag(page, 'e2', 'e4');
  await waitPlies(page, 1, 3000).catch(() => { throw new Error('the drag e2-e4 was not taken'); });
  await clickMove(page, 'g8', 'f6');
  await waitPlies(page, 2, 3000).catch(async () => {
    throw new Error(`drag and click moves were not taken: ${(await page.evaluate(() => window.zelkorPage.game())).moves.map((m) => m.uci)}`);
  });
  // Keyboard: the board takes focus, arrows walk from a1, Enter picks and drops.
  await page.focus('#board svg');
  const keys = ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'Enter',
    'ArrowUp', 'ArrowUp', 'ArrowLeft', 'Enter'];
  for (const key of keys) await page.keyboard.press(key);
  await page.waitForFunction(() => window.zelkorPage.game().moves.length === 3);
  const sans = await page.evaluate(() => window.zelkorPage.game().moves.map((m) => m.san));
  check(sans[2] === 'Nf3', `keyboard move: ${sans}`);
  const moveList = await page.$$eval('#moves .move', (els) => els.map((e) => e.textContent));
  check(moveList.join(' ') === 'e4 ♞f6 ♘f3', `move list: ${moveList}`);
  // A promotion: the choice is asked, by keyboard here, and the knight comes.
  await loadFen(page, '8/5P1k/8/8/8/8/8/4K3 w - - 0 1');
  await drag(page, 'f7', 'f8');
  await page.waitForSelector('#promotion[open]');
  await page.screenshot({ path: join(shots, 'promotion.png') });
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.zelkorPage.game().moves.length === 1);
  const promoted = await page.evaluate(() => window.zelkorPage.game().moves[0].san);
  check(promoted === 'f8=N+', `promotion: ${promoted}`);
  // Flip: the a1 square moves to the top right.
  const a1 = await squareCentre(page, 'a1');
  await page.click('#flip');
  await page.waitForTimeout(400);
  const flipped = await squareCentre(page, 'a1');
  check(flipped.y < a1.y && flipped.x > a1.x, 'the board did not flip');
  await context.close();
});

define('accessibility: axe (WCAG 2.1 A and AA), board colours, keyboard reach', async ({ browser, url, errors }) => {
  const { context, page } = await openPage(browser, url, errors);
  await page.addScriptTag({ path: join(here, '..', 'node_modules', 'axe-core', 'axe.min.js') });
  const audit = async (label) => {
    const report = await page.evaluate(() => window.axe.run(document,
      { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] } }));
    const found = report.violations.map((v) => `${v.id} (${v.nodes.length}): ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`);
    check(found.length === 0, `${label}: ${found.join('; ')}`);
    return report.passes.length;
  };
  await page.click('#start');
  await page.waitForTimeout(300);
  await page.click('#stop');
  await page.click('summary');
  const passes = await audit('analysis view');
  await startGame(page, { colour: 'w', minutes: '1', increment: '0' });
  await audit('game view');
  // Board colours: squares against each other, against the pieces' black
  // outlines and white fills (3:1, graphics), the coordinates (4.5:1, text).
  const colours = await page.evaluate(() => {
    const fill = (sel) => getComputedStyle(document.querySelector(sel)).fill;
    return { light: fill('#board .square.white'), dark: fill('#board .square.black'),
      onLight: fill('#board .coordinate.white'), onDark: fill('#board .coordinate.black') };
  });
  const pairs = [['light', 'dark', colours.light, colours.dark, 3], ['dark', 'black piece', colours.dark, 'rgb(0,0,0)', 3],
    ['dark', 'white piece', colours.dark, 'rgb(255,255,255)', 3], ['light', 'black outline', colours.light, 'rgb(0,0,0)', 3],
    ['coordinate', 'light', colours.onLight, colours.light, 4.5], ['coordinate', 'dark', colours.onDark, colours.dark, 4.5]];
  const ratios = [];
  for (const [a, b, ca, cb, least] of pairs) {
    const ratio = contrast(ca, cb);
    ratios.push(`${a}/${b} ${ratio.toFixed(2)}`);
    check(ratio >= least, `${a} ${ca} against ${b} ${cb}: ${ratio.toFixed(2)}, needs ${least}`);
  }
  // Tab from the top reaches the board and the move field.
  await page.evaluate(() => document.activeElement.blur());
  const reached = new Set();
  for (let i = 0; i < 25; i++) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => (document.activeElement.closest('#board') ? 'board' : document.activeElement.id)));
  }
  check(reached.has('board') && reached.has('move-input'), `Tab reaches: ${[...reached].join(', ')}`);
  const label = await page.getAttribute('#board svg', 'aria-label');
  check(label === 'Chessboard', `board label: ${label}`);
  results.notes.push(`axe: no violations (${passes} rules passed); board contrast ${ratios.join(', ')}`);
  await context.close();
});

define('offline: with the server gone the page loads from its cache and analyses', async ({ browser, url, errors, stopServer }) => {
  const { context, page } = await openPage(browser, url, errors);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await stopServer();
  const response = await fetch(url).catch(() => null);
  check(response === null, 'the server still answers');
  await page.reload();
  await page.waitForFunction(() => window.zelkorPage && window.zelkorPage.engineReady(), null, { timeout: 20000 });
  check(await page.evaluate(() => window.crossOriginIsolated), 'not isolated offline');
  await page.click('#start');
  await page.waitForFunction(() => document.querySelectorAll('#lines li').length >= 1, null, { timeout: 10000 });
  await page.click('#stop');
  await page.waitForFunction(() => document.querySelector('#start').disabled === false);
  await page.screenshot({ path: join(shots, 'offline.png') });
  await context.close();
});

// ------------------------------------------------------------ the run

async function main() {
  const executablePath = findChromium();
  if (!executablePath) {
    const where = process.env.CHROMIUM ? `CHROMIUM=${process.env.CHROMIUM} is no file` : 'no chromium on PATH';
    console.log(`browser tests of the page: skipped: ${where} (apt-get install chromium, or set CHROMIUM to the browser)`);
    return 0;
  }
  if (!existsSync(join(site, 'index.html'))) {
    console.log(`browser tests of the page: 0 ok, 1 failing (no page in ${site}: make web-site)`);
    return 1;
  }
  mkdirSync(shots, { recursive: true });
  const { chromium } = await import('playwright-core');
  let { server, url } = await startServer();
  const browser = await chromium.launch({ executablePath, headless: true, args: browserArgs() });
  const version = browser.version();
  let passed = 0;
  let failed = 0;
  const stopServer = () => new Promise((done) => {
    server.removeAllListeners('exit');
    server.once('exit', done);
    server.kill('SIGTERM');
  });
  for (const test of tests) {
    if (only && !test.name.includes(only)) continue;
    const errors = [];
    const started = Date.now();
    let timer;
    try {
      await Promise.race([
        test.fn({ browser, url, errors, stopServer }),
        new Promise((_, reject) => { timer = setTimeout(() => reject(new Error('timed out')), TEST_TIMEOUT_MS); }),
      ]);
      check(errors.length === 0, errors.join('; '));
      passed++;
      console.log(`ok      ${test.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (error) {
      failed++;
      console.log(`FAILED  ${test.name}: ${process.env.VERBOSE ? error.stack : error.message.split('\n')[0]}`);
    } finally {
      clearTimeout(timer);
    }
  }
  await browser.close();
  server.kill('SIGTERM');
  console.log(`chromium ${version} (${executablePath}); screenshots in ${shots}`);
  for (const note of results.notes) console.log(`  ${note}`);
  console.log(`browser tests of the page: ${passed} ok, ${failed} failing`);
  return failed === 0 ? 0 : 1;
}

process.exitCode = await main();
