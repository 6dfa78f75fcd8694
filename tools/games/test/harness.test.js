// Self-test of the games harness: each misbehaviour of the fake engine must be
// recorded against the right engine, and the referee and scoring must hold.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Chess } from 'chess.js';
import { playCoordinateMove, parseOpenings, parseTimeControl } from '../lib/game.js';
import { eloEstimate } from '../lib/score.js';
import { resolveEngine } from '../lib/engines.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const harness = path.join(here, '..', 'match.js');
const fake = (mode = 'good') => `node ${path.join(here, 'fake-engine.js')} ${mode}`;

// Runs a match; resolves with the exit status, the summary data and the PGN text.
function match(a, b, extra) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'games-test-'));
  const args = [harness, '--engine', a, '--opponent', b, '--a-name', 'A', '--b-name', 'B',
    '--out', out, '--quiet', '--grace', '1000', ...extra];
  return new Promise((resolve) => {
    execFile('node', args, { maxBuffer: 64 << 20 }, (error, stdout, stderr) => {
      const status = error ? error.code : 0;
      const summaryPath = path.join(out, 'summary.json');
      const data = fs.existsSync(summaryPath) ? JSON.parse(fs.readFileSync(summaryPath, 'utf8')) : null;
      const pgn = fs.existsSync(path.join(out, 'games.pgn')) ? fs.readFileSync(path.join(out, 'games.pgn'), 'utf8') : '';
      fs.rmSync(out, { recursive: true, force: true });
      resolve({ status, data, pgn, stdout, stderr });
    });
  });
}

const quick = ['--movetime', '20', '--margin', '1000', '--games', '2', '--concurrency', '1'];
const zero = { illegal: 0, forfeit: 0, crash: 0, hang: 0, diagnostic: 0 };

