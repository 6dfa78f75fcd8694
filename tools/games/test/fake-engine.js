#!/usr/bin/env node
// A tiny UCI engine for the harness's self-test: plays random legal moves and,
// by its mode, misbehaves on its Nth search (default the 3rd).
//   good       never misbehaves; answers like zelkor does ("readyok " and an
//              empty line, blanks doubled in info lines, exit status 1 on quit)
//   illegal    plays a move that is not legal
//   hang       stops answering
//   crash      exits with status 3 in the middle of a search
//   exit       writes its move, then exits with status 0
//   diagnostic writes "ERROR", "white test_" and "WARNING" lines, plays on
//   slow       thinks 300 ms longer than its whole clock
//   nomove     answers "bestmove 0000" although it has moves
//   deaf       never answers "uci"
//   banner     writes a line naming itself at start, then plays like good
//   first      plays the first legal move and names the first legal reply as
//              its ponder move, after the number of ms given (default 0)
//   overnodes  reports 500 nodes more than a "go nodes" allowed
//   ponderearly answers a "go ponder" at once, before "ponderhit" or "stop"
//   pondercrash exits with status 3 in its Nth ponder search
//   ponderdeaf  ignores "stop" in a ponder search
// Every mode offers a Ponder option; a "go ponder" search waits for
// "ponderhit" (then it answers as a search of its mode) or "stop" (then at once).
import readline from 'node:readline';
import { Chess } from 'chess.js';

const mode = process.argv[2] ?? 'good';
const faultAt = Number(process.argv[3] ?? 3);
let chess = new Chess();
let searches = 0;
let ponders = 0;
let ponderLine = null;   // the "go ponder" line while a ponder search runs
const out = (text) => process.stdout.write(`${text}\n`);

let lastPosition = null;
let played = [];

// Replays only the moves added since the last position command when it extends it.
function setPosition(line) {
  const words = line.trim().split(/\s+/);
  const at = words.indexOf('moves');
  const moves = at < 0 ? [] : words.slice(at + 1);
  const base = words.slice(0, at < 0 ? undefined : at).join(' ');
  if (base !== lastPosition || moves.length < played.length || played.some((m, i) => m !== moves[i])) {
    chess = new Chess();
    if (words[1] === 'fen') chess.load(words.slice(2, at < 0 ? undefined : at).join(' '));
    played = [];
    lastPosition = base;
  }
  for (const m of moves.slice(played.length)) chess.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] });
  played = moves;
}

const coordinates = (move) => move.from + move.to + (move.promotion ?? '');

// The move to play and a legal reply to it (or null).
function choose() {
  const legal = chess.moves({ verbose: true });
  const pick = mode === 'first' ? legal[0] : legal[Math.floor(Math.random() * legal.length)];
  if (!pick) return { uci: '0000', reply: null };
  chess.move(pick);
  const replies = chess.moves({ verbose: true });
  chess.undo();
  // The deaf ponderer expects the reply a "first" opponent never plays (its
  // last, where there are several): its ponder searches end in "stop".
  const reply = mode === 'first' ? replies[0]
    : mode === 'ponderdeaf' ? replies[replies.length - 1]
    : replies[Math.floor(Math.random() * replies.length)];
  return { uci: coordinates(pick), reply: reply ? coordinates(reply) : null };
}

function answer(uci, reply) {
  out(`bestmove ${uci}${reply ? ` ponder ${reply}` : ''}`);
}

function go(line) {
  if (/\bponder\b/.test(line)) {
    ponders += 1;
    if (mode === 'pondercrash' && ponders >= faultAt) process.exit(3);
    ponderLine = line;
    if (mode === 'ponderearly') {
      const { uci, reply } = choose();
      answer(uci, reply);
    }
    return undefined;
  }
  searches += 1;
  const misbehave = !['good', 'first', 'ponderearly', 'pondercrash', 'ponderdeaf'].includes(mode) &&
    searches >= faultAt;
  const { uci, reply } = choose();
  const words = line.trim().split(/\s+/);
  const limit = words.includes('nodes') ? Number(words[words.indexOf('nodes') + 1]) : 1;
  out(`info depth 1 score cp 0  nodes ${limit + (mode === 'overnodes' ? 500 : 0)}  pv ${uci}`);
  if (mode === 'first') return setTimeout(() => answer(uci, reply), Number(process.argv[3] ?? 0));
  if (!misbehave) return answer(uci, reply);
  switch (mode) {
    case 'illegal': return out('bestmove e1e5');
    case 'hang': return undefined;
    case 'crash': return process.exit(3);
    case 'exit':
      out(`bestmove ${uci}`);
      return process.exit(0);
    case 'nomove': return out('bestmove 0000');
    case 'diagnostic':
      out('ERROR at ply 3: score out of window');
      out('white test_ king missing');
      out('WARNING ! Unknown command');
      return out(`bestmove ${uci}`);
    case 'slow': {
      const words = line.trim().split(/\s+/);
      const clock = Number(words[words.indexOf(chess.turn() === 'w' ? 'wtime' : 'btime') + 1]);
      return setTimeout(() => out(`bestmove ${uci}`), clock + 300);
    }
    default: return answer(uci, reply);
  }
}

// "ponderhit": the ponder search becomes a normal one; "stop": it answers now.
function endPonder(hit) {
  const line = ponderLine;
  ponderLine = null;
  if (mode === 'ponderearly') return undefined;
  if (hit) return go(line.replace(/\bponder\b/, ''));
  const { uci, reply } = choose();
  return answer(uci, reply);
}

if (mode === 'banner') out('Fake 1.0 by Nobody');
const input = readline.createInterface({ input: process.stdin });
input.on('line', (line) => {
  if (line.startsWith('ucinewgame')) {
    lastPosition = null;
    return;
  }
  if (line.startsWith('uci')) {
    if (mode === 'deaf') return;
    out('id name Fake');
    out('id author Nobody');
    out('option name Hash type spin default 1 min 1 max 1024');
    out('option name Ponder type check default false');
    out('uciok ');
  } else if (line.startsWith('isready')) {
    out('readyok ');
    out('');
  } else if (line.startsWith('position')) {
    setPosition(line);
  } else if (line.startsWith('go')) {
    go(line);
  } else if (line.startsWith('ponderhit') && ponderLine !== null) {
    endPonder(true);
  } else if (line.startsWith('stop') && ponderLine !== null && mode !== 'ponderdeaf') {
    endPonder(false);
  } else if (line.startsWith('quit')) {
    process.exit(1);
  }
});
input.on('close', () => process.exit(0));
