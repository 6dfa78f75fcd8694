// Plays one refereed game between two running engines: clocks, legality of
// every move, and the end of the game by the rules or by a fault.
import { Chess } from 'chess.js';
import { EngineFault } from './engine.js';

export const GRACE_MS = 5000;   // default wait past the budget before a silent engine counts as hung

// Parses "10+0.1" (seconds) into milliseconds.
export function parseTimeControl(text) {
  const match = /^(\d+(?:\.\d+)?)(?:\+(\d+(?:\.\d+)?))?$/.exec(text);
  if (!match) throw new Error(`bad time control "${text}" (expected BASE+INC in seconds)`);
  return { baseMs: Math.round(Number(match[1]) * 1000), incMs: Math.round(Number(match[2] ?? 0) * 1000) };
}

// Reads openings: one per line, a FEN (it has '/') or a list of moves from the
// start position (SAN or coordinates); '#' starts a comment line.
export function parseOpenings(text) {
  const openings = [];
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (line === '' || line.startsWith('#')) continue;
    const chess = new Chess();
    let fen = null;
    if (line.includes('/')) {
      fen = line.split(/\s+/).length === 4 ? `${line} 0 1` : line;
      chess.load(fen);
    } else {
      for (const move of line.split(/\s+/)) {
        try {
          chess.move(move, { strict: false });
        } catch {
          throw new Error(`opening "${line}": illegal move ${move}`);
        }
      }
    }
    const history = chess.history({ verbose: true });
    openings.push({ text: line, fen, moves: history.map(toUci), sans: history.map((m) => m.san) });
  }
  if (openings.length === 0) throw new Error('no openings');
  return openings;
}

export function toUci(move) {
  return move.from + move.to + (move.promotion ?? '');
}

// Plays the legal move the coordinate text names, exactly (a promotion needs
// its piece, other moves take none); returns it, or null when there is none.
// The object form of chess.js's move() matches without building SAN for every
// legal move, which keeps the referee quick between the engines' moves.
export function playCoordinateMove(chess, text) {
  const match = /^([a-h][1-8])([a-h][1-8])([qrbn]?)$/.exec(text);
  if (!match) return null;
  const [, from, to, promotion] = match;
  let move;
  try {
    move = chess.move({ from, to, promotion: promotion || undefined });
  } catch {
    return null;
  }
  if (promotion && !move.promotion) {
    chess.undo();
    return null;
  }
  return move;
}

// A board with the opening played on it.
export function openingBoard(opening) {
  const chess = new Chess();
  if (opening.fen) chess.load(opening.fen);
  for (const move of opening.moves) {
    chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
  }
  return chess;
}

// The end of the game by the rules, or null while it goes on.
function ruleOutcome(chess) {
  const moverLoses = chess.turn() === 'w' ? '0-1' : '1-0';
  if (chess.isCheckmate()) return { result: moverLoses, termination: 'checkmate' };
  if (chess.isStalemate()) return { result: '1/2-1/2', termination: 'stalemate' };
  if (chess.isInsufficientMaterial()) return { result: '1/2-1/2', termination: 'insufficient material' };
  if (chess.isThreefoldRepetition()) return { result: '1/2-1/2', termination: 'threefold repetition' };
  if (chess.isDrawByFiftyMoves()) return { result: '1/2-1/2', termination: 'fifty-move rule' };
  return null;
}

// The limit words of a "go" for the side to move: the clocks, the move time
// or the node count.
export function goWords(limits, clocks) {
  if (limits.mode === 'movetime') return `movetime ${limits.movetimeMs}`;
  if (limits.mode === 'nodes') return `nodes ${limits.nodes}`;
  return `wtime ${Math.floor(clocks.w)} btime ${Math.floor(clocks.b)} winc ${limits.incMs} binc ${limits.incMs}`;
}

// How long a silent engine is waited for: its clock (or movetime) plus the
// margin and the grace; under a node limit the grace plus 1 ms for every 100
// nodes (a search at 100,000 nodes per second or more).
function answerTimeoutMs(limits, clockMs) {
  const grace = limits.graceMs ?? GRACE_MS;
  if (limits.mode === 'movetime') return limits.movetimeMs + limits.marginMs + grace;
  if (limits.mode === 'nodes') return grace + limits.nodes / 100;
  return clockMs + limits.marginMs + grace;
}

