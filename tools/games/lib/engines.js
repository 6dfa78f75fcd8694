// Turns an engine argument into a command line, a name and UCI options:
// known opponents by name (with their settings for fair, single-threaded play)
// or any command line.
import fs from 'node:fs';
import path from 'node:path';

const PRESETS = {
  stockfish: { program: 'stockfish', options: [['Threads', 1], ['Hash', 16]] },
  glaurung: { program: 'glaurung', options: [['Threads', 1], ['Hash', 16], ['OwnBook', 'false']] },
  toga2: { program: 'toga2', options: [['Number of Threads', 1], ['Hash', 16], ['OwnBook', 'false']] },
};
export const DEFAULT_STOCKFISH_ELO = 1350;

// Splits a command line on blanks, keeping quoted parts together.
export function splitCommand(text) {
  const words = [];
  const pattern = /"([^"]*)"|'([^']*)'|(\S+)/g;
  let match;
  while ((match = pattern.exec(text)) !== null) words.push(match[1] ?? match[2] ?? match[3]);
  return words;
}

// Finds a program in PATH or in /usr/games, where Debian puts its engines.
function findProgram(name) {
  const dirs = [...(process.env.PATH ?? '').split(':'), '/usr/games'];
  for (const dir of dirs) {
    if (!dir) continue;
    const candidate = path.join(dir, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch { /* not here */ }
  }
  return null;
}

// "stockfish" (strength limited to the default Elo), "stockfish:1800",
// "stockfish:full", "glaurung", "toga2", or a command line such as
// "build/zelkor" or "node test/fake-engine.js illegal".
// extraOptions: [[name, value]] added after the preset's.
export function resolveEngine(text, { elo, extraOptions = [] } = {}) {
  const [base, variant] = text.split(':');
  const preset = PRESETS[base];
  let argv;
  let name;
  let options = [];
  if (preset && !text.includes(' ')) {
    const program = findProgram(preset.program);
    if (!program) throw new Error(`${preset.program} is not installed (run tools/games/setup.sh)`);
    argv = [program];
    options = [...preset.options];
    name = base;
    if (base === 'stockfish' && variant !== 'full') {
      const limit = Number(variant ?? elo ?? DEFAULT_STOCKFISH_ELO);
      if (!Number.isInteger(limit)) throw new Error(`bad Elo in "${text}"`);
      options.push(['UCI_LimitStrength', 'true'], ['UCI_Elo', limit]);
      name = `stockfish-${limit}`;
    } else if (variant && variant !== 'full') {
      throw new Error(`"${text}": only stockfish takes an Elo`);
    }
  } else {
    argv = splitCommand(text);
    if (argv.length === 0) throw new Error('empty engine command');
    // Engines run in a scratch directory, so relative paths in the command are made absolute.
    argv = argv.map((word, i) => (word.includes('/') && (i === 0 || fs.existsSync(word))
      ? path.resolve(word) : word));
    const interpreted = argv.length > 1 && /^(node|python3?|sh|bash)$/.test(path.basename(argv[0]));
    // The program's name and its arguments ("zelkor --standard-uci"), paths cut to their last part.
    const words = (interpreted ? argv.slice(1) : argv).map((word, i) => (i === 0 || word.includes('/')
      ? path.basename(word) : word));
    name = words.join(' ');
  }
  return { text, name, argv, options: [...options, ...extraOptions] };
}

// "Name=Value" from the command line.
export function parseOption(text) {
  const at = text.indexOf('=');
  if (at <= 0) throw new Error(`bad option "${text}" (expected NAME=VALUE)`);
  return [text.slice(0, at), text.slice(at + 1)];
}
