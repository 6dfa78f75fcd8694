// The evaluation graph of a game as SVG markup: White's advantage upwards,
// one point per evaluated position, squeezed so that a few pawns already
// reach far and a mate reaches the edge.
import { scoreText } from './notation.mjs';

export const GRAPH_WIDTH = 480;
export const GRAPH_HEIGHT = 120;
const PAD = 4;

// A score as a height from -1 (Black wins) to +1 (White wins).
export function graphValue(score) {
  if (score.kind === 'mate') return score.value > 0 ? 1 : score.value < 0 ? -1 : 0;
  return 2 / (1 + 10 ** (-score.value / 400)) - 1;
}

// points: [{ ply, score }] in White's view; plies: the game's length; current:
// the ply shown on the board.
export function graphSvg(points, { plies, current }) {
  const span = Math.max(plies, 1);
  const innerW = GRAPH_WIDTH - 2 * PAD;
  const innerH = GRAPH_HEIGHT - 2 * PAD;
  const x = (ply) => PAD + (innerW * ply) / span;
  const y = (v) => PAD + (innerH * (1 - v)) / 2;
  const mid = y(0);
  const sorted = [...points].sort((a, b) => a.ply - b.ply);
  const coords = sorted.map((p) => [x(p.ply), y(graphValue(p.score))]);
  const fmt = (n) => n.toFixed(1);
  let shapes = '';
  if (coords.length) {
    const line = coords.map(([cx, cy]) => `${fmt(cx)},${fmt(cy)}`).join(' ');
    const area = `${fmt(coords[0][0])},${fmt(mid)} ${line} ${fmt(coords[coords.length - 1][0])},${fmt(mid)}`;
    shapes += `<polygon class="graph-area" points="${area}"/>`;
    shapes += `<polyline class="graph-line" points="${line}"/>`;
    shapes += sorted.map((p, i) => `<circle class="graph-point" data-ply="${p.ply}" cx="${fmt(coords[i][0])}" `
      + `cy="${fmt(coords[i][1])}" r="2.5"><title>${plyName(p.ply)}: ${scoreText(p.score)}</title></circle>`).join('');
  }
  const last = sorted[sorted.length - 1];
  const label = last
    ? `Evaluation graph, ${sorted.length} evaluated positions; ${plyName(last.ply)}: ${scoreText(last.score)}`
    : 'Evaluation graph: no evaluations yet';
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${GRAPH_WIDTH} ${GRAPH_HEIGHT}" `
    + `role="img" aria-label="${label}" class="graph">`
    + `<rect class="graph-back" x="0" y="0" width="${GRAPH_WIDTH}" height="${GRAPH_HEIGHT}"/>`
    + `<line class="graph-mid" x1="${PAD}" y1="${fmt(mid)}" x2="${GRAPH_WIDTH - PAD}" y2="${fmt(mid)}"/>`
    + `<line class="graph-current" x1="${fmt(x(current))}" y1="${PAD}" x2="${fmt(x(current))}" y2="${GRAPH_HEIGHT - PAD}"/>`
    + `${shapes}</svg>`;
}

// A point's name in its tooltip: the start or the number of half-moves played.
function plyName(ply) {
  if (ply === 0) return 'start';
  return `ply ${ply}`;
}
