// Runs a match of two engines over several games at once, each worker thread
// with its own pair of engine processes; writes the PGN file and the summary.
import fs from 'node:fs';
import path from 'node:path';
import { Worker } from 'node:worker_threads';
import { newEngineStats, MAX_EXAMPLES } from './engine.js';
import { eloEstimate, formatElo } from './score.js';

const FAULT_KINDS = [['illegal', 'illegal moves'], ['forfeit', 'time forfeits'], ['crash', 'crashes'],
  ['hang', 'hangs'], ['diagnostic', 'non-UCI lines']];

// config: { a, b: resolved engines; openings; games; limits; tcLabel; concurrency;
//           outDir; quiet; debug; log(text) }
export async function runMatch(config) {
  const { a, b, openings, games, limits, outDir } = config;
  const log = config.quiet ? () => {} : (config.log ?? ((text) => process.stdout.write(`${text}\n`)));
  fs.mkdirSync(outDir, { recursive: true });
  const pgnPath = path.join(outDir, 'games.pgn');
  fs.writeFileSync(pgnPath, '');
  const specs = { A: a, B: b };
  const records = [];
  const tally = { w: 0, d: 0, l: 0 };
  const workerStats = [];
  const lateFaults = [];   // faults found after a worker's last game
  let aborted = null;
  let stopping = false;
  const workers = [];

  const schedule = [];
  for (let i = 0; i < games; i += 1) {
    schedule.push({ gameNo: i + 1, opening: openings[Math.floor(i / 2) % openings.length], aWhite: i % 2 === 0 });
  }
  let next = 0;

  const stopAll = () => {
    for (const worker of workers) worker.postMessage({ type: 'stop' });
  };
  const onSignal = () => {
    stopping = true;
    stopAll();
  };
  process.once('SIGINT', onSignal);
  process.once('SIGTERM', onSignal);

  const onRecord = (record) => {
    record.white = specs[record.aWhite ? 'A' : 'B'].name;
    record.black = specs[record.aWhite ? 'B' : 'A'].name;
    records.push(record);
    const aScore = scoreFor(record.result, record.aWhite);
    tally[aScore === 1 ? 'w' : aScore === 0 ? 'l' : 'd'] += 1;
    fs.appendFileSync(pgnPath, pgnOf(record, config));
    log(`game ${record.gameNo}/${games}: ${record.white} - ${record.black} ${record.result} ` +
      `(${record.termination}${record.detail ? `: ${record.detail}` : ''})  ` +
      `${specs.A.name} +${tally.w} =${tally.d} -${tally.l}`);
  };

  const count = Math.max(1, Math.min(config.concurrency, games));
  const finished = [];
  for (let k = 0; k < count; k += 1) {
    const worker = new Worker(new URL('./worker.js', import.meta.url), {
      workerData: { specs, limits, cwd: path.join(outDir, 'work', `${k}`), debug: Boolean(config.debug), k },
    });
    workers.push(worker);
    finished.push(new Promise((resolve) => {
      worker.on('message', (message) => {
        if (message.type === 'ask') {
          const game = stopping || aborted || next >= schedule.length ? null : schedule[next++];
          worker.postMessage({ type: 'game', game });
        } else if (message.type === 'record' || message.type === 'stats') {
          // After an interrupt, games cut short by it are not counted.
          if (stopping) return;
          workerStats[k] = message.stats;
          if (message.type === 'record') onRecord(message.record);
        } else if (message.type === 'late') {
          lateFaults.push(...message.faults);
        } else if (message.type === 'abort') {
          aborted = aborted ?? message.reason;
          stopAll();
        }
      });
      worker.on('error', (err) => {
        aborted = aborted ?? `worker ${k}: ${err.stack ?? err.message}`;
        stopAll();
      });
      worker.on('exit', resolve);
    }));
  }
  await Promise.all(finished);
  process.removeListener('SIGINT', onSignal);
  process.removeListener('SIGTERM', onSignal);
  if (aborted) throw new Error(aborted);

  records.sort((x, y) => x.gameNo - y.gameNo);
  fs.writeFileSync(pgnPath, records.map((record) => pgnOf(record, config)).join(''));
  const stats = { A: mergeStats(workerStats.map((s) => s?.A)), B: mergeStats(workerStats.map((s) => s?.B)) };
  const summary = summarize(records, lateFaults, stats, config, stopping);
  fs.writeFileSync(path.join(outDir, 'summary.txt'), summary.text);
  fs.writeFileSync(path.join(outDir, 'summary.json'), `${JSON.stringify(summary.data, null, 2)}\n`);
  return summary;
}

