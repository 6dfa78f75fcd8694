// Moves and scores as the page shows them: SAN in figurines, a principal
// variation from UCI moves, scores in pawns from White's side.
import { Chess } from 'chess.js';

const FIGURINES = {
  w: { K: '\u2654', Q: '\u2655', R: '\u2656', B: '\u2657', N: '\u2658' },
  b: { K: '\u265A', Q: '\u265B', R: '\u265C', B: '\u265D', N: '\u265E' },
};

// SAN with its piece letters as the mover's figurines ("Nxf3+" -> "♘xf3+",
// "e8=Q#" -> "e8=♕#"). Castling and pawn moves keep their letters.
export function figurine(san, color) {
  return san.replace(/[KQRBN]/g, (letter) => FIGURINES[color][letter]);
}

// "e7e8q" -> { from: 'e7', to: 'e8', promotion: 'q' }, or null.
export function uciToMove(uci) {
  const match = /^([a-h][1-8])([a-h][1-8])([qrbn])?$/.exec(uci);
  if (!match) return null;
  return match[3] ? { from: match[1], to: match[2], promotion: match[3] } : { from: match[1], to: match[2] };
}

// Plays UCI moves from a FEN with chess.js; returns the moves up to the first
// one that is not legal, as { san, figurine, color, number, uci }.
export function pvMoves(fen, uciMoves) {
  const chess = new Chess(fen);
  const moves = [];
  for (const uci of uciMoves) {
    const move = uciToMove(uci);
    if (!move) break;
    let played;
    try {
      played = chess.move(move);
    } catch {
      break;
    }
    moves.push({ san: played.san, figurine: figurine(played.san, played.color),
      color: played.color, number: Number(played.before.split(' ')[5]), uci });
  }
  return moves;
}

// Numbered move text: "12. ♘f3 ♞c6 13. ♗b5", or "12… ♞c6 13. ♗b5" when
// the first move is Black's.
export function movesText(moves, key = 'figurine') {
  const parts = [];
  moves.forEach((move, i) => {
    if (move.color === 'w') parts.push(`${move.number}.`);
    else if (i === 0) parts.push(`${move.number}\u2026`);
    parts.push(move[key]);
  });
  return parts.join(' ');
}

// An engine score (side to move's view) as White's view: { kind, value, bound }.
export function whiteScore(score, turn) {
  if (!score) return null;
  if (turn === 'w') return { ...score };
  const flipped = { kind: score.kind, value: -score.value };
  if (score.bound) flipped.bound = score.bound === 'lowerbound' ? 'upperbound' : 'lowerbound';
  return flipped;
}

// A White's-view score as text: "+0.35", "\u22121.20", "0.00", "#3", "#\u22122";
// bounds as "\u2265" / "\u2264" before it.
export function scoreText(score) {
  if (!score) return '';
  const bound = score.bound === 'lowerbound' ? '\u2265' : score.bound === 'upperbound' ? '\u2264' : '';
  if (score.kind === 'mate') {
    return `${bound}#${score.value < 0 ? '\u2212' : ''}${Math.abs(score.value)}`;
  }
  const pawns = (Math.abs(score.value) / 100).toFixed(2);
  const sign = score.value > 0 ? '+' : score.value < 0 ? '\u2212' : '';
  return `${bound}${sign}${pawns}`;
}

// The same score for a PGN comment, in plain ASCII: "+0.35", "-1.20", "+M3", "-M2".
export function scorePgn(score) {
  if (score.kind === 'mate') return `${score.value < 0 ? '-' : '+'}M${Math.abs(score.value)}`;
  const pawns = (Math.abs(score.value) / 100).toFixed(2);
  return `${score.value < 0 ? '-' : '+'}${pawns}`;
}

// Nodes and speed in a short form: 950, 12.3k, 4.56M.
export function countText(n) {
  if (n === undefined) return '';
  if (n < 10000) return String(n);
  if (n < 1e6) return `${(n / 1000).toFixed(1)}k`;
  if (n < 1e9) return `${(n / 1e6).toFixed(2)}M`;
  return `${(n / 1e9).toFixed(2)}G`;
}
