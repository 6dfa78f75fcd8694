// A game as the page keeps it: the starting position, the moves with the
// engine's evaluations and times, the end of the game, and its PGN.
import { Chess, DEFAULT_POSITION } from 'chess.js';
import { figurine, scorePgn } from './notation.mjs';

export { DEFAULT_POSITION };

// The end of the game in a position, or null: checkmate, stalemate,
// threefold repetition, the 50-move rule, insufficient material. The Chess
// instance must hold the game's moves for the repetition to count.
export function outcomeOf(chess) {
  if (chess.isCheckmate()) {
    return chess.turn() === 'w'
      ? { result: '0-1', reason: 'checkmate', text: 'Checkmate: Black wins' }
      : { result: '1-0', reason: 'checkmate', text: 'Checkmate: White wins' };
  }
  if (chess.isStalemate()) return { result: '1/2-1/2', reason: 'stalemate', text: 'Draw by stalemate' };
  if (chess.isInsufficientMaterial()) {
    return { result: '1/2-1/2', reason: 'insufficient material', text: 'Draw by insufficient material' };
  }
  if (chess.isThreefoldRepetition()) {
    return { result: '1/2-1/2', reason: 'repetition', text: 'Draw by threefold repetition' };
  }
  if (chess.isDrawByFiftyMoves()) return { result: '1/2-1/2', reason: '50-move rule', text: 'Draw by the 50-move rule' };
  return null;
}

// A side's clock fell: it loses, unless the other side has only its king
// left and so can never mate.
export function timeoutOutcome(chess, flagged) {
  const other = flagged === 'w' ? 'b' : 'w';
  const name = { w: 'White', b: 'Black' };
  const loneKing = chess.board().flat().filter((p) => p && p.color === other).length === 1;
  if (loneKing) {
    return { result: '1/2-1/2', reason: 'time', text: `${name[flagged]} ran out of time; draw, ${name[other]} cannot mate` };
  }
  return { result: other === 'w' ? '1-0' : '0-1', reason: 'time', text: `${name[flagged]} ran out of time: ${name[other]} wins` };
}

export class GameRecord {
  constructor(startFen = DEFAULT_POSITION) {
    this.startFen = new Chess(startFen).fen();
    // Each move: { san, uci, color, number, fen (after it), evaluation, thinkMs, clockMs }
    // evaluation: { score (White's view), depth } or undefined.
    this.moves = [];
    this.startEvaluation = undefined;
    this.outcome = null;
    this.headers = {};           // PGN tags of its own: players, time control
    this.chess = new Chess(this.startFen);
  }

  get ply() {
    return this.moves.length;
  }

  fenAt(ply) {
    return ply === 0 ? this.startFen : this.moves[ply - 1].fen;
  }

  turnAt(ply) {
    return this.fenAt(ply).split(' ')[1];
  }

  uciMoves(ply = this.moves.length) {
    return this.moves.slice(0, ply).map((m) => m.uci);
  }

  // Plays a move (SAN, UCI or { from, to, promotion }) if it is legal; returns
  // the new move record or null.
  play(move) {
    let played;
    try {
      played = this.chess.move(move);
    } catch {
      return null;
    }
    const record = { san: played.san, uci: played.lan, color: played.color,
      number: Number(played.before.split(' ')[5]), fen: played.after,
      figurine: figurine(played.san, played.color) };
    this.moves.push(record);
    this.outcome = outcomeOf(this.chess);
    return record;
  }

  // Keeps the first `ply` moves (take-back, or a new line from an earlier position).
  truncate(ply) {
    if (ply >= this.moves.length) return;
    this.moves.length = ply;
    this.chess = new Chess(this.startFen);
    for (const m of this.moves) this.chess.move(m.uci);
    this.outcome = outcomeOf(this.chess);
  }

  // The evaluation of the position after `ply` moves (0: the start).
  evaluationAt(ply) {
    return ply === 0 ? this.startEvaluation : this.moves[ply - 1].evaluation;
  }

  setEvaluation(ply, evaluation) {
    if (ply === 0) this.startEvaluation = evaluation;
    else this.moves[ply - 1].evaluation = evaluation;
  }

  // The game as PGN, each move's evaluation in a comment after it:
  // "{+0.35/12 1.2s}" (score in pawns from White's side, depth, think time).
  pgn(headers = {}) {
    const tags = {
      Event: 'Casual game', Site: 'zelkor web page', Date: pgnDate(new Date()), Round: '-',
      White: '?', Black: '?', Result: this.outcome ? this.outcome.result : '*', ...headers,
    };
    if (this.startFen !== DEFAULT_POSITION) {
      tags.SetUp = '1';
      tags.FEN = this.startFen;
    }
    if (this.outcome && !tags.Termination) tags.Termination = this.outcome.reason;
    const lines = Object.entries(tags).map(([k, v]) => `[${k} "${String(v).replace(/[\\"]/g, '\\$&')}"]`);
    const tokens = [];
    if (this.startEvaluation) tokens.push(`{${commentText(this.startEvaluation)}}`);
    this.moves.forEach((move, i) => {
      if (move.color === 'w') tokens.push(`${move.number}.`);
      else if (i === 0 || this.moves[i - 1].evaluation) tokens.push(`${move.number}...`);
      tokens.push(move.san);
      const comment = commentText(move.evaluation, move.thinkMs);
      if (comment) tokens.push(`{${comment}}`);
    });
    tokens.push(tags.Result);
    return `${lines.join('\n')}\n\n${wrap(tokens, 79)}\n`;
  }
}

// Loads a PGN into a new GameRecord (its headers come back too), or throws.
// Evaluations in the comments, as pgn() writes them, come back as well.
export function gameFromPgn(text) {
  const chess = new Chess();
  chess.loadPgn(text);
  const headers = chess.getHeaders();
  const game = new GameRecord(headers.FEN && headers.SetUp !== '0' ? headers.FEN : DEFAULT_POSITION);
  const comments = new Map(chess.getComments().map((c) => [c.fen, c.comment]));
  for (const move of chess.history({ verbose: true })) {
    const record = game.play(move.lan);
    const evaluation = evaluationFromComment(comments.get(move.after));
    if (evaluation) record.evaluation = evaluation;
  }
  return { game, headers };
}

// "+0.35/12 1.2s" or "-M3/20" -> { score, depth }, or undefined.
function evaluationFromComment(comment) {
  const match = /^\s*([+-])(?:(\d+\.\d+)|M(\d+))\/(\d+)/.exec(comment ?? '');
  if (!match) return undefined;
  const sign = match[1] === '-' ? -1 : 1;
  const score = match[2] !== undefined
    ? { kind: 'cp', value: sign * Math.round(Number(match[2]) * 100) }
    : { kind: 'mate', value: sign * Number(match[3]) };
  return { score, depth: Number(match[4]) };
}

function commentText(evaluation, thinkMs) {
  const parts = [];
  if (evaluation && evaluation.score) {
    parts.push(`${scorePgn(evaluation.score)}/${evaluation.depth ?? 0}`);
  }
  if (parts.length && thinkMs !== undefined) parts.push(`${(thinkMs / 1000).toFixed(1)}s`);
  return parts.join(' ');
}

function pgnDate(date) {
  const pad = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}.${pad(date.getMonth() + 1)}.${pad(date.getDate())}`;
}

function wrap(tokens, width) {
  const lines = [];
  let line = '';
  for (const token of tokens) {
    if (line && line.length + 1 + token.length > width) {
      lines.push(line);
      line = token;
    } else {
      line = line ? `${line} ${token}` : token;
    }
  }
  if (line) lines.push(line);
  return lines.join('\n');
}
