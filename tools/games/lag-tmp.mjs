import { monitorEventLoopDelay } from 'node:perf_hooks';
import fs from 'node:fs';
import { runMatch } from './lib/match.js';
import { resolveEngine } from './lib/engines.js';
import { parseOpenings, parseTimeControl } from './lib/game.js';
const h = monitorEventLoopDelay({ resolution: 1 }); h.enable();
const k = Number(process.argv[2]);
const s = await runMatch({ a: resolveEngine('stockfish:full'), b: resolveEngine('stockfish:full'), openings: parseOpenings(fs.readFileSync('openings.txt','utf8')),
  games: 2*k, limits: { mode: 'clock', ...parseTimeControl('1+0.01'), marginMs: 0, graceMs: 5000 }, tcLabel: '1+0.01', concurrency: k, outDir: '/tmp/lag', quiet: true });
h.disable();
console.log(`k=${k} forfeits`, s.data.faults.A.forfeit + s.data.faults.B.forfeit, 'loop delay ms: mean', (h.mean/1e6).toFixed(2), 'p99', (h.percentile(99)/1e6).toFixed(2), 'max', (h.max/1e6).toFixed(2));