// Adds up one engine's figures from every worker.
function mergeStats(list) {
  const total = newEngineStats();
  for (const s of list) {
    if (!s) continue;
    for (const key of ['illegal', 'forfeit', 'crash', 'hang', 'diagnostic', 'moves', 'ponders', 'ponderHits']) {
      total[key] += s[key];
    }
    if (s.minClockLeftMs !== null) total.minClockLeftMs = Math.min(total.minClockLeftMs ?? Infinity, s.minClockLeftMs);
    if (s.maxOverMs !== null) total.maxOverMs = Math.max(total.maxOverMs ?? -Infinity, s.maxOverMs);
    if (s.maxNodesOver !== null) total.maxNodesOver = Math.max(total.maxNodesOver ?? -Infinity, s.maxNodesOver);
    total.examples.push(...s.examples);
  }
  total.examples = total.examples.sort((x, y) => x.game - y.game).slice(0, MAX_EXAMPLES);
  return total;
}

// 1, 0.5 or 0 for engine A.
function scoreFor(result, aWhite) {
  if (result === '1/2-1/2') return 0.5;
  const whiteWon = result === '1-0';
  return whiteWon === aWhite ? 1 : 0;
}

function pgnOf(record, config) {
  const headers = [
    ['Event', `${config.a.name} vs ${config.b.name}`],
    ['Site', 'zelkor games harness'],
    ['Date', new Date().toISOString().slice(0, 10).replace(/-/g, '.')],
    ['Round', `${record.gameNo}`],
    ['White', record.white],
    ['Black', record.black],
    ['Result', record.result],
    ['TimeControl', config.tcLabel],
    ['Termination', record.termination],
  ];
  if (record.detail) headers.push(['TerminationDetail', record.detail]);
  headers.push(['Opening', record.opening.text]);
  if (record.opening.fen) headers.push(['SetUp', '1'], ['FEN', record.opening.fen]);
  headers.push(['PlyCount', `${record.sans.length}`]);
  // Quotes become apostrophes: chess.js and many readers do not take escaped ones.
  const head = headers.map(([key, value]) => `[${key} "${String(value).replace(/"/g, "'").replace(/\\/g, '/')}"]`);
  const fields = (record.opening.fen ?? 'x w - - 0 1').split(/\s+/);
  let moveNo = Number(fields[5] ?? 1) || 1;
  let white = fields[1] !== 'b';
  const tokens = [];
  for (const [i, san] of record.sans.entries()) {
    if (white) tokens.push(`${moveNo}. ${san}`);
    else tokens.push(i === 0 ? `${moveNo}... ${san}` : san);
    if (!white) moveNo += 1;
    white = !white;
  }
  if (record.faults.length) tokens.push(`{${record.detail.replace(/[{}]/g, '')}}`);
  tokens.push(record.result);
  const lines = [];
  let line = '';
  for (const token of tokens) {
    if (line && line.length + 1 + token.length > 79) {
      lines.push(line);
      line = token;
    } else {
      line = line ? `${line} ${token}` : token;
    }
  }
  lines.push(line);
  return `${head.join('\n')}\n\n${lines.join('\n')}\n\n`;
}

