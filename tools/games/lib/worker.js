// One match worker in its own thread: a pair of engine processes playing the
// games the main thread hands out, so the timing of one game never waits on
// the work of another.
import { parentPort, workerData } from 'node:worker_threads';
import fs from 'node:fs';
import { UciEngine, EngineFault, newEngineStats } from './engine.js';
import { playGame, GRACE_MS } from './game.js';

const { specs, limits, cwd, debug, k } = workerData;
const stats = { A: newEngineStats(), B: newEngineStats() };
let stopping = false;
let answer = null;   // resolves the pending request for a game

fs.mkdirSync(cwd, { recursive: true });
// The hand-shake gets twice the grace of a move: 10 s by default.
const handshakeMs = 2 * (limits.graceMs ?? GRACE_MS);
const engines = {
  A: new UciEngine({ ...specs.A, cwd, handshakeMs, ponder: Boolean(limits.ponder) }, stats.A),
  B: new UciEngine({ ...specs.B, cwd, handshakeMs, ponder: Boolean(limits.ponder) }, stats.B),
};
if (debug) {
  for (const [id, engine] of Object.entries(engines)) {
    engine.log = (dir, text) => process.stderr.write(`[${k} ${specs[id].name}] ${dir} ${text}\n`);
  }
}

parentPort.on('message', (message) => {
  if (message.type === 'game') {
    const resolve = answer;
    answer = null;
    resolve(message.game);
  } else if (message.type === 'stop') {
    stopping = true;
    for (const engine of Object.values(engines)) engine.kill();
    if (answer) answer(null);
  }
});

function nextGame() {
  return new Promise((resolve) => {
    answer = resolve;
    parentPort.postMessage({ type: 'ask' });
  });
}

// Crash faults of engines that died while they had nothing to do; the game's
// result stands.
// The silent exits, and the engines that left after their last move but
// whose exit has not been seen yet: each live engine is asked "isready", which
// a dead one cannot answer.
async function leftEngines(when) {
  const faults = silentExits(when);
  for (const [id, engine] of Object.entries(engines)) {
    if (!engine.alive) continue;
    try {
      await engine.isReady();
    } catch (err) {
      if (!(err instanceof EngineFault)) throw err;
      stats[id][err.kind] += 1;
      faults.push({ id, kind: err.kind, detail: `${specs[id].name} ${when}: ${err.detail}` });
    }
  }
  return faults;
}

function silentExits(when) {
  const faults = [];
  for (const [id, engine] of Object.entries(engines)) {
    const info = engine.takeSilentExit();
    if (info === null) continue;
    stats[id].crash += 1;
    faults.push({ id, kind: 'crash', detail: `${specs[id].name} ${when}: ${info}` });
  }
  return faults;
}

// Readies both engines for a game: a fresh process where none runs, then
// "ucinewgame" and "isready". A process from an earlier game that turns out to
// have died idle is a crash fault but not a loss: it is started afresh once.
// Any other failure here loses the game.
async function prepareEngines(game, ids, faults) {
  for (const side of ['w', 'b']) {
    const id = ids[side];
    const engine = engines[id];
    engine.gameNo = game.gameNo;
    for (let fresh = !engine.alive; ; fresh = true) {
      try {
        if (fresh) await engine.start();
        await engine.newGame(game.gameNo);
        break;
      } catch (err) {
        if (!(err instanceof EngineFault)) throw err;
        await engine.stop();
        if (/^cannot run/.test(err.detail)) return { abort: `${specs[id].name}: ${err.detail}` };
        stats[id][err.kind] += 1;
        if (!fresh && err.kind === 'crash') {
          faults.push({ id, kind: 'crash', detail: `${specs[id].name} left between games: ${err.detail}` });
          continue;
        }
        const detail = `${specs[id].name} ${fresh ? 'at start' : 'before the game'}: ${err.detail}`;
        faults.push({ id, kind: err.kind, detail });
        return {
          record: { gameNo: game.gameNo, opening: game.opening, result: side === 'w' ? '0-1' : '1-0',
            termination: err.kind, detail, faults, plies: 0,
            moves: [...game.opening.moves], sans: [...game.opening.sans] },
        };
      }
    }
  }
  return {};
}

try {
  for (let game = await nextGame(); game && !stopping; game = await nextGame()) {
    const ids = game.aWhite ? { w: 'A', b: 'B' } : { w: 'B', b: 'A' };
    const early = silentExits('left between games');
    const started = await prepareEngines(game, ids, early);
    if (started.abort) {
      parentPort.postMessage({ type: 'abort', reason: started.abort });
      break;
    }
    const record = started.record ?? await playGame({
      players: { w: { engine: engines[ids.w], id: ids.w }, b: { engine: engines[ids.b], id: ids.b } },
      opening: game.opening, limits, gameNo: game.gameNo,
    });
    if (stopping) break;
    if (!started.record) record.faults.unshift(...early);
    // A hung engine is killed; a crashed one is gone already. Both start afresh next game.
    for (const fault of record.faults) if (fault.kind === 'hang') await engines[fault.id].stop();
    record.faults.push(...await leftEngines('left during the game'));
    record.aWhite = game.aWhite;
    parentPort.postMessage({ type: 'record', record, stats });
  }
  if (!stopping) {
    const late = await leftEngines('left after its last game');
    if (late.length) parentPort.postMessage({ type: 'late', faults: late });
  }
} finally {
  await Promise.all(Object.values(engines).map((engine) => engine.quit()));
  // After a stop the last game's figures are not kept: its end was the harness's doing.
  if (!stopping) parentPort.postMessage({ type: 'stats', stats });
  parentPort.close();
}
