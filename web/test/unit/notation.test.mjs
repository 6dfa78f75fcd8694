import assert from 'node:assert/strict';
import { test } from 'node:test';
import { figurine, movesText, pvMoves, scorePgn, scoreText, whiteScore } from '../../app/notation.mjs';

test('SAN into figurines, pawn moves and castling kept', () => {
  const cases = [['Nxf3+', 'w', '\u2658xf3+'], ['Qh4#', 'b', '\u265Bh4#'], ['e8=Q', 'w', 'e8=\u2655'],
    ['exd1=N+', 'b', 'exd1=\u265E+'], ['O-O-O', 'w', 'O-O-O'], ['Rae1', 'w', '\u2656ae1'], ['Kxb2', 'b', '\u265Axb2']];
  for (const [san, color, expected] of cases) assert.equal(figurine(san, color), expected, san);
});

test('a principal variation from UCI moves: castling, en passant, promotion, cut at the first illegal move', () => {
  const fen = 'r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 30';
  const moves = pvMoves(fen, ['e5d6', 'e8g8', 'b7a8q', 'f8a8', 'e1c1', 'a8a2', 'h1h8', 'g8h8', 'e2e4', 'd1d2']);
  assert.deepEqual(moves.map((m) => m.san), ['exd6', 'O-O', 'bxa8=Q', 'Rxa8', 'O-O-O', 'Ra2', 'Rh8+', 'Kxh8']);
  assert.equal(movesText(moves),
    '30. exd6 O-O 31. bxa8=\u2655 \u265Cxa8 32. O-O-O \u265Ca2 33. \u2656h8+ \u265Axh8');
  const black = pvMoves('4k3/8/8/8/8/8/8/R3K3 b - - 3 41', ['e8d7', 'a1a7']);
  assert.equal(movesText(black), '41\u2026 \u265Ad7 42. \u2656a7+');
  assert.deepEqual(pvMoves(fen, ['e2e4']), []);
});

test('scores in White\'s view and as text', () => {
  const cases = [
    [{ kind: 'cp', value: 35 }, 'w', '+0.35', '+0.35'],
    [{ kind: 'cp', value: 35 }, 'b', '\u22120.35', '-0.35'],
    [{ kind: 'cp', value: 0 }, 'b', '0.00', '+0.00'],
    [{ kind: 'mate', value: 3 }, 'w', '#3', '+M3'],
    [{ kind: 'mate', value: 2 }, 'b', '#\u22122', '-M2'],
    [{ kind: 'cp', value: 120, bound: 'lowerbound' }, 'b', '\u2264\u22121.20', '-1.20'],
  ];
  for (const [score, turn, text, pgn] of cases) {
    const white = whiteScore(score, turn);
    assert.equal(scoreText(white), text, JSON.stringify(score) + turn);
    assert.equal(scorePgn(white), pgn);
  }
});