describe('faults are recorded against the engine that made them', { concurrency: true }, () => {
  const cases = [
    // A's mode, B's mode, options, A's expected counts, termination of each game
    ['illegal', 'good', quick, { illegal: 2 }, 'illegal move'],
    ['nomove', 'good', quick, { illegal: 2 }, 'illegal move'],
    ['hang', 'good', quick, { hang: 2 }, 'hang'],
    ['crash', 'good', quick, { crash: 2 }, 'crash'],
    ['deaf', 'good', quick, { hang: 2 }, 'hang'],
    ['slow', 'good', ['--tc', '1', '--games', '2', '--concurrency', '1'], { forfeit: 2 }, 'time forfeit'],
  ];
  for (const [modeA, modeB, options, counts, termination] of cases) {
    it(`${modeA}: ${termination}, a loss, the engine restarted`, async () => {
      const { status, data, pgn } = await match(fake(modeA), fake(modeB), options);
      assert.equal(status, 1, 'faults of engine A give exit status 1');
      const games = pgn.trim().split(/\n\n(?=\[Event )/);
      assert.equal(games.length, 2);
      for (const [i, text] of games.entries()) {
        const chess = new Chess();
        chess.loadPgn(text);
        assert.equal(chess.getHeaders().Result, data.results[i].result);
        assert.equal(chess.getHeaders().Termination, termination);
      }
      for (const [kind, n] of Object.entries({ ...zero, ...counts })) {
        assert.equal(data.faults.A[kind], n, `A ${kind}`);
        assert.equal(data.faults.B[kind], 0, `B ${kind}`);
      }
      assert.equal(data.losses, 2);
      assert.deepEqual(data.results.map((r) => r.termination), [termination, termination]);
    });
  }

  it('a fault of engine B is B\'s, and A wins', async () => {
    const { status, data } = await match(fake('good'), fake('crash'), quick);
    assert.equal(status, 0);
    assert.equal(data.faults.B.crash, 2);
    assert.deepEqual(data.faults.A, { ...data.faults.A, ...zero });
    assert.equal(data.wins, 2);
  });

  it('an engine that dies after its move, as the game ends, is a crash; the result stands', async () => {
    // White's only move Kxa2 leaves two bare kings.
    const openings = path.join(os.tmpdir(), `games-test-openings-${process.pid}.txt`);
    fs.writeFileSync(openings, '8/8/8/8/8/8/p1k5/K7 w - - 0 1\n');
    const { status, data, pgn } = await match(`${fake('exit')} 1`, fake('good'), [...quick, '--openings', openings]);
    fs.rmSync(openings);
    assert.equal(status, 1);
    assert.equal(data.faults.A.crash, 1);
    assert.equal(data.faults.B.crash, 0);
    assert.deepEqual(data.results.map((r) => `${r.result} ${r.termination}`),
      ['1/2-1/2 insufficient material', '1/2-1/2 insufficient material']);
    assert.match(data.faultRecords[0].detail, /left (during the game|between games): exited with status 0/);
    assert.match(pgn, /\[FEN "8\/8\/8\/8\/8\/8\/p1k5\/K7 w - - 0 1"\]/);
    assert.match(pgn, /\n1\. Kxa2 1\/2-1\/2\n/);
  });

  it('diagnostic lines are counted with examples and do not end the game', async () => {
    const { status, data } = await match(fake('diagnostic'), fake('good'), quick);
    assert.equal(status, 1);
    assert.ok(data.faults.A.diagnostic >= 6, `${data.faults.A.diagnostic} lines`);
    const lines = data.faults.A.examples.map((e) => e.line);
    assert.deepEqual(lines.slice(0, 3), ['ERROR at ply 3: score out of window', 'white test_ king missing',
      'WARNING ! Unknown command']);
    assert.ok(lines.length <= 5);
    assert.ok(data.results.every((r) => !['illegal move', 'crash', 'hang'].includes(r.termination)));
  });

  it('a banner line at start is no non-UCI line; a later one is', async () => {
    const { status, data } = await match(fake('banner'), fake('diagnostic'), quick);
    assert.equal(status, 0);
    assert.equal(data.faults.A.diagnostic, 0);
    assert.ok(data.faults.B.diagnostic > 0);
  });

  it('a clean match: zelkor\'s answer quirks pass, colours alternate, PGN complete', async () => {
    const { status, data, pgn } = await match(fake('good'), fake('good'),
      ['--tc', '5+0.05', '--games', '4', '--concurrency', '2']);
    assert.equal(status, 0);
    assert.deepEqual(data.faults.A, { ...data.faults.A, ...zero });
    assert.deepEqual(data.faults.B, { ...data.faults.B, ...zero });
    assert.equal(data.wins + data.draws + data.losses, 4);
    assert.deepEqual(data.results.map((r) => r.white), ['A', 'B', 'A', 'B']);
    assert.equal(data.results[0].opening, data.results[1].opening);
    assert.notEqual(data.results[1].opening, data.results[2].opening);
    const games = pgn.trim().split(/\n\n(?=\[Event )/);
    assert.equal(games.length, 4);
    for (const [i, text] of games.entries()) {
      const chess = new Chess();
      chess.loadPgn(text);
      const r = data.results[i];
      assert.equal(chess.getHeaders().Result, r.result);
      assert.equal(chess.getHeaders().Termination, r.termination);
      assert.equal(chess.getHeaders().TimeControl, '5+0.05');
      assert.equal(chess.history().length, r.plies + parseOpenings(r.opening)[0].moves.length);
      // The game ends where the referee said it ends.
      const over = { checkmate: chess.isCheckmate(), stalemate: chess.isStalemate(),
        'insufficient material': chess.isInsufficientMaterial(),
        'threefold repetition': chess.isThreefoldRepetition(), 'fifty-move rule': chess.isDrawByFiftyMoves() };
      assert.ok(over[r.termination], `game ${i + 1} ended by ${r.termination}`);
    }
  });
});

// The commands each engine process got and the lines it wrote, from --debug:
// { 'worker name': [['>', text] | ['<', text], ...] }.
function traffic(stderr) {
  const byEngine = {};
  for (const line of stderr.split('\n')) {
    const match = /^\[(\d+ [^\]]+)\] ([<>]) (.*)$/.exec(line);
    if (match) (byEngine[match[1]] ??= []).push([match[2], match[3]]);
  }
  return byEngine;
}

// Every "go ponder" ends with "ponderhit" or "stop" before any other command,
// and after "stop" the engine's bestmove is read before the next command.
function checkPonderOrder(byEngine) {
  const counts = { ponder: 0, ponderhit: 0, stop: 0 };
  for (const [name, lines] of Object.entries(byEngine)) {
    let state = 'idle';
    for (const [dir, text] of lines) {
      const word = text.split(' ')[0];
      if (dir === '<') {
        if (word === 'bestmove' && state === 'stopped') state = 'idle';
        continue;
      }
      if (state === 'pondering') {
        assert.ok(word === 'ponderhit' || word === 'stop', `${name}: "${text}" during a ponder search`);
        counts[word] += 1;
        state = word === 'stop' ? 'stopped' : 'idle';
      } else {
        assert.notEqual(state, 'stopped', `${name}: "${text}" before the bestmove that answers "stop"`);
        if (/^go ponder /.test(text)) {
          counts.ponder += 1;
          state = 'pondering';
        }
        assert.ok(!['ponderhit', 'stop'].includes(word), `${name}: "${text}" without a ponder search`);
      }
    }
  }
  return counts;
}

// Knight against knight, 20 plies from the fifty-move rule: random games end
// within 20 plies (a capture ends them at once, by insufficient material).
const shortGames = path.join(os.tmpdir(), `games-test-short-${process.pid}.txt`);
fs.writeFileSync(shortGames, '4k3/8/8/8/8/8/8/1N2K1n1 w - - 80 1\n');
process.on('exit', () => fs.rmSync(shortGames, { force: true }));
const ponderQuick = ['--ponder', '--movetime', '20', '--margin', '1000', '--games', '2', '--concurrency', '1',
  '--openings', shortGames];

describe('pondering and node limits', { concurrency: true }, () => {
  it('ponder hits: the clock does not run while an engine ponders, and runs from "ponderhit"', async () => {
    // Both play the first legal move and ponder on the first legal reply, so
    // every guess is right; B takes 100 ms a move, which A spends pondering.
    const { status, data, stderr } = await match(`${fake('first')}`, `${fake('first')} 100`,
      ['--ponder', '--tc', '3+0', '--games', '2', '--concurrency', '2', '--debug']);
    assert.equal(status, 0);
    const counts = checkPonderOrder(traffic(stderr));
    for (const id of ['A', 'B']) {
      assert.deepEqual(data.faults[id], { ...data.faults[id], ...zero });
      assert.ok(data.faults[id].ponders > 10, `${id} pondered ${data.faults[id].ponders} times`);
    }
    assert.equal(counts.ponder, data.faults.A.ponders + data.faults.B.ponders);
    assert.equal(counts.ponderhit, data.faults.A.ponderHits + data.faults.B.ponderHits);
    // The game's last ponder search is stopped; all others were hits.
    assert.ok(counts.stop <= 4, `${counts.stop} stops`);
    // B's 100 ms a move (13 moves or more after the opening) come off B's
    // clock only; A answers each ponderhit at once.
    assert.ok(data.faults.A.minClockLeftMs > 2000, `A kept ${data.faults.A.minClockLeftMs} ms`);
    assert.ok(data.faults.B.minClockLeftMs < 1800, `B kept ${data.faults.B.minClockLeftMs} ms`);
  });

  it('ponder misses: "stop", the answer read, then the new position and go', async () => {
    const { status, data, stderr } = await match(fake('first'), fake('good'), [...ponderQuick, '--debug']);
    assert.equal(status, 0);
    const counts = checkPonderOrder(traffic(stderr));
    assert.ok(counts.stop > 5, `${counts.stop} stops`);
    assert.ok(traffic(stderr)['0 A'].some(([dir, text]) => dir === '>' && /^go ponder movetime 20$/.test(text)));
    assert.deepEqual(data.faults.A, { ...data.faults.A, ...zero });
    assert.deepEqual(data.faults.B, { ...data.faults.B, ...zero });
  });

  it('faults while pondering: a crash or a deaf "stop" loses, an early bestmove is a non-UCI line', async () => {
    const cases = [
      // A's mode, A's expected counts, termination of each game or null
      ['pondercrash 1', { crash: 2 }, 'crash'],
      ['ponderdeaf', { hang: 2 }, 'hang'],
      ['ponderearly', {}, null],
    ];
    // A fault ends its game at the first ponder search: those games start
    // from a position that no few random moves can end.
    const longGames = path.join(os.tmpdir(), `games-test-long-${process.pid}.txt`);
    fs.writeFileSync(longGames, 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n');
    await Promise.all(cases.map(async ([mode, counts, termination]) => {
      const options = termination ? [...ponderQuick, '--openings', longGames] : ponderQuick;
      const { data } = await match(fake(mode), fake(mode === 'ponderdeaf' ? 'first' : 'good'), options);
      for (const [kind, n] of Object.entries({ ...zero, ...counts })) {
        if (kind !== 'diagnostic') assert.equal(data.faults.A[kind], n, `${mode}: A ${kind}`);
        assert.equal(data.faults.B[kind], 0, `${mode}: B ${kind}`);
      }
      if (termination) assert.deepEqual(data.results.map((r) => r.termination), [termination, termination]);
      if (mode === 'ponderearly') {
        assert.ok(data.faults.A.diagnostic > 0);
        assert.match(data.faults.A.examples[0].line, /^bestmove before ponderhit or stop: bestmove /);
        assert.ok(data.results.every((r) => !['illegal move', 'crash', 'hang'].includes(r.termination)));
      }
    }));
    fs.rmSync(longGames, { force: true });
  });

  it('go nodes: the limit is sent, the overshoot of the last reported nodes is kept', async () => {
    const { status, data, pgn, stderr } = await match(fake('good'), fake('overnodes'),
      ['--nodes', '1000', '--games', '2', '--concurrency', '1', '--openings', shortGames, '--debug']);
    assert.equal(status, 0);
    const gos = Object.values(traffic(stderr)).flat().filter(([dir, text]) => dir === '>' && /^go /.test(text));
    assert.ok(gos.length > 4 && gos.every(([, text]) => text === 'go nodes 1000'));
    assert.equal(data.faults.A.maxNodesOver, 0);
    assert.equal(data.faults.B.maxNodesOver, 500);
    assert.match(pgn, /\[TimeControl "nodes 1000"\]/);
  });

  it('rejects a node limit with a clock, a move time or pondering', async () => {
    for (const extra of [['--nodes', '100', '--tc', '1'], ['--nodes', '100', '--movetime', '10'],
      ['--nodes', '100', '--ponder'], ['--nodes', '0']]) {
      const { status } = await match(fake(), fake(), extra);
      assert.equal(status, 2, extra.join(' '));
    }
  });
});

describe('referee and scoring', () => {
  it('an engine command keeps its arguments, in argv and in its name', () => {
    const table = [
      ['build/zelkor --standard-uci', [path.resolve('build/zelkor'), '--standard-uci'], 'zelkor --standard-uci'],
      ['build32/zelkor', [path.resolve('build32/zelkor')], 'zelkor'],
      ['node test/fake-engine.js crash', ['node', path.resolve('test/fake-engine.js'), 'crash'], 'fake-engine.js crash'],
    ];
    for (const [text, argv, name] of table) {
      const engine = resolveEngine(text);
      assert.deepEqual(engine.argv, argv, text);
      assert.equal(engine.name, name, text);
    }
  });

  it('takes exactly the legal coordinate moves', () => {
    const fen = 'r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1';
    const table = [['e1g1', true], ['e1c1', true], ['e1h1', false], ['b7b8', false], ['b7b8q', true],
      ['b7a8n', true], ['b7b8k', false], ['a1a2q', false], ['0000', false], ['e1e3', false], ['', false],
      ['E1G1', false]];
    for (const [text, legal] of table) {
      const chess = new Chess(fen);
      assert.equal(playCoordinateMove(chess, text) !== null, legal, text);
      assert.equal(chess.fen() !== fen, legal, `${text} leaves the board as it was unless legal`);
    }
  });

  it('reads time controls and rejects bad ones', () => {
    assert.deepEqual(parseTimeControl('10+0.1'), { baseMs: 10000, incMs: 100 });
    assert.deepEqual(parseTimeControl('60'), { baseMs: 60000, incMs: 0 });
    assert.deepEqual(parseTimeControl('2+1'), { baseMs: 2000, incMs: 1000 });
    for (const bad of ['', '10+', '+1', '40/60', '1m']) assert.throws(() => parseTimeControl(bad), bad);
  });

  it('reads openings as moves or FEN, and rejects an illegal one', () => {
    const [moves, fen] = parseOpenings('# comment\ne4 e5 Nf3\n\n8/8/8/4k3/8/8/4P3/4K3 w - -\n');
    assert.deepEqual(moves.moves, ['e2e4', 'e7e5', 'g1f3']);
    assert.equal(fen.fen, '8/8/8/4k3/8/8/4P3/4K3 w - - 0 1');
    assert.throws(() => parseOpenings('e4 e4'), /illegal move e4/);
  });

  it('the shipped openings: at least 50, distinct, and none over', () => {
    const openings = parseOpenings(fs.readFileSync(path.join(here, '..', 'openings.txt'), 'utf8'));
    assert.ok(openings.length >= 50);
    assert.equal(new Set(openings.map((o) => o.moves.join(' '))).size, openings.length);
    for (const opening of openings) {
      const chess = new Chess();
      for (const m of opening.moves) chess.move(m);
      assert.ok(!chess.isGameOver() && !chess.isCheck(), opening.text);
    }
  });

  it('Elo: zero at even, symmetric, known value, margin shrinks with games', () => {
    assert.equal(eloEstimate(10, 0, 10).elo, 0);
    assert.ok(Math.abs(eloEstimate(75, 0, 25).elo - 190.85) < 0.01);
    const e = eloEstimate(30, 40, 10);
    assert.ok(Math.abs(e.elo + eloEstimate(10, 40, 30).elo) < 1e-9);
    assert.ok(eloEstimate(300, 400, 100).margin < e.margin / 3);
    assert.equal(eloEstimate(5, 0, 0).elo, Infinity);
  });
});
