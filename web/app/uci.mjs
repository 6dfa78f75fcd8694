// Reading a UCI engine's output: "info" lines into their fields, "option" lines
// into name, type and limits.

const NUMBER_FIELDS = new Set(['depth', 'seldepth', 'multipv', 'nodes', 'nps', 'time',
  'hashfull', 'tbhits', 'currmovenumber', 'cpuload', 'sbhits']);

// One "info" line as { depth, seldepth, multipv, score: { kind, value, bound }, nodes,
// nps, time, pv: [uci moves], currmove, string }; fields the line lacks stay
// undefined. Returns null for a line that is not "info".
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'info') return null;
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (NUMBER_FIELDS.has(word)) {
      const value = Number(words[i + 1]);
      if (Number.isFinite(value)) info[word] = value;
      i++;
    } else if (word === 'score') {
      const kind = words[i + 1];
      const value = Number(words[i + 2]);
      i += 2;
      if ((kind === 'cp' || kind === 'mate') && Number.isFinite(value)) {
        info.score = { kind, value };
        if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') {
          info.score.bound = words[++i];
        }
      }
    } else if (word === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    } else if (word === 'string') {
      info.string = words.slice(i + 1).join(' ');
      break;
    } else if (word === 'currmove') {
      info.currmove = words[++i];
    } else if (word === 'refutation' || word === 'currline') {
      break;   // lists of moves to the end of the line, unused here
    }
  }
  return info;
}

// One "option" line as { name, type, default, min, max, vars }, or null.
export function parseOption(line) {
  const match = /^option\s+name\s+(.+?)\s+type\s+(\S+)(.*)$/.exec(line.trim());
  if (!match) return null;
  const option = { name: match[1], type: match[2], vars: [] };
  const rest = match[3].trim().split(/\s+/).filter(Boolean);
  for (let i = 0; i < rest.length; i++) {
    const word = rest[i];
    if (word === 'default') option.default = rest[++i] ?? '';
    else if (word === 'min') option.min = Number(rest[++i]);
    else if (word === 'max') option.max = Number(rest[++i]);
    else if (word === 'var') option.vars.push(rest[++i]);
  }
  return option;
}

// "bestmove e2e4 ponder e7e5" as { move, ponder }, or null.
export function parseBestmove(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'bestmove') return null;
  return { move: words[1] ?? '(none)', ponder: words[2] === 'ponder' ? words[3] : undefined };
}
