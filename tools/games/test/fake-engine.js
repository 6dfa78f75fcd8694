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
import readline from 'node:readline';
import { Chess } from 'chess.js';

const mode = process.argv[2] ?? 'good';
const faultAt = Number(process.argv[3] ?? 3);
let chess = new Chess();
let searches = 0;
const out = (text) => process.stdout.write(`${text}\n`);

let lastPosition = null;
let played = 0;

// Replays only the moves added since the last position command when it extends it.
function setPosition(line) {
  const words = line.trim().split(/\s+/);
  const at = words.indexOf('moves');
  const moves = at < 0 ? [] : words.slice(at + 1);
  const base = words.slice(0, at < 0 ? undefined : at).join(' ');
  if (base !== lastPosition || moves.length < played) {
    chess = new Chess();
    if (words[1] === 'fen') chess.load(words.slice(2, at < 0 ? undefined : at).join(' '));
    played = 0;
    lastPosition = base;
  }
  for (const m of moves.slice(played)) chess.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] });
  played = moves.length;
}

function go(line) {
  searches += 1;
  const misbehave = mode !== 'good' && searches >= faultAt;
  const legal = chess.moves({ verbose: true });
  const pick = legal[Math.floor(Math.random() * legal.length)];
  const uci = pick ? pick.from + pick.to + (pick.promotion ?? '') : '0000';
  out('info depth 1 score cp 0  nodes 1  pv ' + uci);
  if (!misbehave) return out(`bestmove ${uci}`);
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
    default: return out(`bestmove ${uci}`);
  }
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
    out('uciok ');
  } else if (line.startsWith('isready')) {
    out('readyok ');
    out('');
  } else if (line.startsWith('position')) {
    setPosition(line);
  } else if (line.startsWith('go')) {
    go(line);
  } else if (line.startsWith('quit')) {
    process.exit(1);
  }
});
input.on('close', () => process.exit(0));
