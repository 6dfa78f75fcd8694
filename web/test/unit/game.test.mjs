import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Chess } from 'chess.js';
import { GameRecord, gameFromPgn, outcomeOf, timeoutOutcome } from '../../app/game.mjs';

test('the end of the game: mate, stalemate, material, repetition, 50 moves', () => {
  const cases = [
    ['6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1', ['d1d8'], '1-0', 'checkmate'],
    ['7k/5Q2/6K1/8/8/8/8/8 w - - 0 1', ['f7f6', 'h8g8', 'f6f7'], null, null],
    ['7k/8/6K1/8/8/8/8/5Q2 w - - 0 1', ['f1f7'], '1/2-1/2', 'stalemate'],
    ['8/8/8/4k3/8/8/3nK3/8 w - - 0 1', ['e2d2'], '1/2-1/2', 'insufficient material'],
    ['4k3/8/8/8/8/8/8/R3K3 w - - 99 80', ['a1a2'], '1/2-1/2', '50-move rule'],
    [undefined, ['g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1', 'f6g8'], '1/2-1/2', 'repetition'],
    [undefined, ['g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1'], null, null],
  ];
  for (const [fen, moves, result, reason] of cases) {
    const game = new GameRecord(fen);
    for (const m of moves) assert.ok(game.play(m), m);
    assert.equal(game.outcome?.result ?? null, result, `${fen} ${moves}`);
    assert.equal(game.outcome?.reason ?? null, reason);
  }
  const game = new GameRecord();
  for (const m of ['g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1', 'f6g8']) game.play(m);
  game.truncate(7);
  assert.equal(game.outcome, null, 'a take-back undoes the repetition');
  assert.equal(game.play('e2e5'), null);
});

test('on time: a loss, or a draw when the other side has only its king', () => {
  assert.equal(timeoutOutcome(new Chess(), 'w').result, '0-1');
  assert.equal(timeoutOutcome(new Chess('4k3/8/8/8/8/8/8/R3K3 w - - 0 1'), 'b').result, '1-0');
  assert.equal(timeoutOutcome(new Chess('4k3/8/8/8/8/8/8/R3K3 w - - 0 1'), 'w').result, '1/2-1/2');
  assert.equal(outcomeOf(new Chess()), null);
});

test('PGN with the evaluations as comments reads back, from a set-up position and through a repetition', () => {
  const fen = '4k3/8/8/8/8/8/4P3/4K2R w K - 0 1';
  const game = new GameRecord(fen);
  const moves = ['e1g1', 'e8d8', 'f1f2', 'd8e8', 'f2f1', 'e8d8', 'f1f2', 'd8e8', 'f2f1', 'e8d8'];
  moves.forEach((m, i) => {
    game.play(m);
    game.moves[i].evaluation = { score: { kind: 'cp', value: 300 + i }, depth: 10 + i };
    game.moves[i].thinkMs = 1234;
  });
  game.moves[9].evaluation = { score: { kind: 'mate', value: -2 }, depth: 30 };
  game.headers = { White: 'You', Black: 'zelkor', TimeControl: '180+2' };
  const pgn = game.pgn(game.headers);
  assert.match(pgn, /\[FEN "4k3\/8\/8\/8\/8\/8\/4P3\/4K2R w K - 0 1"\]/);
  assert.match(pgn, /1\. O-O \{\+3\.00\/10 1\.2s\} 1\.\.\. Kd8 \{\+3\.01\/11 1\.2s\}/);
  assert.equal(game.outcome.reason, 'repetition');
  assert.match(pgn, /Kd8\s\{-M2\/30 1\.2s\} 1\/2-1\/2\n$/);
  const chess = new Chess();
  chess.loadPgn(pgn);
  assert.deepEqual(chess.history({ verbose: true }).map((m) => m.lan), moves);
  assert.equal(chess.getHeaders().TimeControl, '180+2');
  assert.equal((pgn.match(/\{[^}]*\}/g) || []).length, 10, 'one comment per move, repeated positions too');
  const { game: again, headers } = gameFromPgn(pgn);
  assert.equal(again.startFen, fen);
  assert.deepEqual(again.uciMoves(), moves);
  assert.deepEqual(again.moves[1].evaluation, { score: { kind: 'cp', value: 301 }, depth: 11 });
  assert.deepEqual(again.moves[9].evaluation, { score: { kind: 'mate', value: -2 }, depth: 30 });
  assert.equal(headers.White, 'You');
  for (const line of pgn.split('\n')) assert.ok(line.length <= 79, line);
});
