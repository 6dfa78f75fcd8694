import assert from 'node:assert/strict';
import { test } from 'node:test';
import { UciClient } from '../../app/engine-client.mjs';

// A scripted engine: records what it is sent; the test answers by hand.
function scriptedEngine() {
  const engine = { sent: [], listener: null };
  engine.send = (line) => engine.sent.push(line);
  engine.onLine = (cb) => { engine.listener = cb; };
  engine.say = (...lines) => lines.forEach((l) => engine.listener(l));
  engine.terminate = () => {};
  return engine;
}

test('hand-shake, options, and a second search that waits for the first one\'s bestmove', async () => {
  const engine = scriptedEngine();
  let t = 0;
  const client = new UciClient(engine, { now: () => t });
  const started = client.start();
  engine.say('id name Zelkor 1', 'option name MultiPV type spin default 1 min 1 max 8', 'uciok');
  await Promise.resolve();
  engine.say('readyok');
  await started;
  assert.equal(client.name, 'Zelkor 1');
  assert.ok(client.hasOption('MultiPV') && !client.hasOption('Ponder'));

  const infos = [];
  const first = client.go({ moves: ['e2e4'], options: { MultiPV: 3, Ponder: 'true' }, onInfo: (i) => infos.push(i) });
  await Promise.resolve();
  const second = client.go({ fen: '8/8/8/8/8/8/k7/K7 w - - 0 1', words: 'depth 1', options: { MultiPV: 3 } });
  await Promise.resolve();
  assert.deepEqual(engine.sent.slice(2), ['setoption name MultiPV value 3', 'position startpos moves e2e4', 'go infinite']);
  engine.say('info depth 1 multipv 2 score cp 5 pv e7e5');
  t = 100;
  assert.ok(client.stop());
  assert.ok(!client.stop(), 'one stop per search');
  t = 107;
  engine.say('bestmove e7e5');
  const result = await first;
  assert.equal(result.move, 'e7e5');
  assert.equal(result.stopLatencyMs, 7);
  assert.equal(infos[0].multipv, 2);
  await new Promise((r) => setTimeout(r, 0));
  assert.deepEqual(engine.sent.slice(6), ['position fen 8/8/8/8/8/8/k7/K7 w - - 0 1', 'go depth 1'],
    'the second search starts after the first bestmove, without setting MultiPV again');
  engine.say('bestmove a1b1');
  assert.equal((await second).move, 'a1b1');
  assert.equal(client.log.filter((e) => e.dir === 'in').length, 7);
});

test('a new game asked for during a search comes after its bestmove and before the next search', async () => {
  const engine = scriptedEngine();
  const client = new UciClient(engine);
  const running = client.go({});
  client.stop();
  const ready = client.newGame();
  const next = client.go({ moves: ['d2d4'], words: 'wtime 1000 btime 1000' });
  assert.deepEqual(engine.sent, ['position startpos', 'go infinite', 'stop']);
  engine.say('bestmove e2e4');
  assert.deepEqual(engine.sent.slice(3), ['ucinewgame', 'isready', 'position startpos moves d2d4', 'go wtime 1000 btime 1000']);
  engine.say('readyok');
  await ready;
  assert.equal((await running).move, 'e2e4');
  engine.say('bestmove d7d5');
  assert.equal((await next).move, 'd7d5');
});
