import { Chess } from '../vendor/chess.js/chess.js';

let chess = new Chess();
let multipv = 1;
let search = null;
const say = (line) => postMessage(line);

function finish() {
  if (!search) return;
  clearInterval(search.timer);
  say(`bestmove ${search.best}`);
  search = null;
}

onmessage = ({ data }) => {
  const words = data.trim().split(/\s+/);
  const cmd = words[0];
  if (cmd === 'uci') {
    say('id name Fake engine');
    say('option name MultiPV type spin default 1 min 1 max 5');
    say('uciok');
  } else if (cmd === 'isready') say('readyok');
  else if (cmd === 'setoption' && words[2] === 'MultiPV') multipv = Number(words[4]);
  else if (cmd === 'position') {
    const m = words.indexOf('moves');
    chess = words[1] === 'startpos' ? new Chess() : new Chess(words.slice(2, m < 0 ? undefined : m).join(' '));
    if (m >= 0) for (const mv of words.slice(m + 1)) chess.move(mv);
  } else if (cmd === 'go') {
    const arg = (w) => { const i = words.indexOf(w); return i < 0 ? undefined : Number(words[i + 1]); };
    const side = chess.turn() === 'w' ? 'wtime' : 'btime';
    let budget = Infinity;
    if (arg('movetime') !== undefined) budget = arg('movetime');
    else if (arg(side) !== undefined) budget = arg(side) / 30;
    const legal = chess.moves({ verbose: true });
    const start = performance.now();
    let depth = 0;
    search = { best: legal.length ? legal[0].lan : '(none)', timer: 0 };
    search.timer = setInterval(() => {
      depth++;
      const elapsed = Math.max(1, Math.round(performance.now() - start));
      for (let k = 1; k <= Math.min(multipv, legal.length); k++) {
        const c = new Chess(chess.fen());
        const pv = [];
        for (let d = 0; d < depth && !c.isGameOver(); d++) {
          const ms = c.moves({ verbose: true });
          const mv = d === 0 ? legal[k - 1] : ms[Math.floor(Math.random() * ms.length)];
          c.move(mv.lan);
          pv.push(mv.lan);
        }
        if (k === 1) search.best = pv[0];
        const nodes = depth * 1000 * k;
        say(`info depth ${depth} seldepth ${depth + 2} multipv ${k} score cp ${30 - 20 * k} nodes ${nodes} nps ${Math.round(nodes * 1000 / elapsed)} time ${elapsed} pv ${pv.join(' ')}`);
      }
      if (performance.now() - start >= budget || depth >= (arg('depth') ?? 99)) finish();
    }, 25);
    if (!legal.length) finish();
  } else if (cmd === 'stop') finish();
};