// players: { w: { engine, id }, b: { engine, id } } where id is 'A' or 'B', both
// engines ready for a new game.
// limits: { mode: 'clock', baseMs, incMs, marginMs, graceMs, ponder } or
//         { mode: 'movetime', movetimeMs, marginMs, graceMs, ponder } or
//         { mode: 'nodes', nodes, graceMs }.
// With limits.ponder, an engine that can ponder (engine.canPonder) ponders on
// the move its bestmove line names, with the clocks as they stand once its
// move is played; its clock does not run meanwhile. On the opponent's move it
// gets "ponderhit" when it guessed right, and its clock runs from there;
// otherwise "stop", its answer is read and thrown away, and a normal search
// follows.
// Returns the game record; faults of each side are in record.faults.
export async function playGame({ players, opening, limits, gameNo }) {
  const chess = openingBoard(opening);
  const moves = [...opening.moves];
  const sans = [...opening.sans];
  const clocks = { w: limits.baseMs, b: limits.baseMs };
  const faults = [];
  const record = { gameNo, opening, faults, result: '*', termination: '', detail: '' };
  const end = (result, termination, detail = '') => Object.assign(record, { result, termination, detail });
  const loseFor = (side) => (side === 'w' ? '0-1' : '1-0');
  const fenPrefix = opening.fen ? `position fen ${opening.fen}` : 'position startpos';
  const positionOf = (list) => (list.length ? `${fenPrefix} moves ${list.join(' ')}` : fenPrefix);
  const pondering = { w: null, b: null };   // the move each side ponders on, or null

  let outcome = ruleOutcome(chess);
  while (!outcome) {
    const side = chess.turn();
    const { engine, id } = players[side];
    const stats = engine.stats;
    const timeoutMs = answerTimeoutMs(limits, clocks[side]);
    let answer;
    try {
      const expected = pondering[side];
      pondering[side] = null;
      if (expected !== null && expected === moves[moves.length - 1]) {
        answer = await engine.ponderHit(timeoutMs);
      } else {
        if (expected !== null) await engine.stopPonder(limits.graceMs ?? GRACE_MS);
        answer = await engine.go(positionOf(moves), `go ${goWords(limits, clocks)}`, timeoutMs);
      }
    } catch (err) {
      if (!(err instanceof EngineFault)) throw err;
      const detail = `${engine.config.name} at move ${chess.moveNumber()}: ${err.detail}`;
      faults.push({ id, kind: err.kind, detail });
      end(loseFor(side), err.kind, detail);
      break;
    }
    stats.moves += 1;
    const { move, elapsedMs } = answer;
    if (limits.mode === 'nodes') {
      if (answer.nodes !== null) {
        const over = answer.nodes - limits.nodes;
        if (stats.maxNodesOver === null || over > stats.maxNodesOver) stats.maxNodesOver = over;
      }
    } else {
      let overMs;
      if (limits.mode === 'movetime') {
        overMs = elapsedMs - limits.movetimeMs;
      } else {
        clocks[side] -= elapsedMs;
        overMs = -clocks[side];
        if (stats.minClockLeftMs === null || clocks[side] < stats.minClockLeftMs) stats.minClockLeftMs = clocks[side];
      }
      if (stats.maxOverMs === null || overMs > stats.maxOverMs) stats.maxOverMs = overMs;
      if (overMs > limits.marginMs) {
        const detail = `${engine.config.name} at move ${chess.moveNumber()}: ${Math.round(elapsedMs)} ms used, ` +
          `${Math.round(overMs)} ms over`;
        faults.push({ id, kind: 'forfeit', detail });
        end(loseFor(side), 'time forfeit', detail);
        break;
      }
    }
    const legal = playCoordinateMove(chess, move);
    if (!legal) {
      const detail = `${engine.config.name} played ${move || '(nothing)'} in ${chess.fen()}`;
      faults.push({ id, kind: 'illegal', detail });
      end(loseFor(side), 'illegal move', detail);
      break;
    }
    moves.push(toUci(legal));
    sans.push(legal.san);
    if (limits.mode === 'clock') clocks[side] += limits.incMs;
    outcome = ruleOutcome(chess);
    if (!outcome && limits.ponder && engine.canPonder && answer.ponder !== null) {
      // The ponder move must be a legal reply; a bad one is noted and not pondered on.
      const reply = playCoordinateMove(chess, answer.ponder);
      if (reply) {
        chess.undo();
        pondering[side] = toUci(reply);
        engine.startPonder(positionOf([...moves, pondering[side]]), `go ponder ${goWords(limits, clocks)}`);
      } else {
        engine.noteDiagnostic(`ponder move ${answer.ponder} is no legal reply to ${move}`);
      }
    }
  }
  if (outcome) end(outcome.result, outcome.termination);
  // An engine still pondering when the game ends is stopped; its faults there
  // are counted, but the result stands.
  for (const side of ['w', 'b']) {
    if (pondering[side] === null) continue;
    const { engine, id } = players[side];
    try {
      await engine.stopPonder(limits.graceMs ?? GRACE_MS);
    } catch (err) {
      if (!(err instanceof EngineFault)) throw err;
      faults.push({ id, kind: err.kind, detail: `${engine.config.name} after the game: ${err.detail}` });
    }
  }
  return finish(record, moves, sans, players);
}

function finish(record, moves, sans, players) {
  for (const fault of record.faults) {
    players[fault.id === players.w.id ? 'w' : 'b'].engine.stats[fault.kind] += 1;
  }
  record.plies = moves.length - record.opening.moves.length;
  record.moves = moves;
  record.sans = sans;
  return record;
}