function summarize(records, lateFaults, stats, config, interrupted) {
  const { a, b } = config;
  const count = { w: 0, d: 0, l: 0 };
  const asWhite = { w: 0, d: 0, l: 0 };
  const terminations = {};
  for (const record of records) {
    const s = scoreFor(record.result, record.aWhite);
    const key = s === 1 ? 'w' : s === 0 ? 'l' : 'd';
    count[key] += 1;
    if (record.aWhite) asWhite[key] += 1;
    terminations[record.termination] = (terminations[record.termination] ?? 0) + 1;
  }
  const estimate = eloEstimate(count.w, count.d, count.l);
  const lines = [];
  const limitsText = { movetime: `movetime ${config.limits.movetimeMs} ms`, nodes: `${config.limits.nodes} nodes a move`,
    clock: `clock ${config.tcLabel}` }[config.limits.mode];
  lines.push(`${a.name} vs ${b.name}: ${records.length} games${interrupted ? ' (interrupted)' : ''}, ` +
    `${limitsText}${config.limits.ponder ? ', pondering' : ''}, ${Math.min(config.concurrency, config.games)} at once`);
  lines.push(`  A: ${a.argv.join(' ')}${a.options.length ? `  [${a.options.map((o) => o.join('=')).join(', ')}]` : ''}`);
  lines.push(`  B: ${b.argv.join(' ')}${b.options.length ? `  [${b.options.map((o) => o.join('=')).join(', ')}]` : ''}`);
  const points = count.w + count.d / 2;
  lines.push(`${a.name}: +${count.w} =${count.d} -${count.l}  score ${points}/${records.length}` +
    `${records.length ? ` = ${(100 * estimate.score).toFixed(1)}%` : ''}  (as White +${asWhite.w} =${asWhite.d} -${asWhite.l})`);
  lines.push(`Elo difference: ${formatElo(estimate)}`);
  lines.push(`Terminations: ${Object.entries(terminations).sort((x, y) => y[1] - x[1])
    .map(([name, n]) => `${name} ${n}`).join(', ') || 'none'}`);
  const width = Math.max(a.name.length, b.name.length, 10);
  lines.push(`${'faults'.padEnd(16)} ${a.name.padStart(width)} ${b.name.padStart(width)}`);
  for (const [key, label] of FAULT_KINDS) {
    lines.push(`${label.padEnd(16)} ${String(stats.A[key]).padStart(width)} ${String(stats.B[key]).padStart(width)}`);
  }
  const row = (label, value) => {
    const text = (s) => (value(s) === null ? '-' : String(Math.round(value(s))));
    lines.push(`${label.padEnd(16)} ${text(stats.A).padStart(width)} ${text(stats.B).padStart(width)}`);
  };
  if (config.limits.mode === 'movetime') row('max ms over', (s) => s.maxOverMs);
  else if (config.limits.mode === 'nodes') row('max nodes over', (s) => s.maxNodesOver);
  else row('min clock ms', (s) => s.minClockLeftMs);
  if (config.limits.ponder) {
    row('ponder searches', (s) => s.ponders);
    row('ponder hits', (s) => s.ponderHits);
  }
  for (const [id, config] of [['A', a], ['B', b]]) {
    if (stats[id].examples.length === 0) continue;
    lines.push(`non-UCI lines of ${config.name} (first ${stats[id].examples.length}):`);
    for (const { game, line } of stats[id].examples) lines.push(`  game ${game}: ${JSON.stringify(line)}`);
  }
  const faultRecords = [...records.flatMap((r) => r.faults.map((f) => ({ game: r.gameNo, ...f }))),
    ...lateFaults.map((f) => ({ game: null, ...f }))]
    .map(({ game, id, kind, detail }) => ({ game, engine: (id === 'A' ? a : b).name, kind, detail }));
  if (faultRecords.length) {
    lines.push('faults by game:');
    for (const f of faultRecords.slice(0, 20)) lines.push(`  ${f.game ? `game ${f.game}` : 'at the end'}: ${f.kind}: ${f.detail}`);
    if (faultRecords.length > 20) lines.push(`  ... ${faultRecords.length - 20} more in summary.json`);
  }
  const text = `${lines.join('\n')}\n`;
  const data = {
    a: { name: a.name, argv: a.argv, options: a.options }, b: { name: b.name, argv: b.argv, options: b.options },
    limits: config.limits, timeControl: config.tcLabel, concurrency: Math.min(config.concurrency, config.games), interrupted,
    games: records.length, wins: count.w, draws: count.d, losses: count.l, score: estimate.score,
    elo: estimate.elo, eloMargin95: estimate.margin, eloLow95: estimate.low, eloHigh95: estimate.high, terminations,
    faults: { A: stats.A, B: stats.B }, faultRecords,
    results: records.map((r) => ({ game: r.gameNo, white: r.white, black: r.black, result: r.result,
      termination: r.termination, detail: r.detail, plies: r.plies, opening: r.opening.text })),
  };
  return { text, data, interrupted, faultsOfA: FAULT_KINDS.reduce((n, [key]) => n + stats.A[key], 0) };
}
