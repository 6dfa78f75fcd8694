#!/usr/bin/env node
// Command line of the games harness: plays a match between two UCI engines and
// prints its summary. Exit status 0, 1 when engine A had any fault, 2 on bad use,
// 130 when interrupted (the summary then covers the games finished).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { resolveEngine, parseOption } from './lib/engines.js';
import { parseOpenings, parseTimeControl, GRACE_MS } from './lib/game.js';
import { runMatch } from './lib/match.js';

const here = path.dirname(fileURLToPath(import.meta.url));

const USAGE = `usage: node match.js --engine CMD --opponent CMD [options]
  --engine CMD, --a CMD     engine A (scored): a command line, or stockfish[:ELO|:full], glaurung, toga2
  --opponent CMD, --b CMD   engine B, same forms
  --elo N                   Elo of a limited stockfish given without one (default 1350)
  --a-option NAME=VALUE     UCI option for A (repeatable); --b-option likewise
  --a-name NAME, --b-name NAME   names in the PGN and the summary
  --games N                 number of games (default 4); opening i is played twice, colours swapped
  --tc BASE+INC             clock per side in seconds (default 10+0.1)
  --movetime MS             fixed time per move instead of a clock
  --nodes N                 a node limit per move ("go nodes N") instead of a clock
  --ponder                  engines that offer a Ponder option ponder on the opponent's time
  --margin MS               time over the budget allowed before a forfeit (default 0 with a clock, 50 with movetime)
  --grace MS                wait past the budget before a silent engine counts as hung (default 5000)
  --concurrency K           games at once (default: number of cores)
  --openings FILE           openings file (default openings.txt beside this program)
  --out DIR                 where games.pgn, summary.txt and summary.json go (default results/<time>)
  --quiet                   no line per game
  --debug                   echo all UCI traffic to standard error`;

function fail(message) {
  process.stderr.write(`${message}\n${USAGE}\n`);
  process.exit(2);
}

let parsed;
try {
  parsed = parseArgs({
    options: {
      engine: { type: 'string' }, a: { type: 'string' },
      opponent: { type: 'string' }, b: { type: 'string' },
      elo: { type: 'string' },
      'a-option': { type: 'string', multiple: true, default: [] },
      'b-option': { type: 'string', multiple: true, default: [] },
      'a-name': { type: 'string' }, 'b-name': { type: 'string' },
      games: { type: 'string', default: '4' },
      tc: { type: 'string' }, movetime: { type: 'string' }, nodes: { type: 'string' }, margin: { type: 'string' },
      ponder: { type: 'boolean', default: false },
      grace: { type: 'string', default: String(GRACE_MS) },
      concurrency: { type: 'string' },
      openings: { type: 'string', default: path.join(here, 'openings.txt') },
      out: { type: 'string' },
      quiet: { type: 'boolean', default: false },
      debug: { type: 'boolean', default: false },
      help: { type: 'boolean', default: false },
    },
  }).values;
} catch (err) {
  fail(err.message);
}
if (parsed.help) {
  process.stdout.write(`${USAGE}\n`);
  process.exit(0);
}

const positiveInt = (text, what) => {
  const n = Number(text);
  if (!Number.isInteger(n) || n < 1) fail(`${what} must be a positive whole number, not "${text}"`);
  return n;
};

let config;
try {
  const aText = parsed.engine ?? parsed.a;
  const bText = parsed.opponent ?? parsed.b;
  if (!aText || !bText) fail('both engines are needed');
  if ([parsed.tc, parsed.movetime, parsed.nodes].filter(Boolean).length > 1) {
    fail('--tc, --movetime and --nodes exclude each other');
  }
  if (parsed.nodes && parsed.ponder) fail('--ponder needs a clock or a move time, not --nodes');
  const elo = parsed.elo === undefined ? undefined : positiveInt(parsed.elo, '--elo');
  const a = resolveEngine(aText, { elo, extraOptions: parsed['a-option'].map(parseOption) });
  const b = resolveEngine(bText, { elo, extraOptions: parsed['b-option'].map(parseOption) });
  if (parsed['a-name']) a.name = parsed['a-name'];
  if (parsed['b-name']) b.name = parsed['b-name'];
  if (a.name === b.name) {
    a.name = `${a.name}#1`;
    b.name = `${b.name}#2`;
  }
  let limits;
  let tcLabel;
  if (parsed.movetime) {
    const movetimeMs = positiveInt(parsed.movetime, '--movetime');
    limits = { mode: 'movetime', movetimeMs, marginMs: Number(parsed.margin ?? 50) };
    tcLabel = `movetime ${movetimeMs} ms`;
  } else if (parsed.nodes) {
    const nodes = positiveInt(parsed.nodes, '--nodes');
    limits = { mode: 'nodes', nodes, marginMs: 0 };
    tcLabel = `nodes ${nodes}`;
  } else {
    tcLabel = parsed.tc ?? '10+0.1';
    limits = { mode: 'clock', ...parseTimeControl(tcLabel), marginMs: Number(parsed.margin ?? 0) };
  }
  if (!(limits.marginMs >= 0)) fail('--margin must be 0 or more');
  limits.graceMs = Number(parsed.grace);
  limits.ponder = parsed.ponder;
  if (!(limits.graceMs >= 0)) fail('--grace must be 0 or more');
  const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
  const safe = (name) => name.replace(/[^A-Za-z0-9_.-]+/g, '_');
  config = {
    a, b, limits, tcLabel,
    openings: parseOpenings(fs.readFileSync(parsed.openings, 'utf8')),
    games: positiveInt(parsed.games, '--games'),
    concurrency: parsed.concurrency ? positiveInt(parsed.concurrency, '--concurrency')
      : (os.availableParallelism?.() ?? os.cpus().length),
    outDir: path.resolve(parsed.out ?? path.join(here, 'results', `${stamp}-${safe(a.name)}-vs-${safe(b.name)}`)),
    quiet: parsed.quiet,
    debug: parsed.debug,
  };
} catch (err) {
  fail(err.message);
}

try {
  const summary = await runMatch(config);
  process.stdout.write(`\n${summary.text}written to ${config.outDir}\n`);
  process.exit(summary.interrupted ? 130 : summary.faultsOfA > 0 ? 1 : 0);
} catch (err) {
  process.stderr.write(`match stopped: ${err.message}\n`);
  process.exit(2);
}
