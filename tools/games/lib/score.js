// Match score and the Elo difference it implies, with a 95% margin from the
// normal approximation of the mean game score.

function eloFromScore(score) {
  if (score <= 0) return -Infinity;
  if (score >= 1) return Infinity;
  return 400 * Math.log10(score / (1 - score));
}

// wins, draws, losses from the point of view of one engine.
export function eloEstimate(wins, draws, losses) {
  const games = wins + draws + losses;
  if (games === 0) return { games, score: NaN, elo: NaN, margin: NaN };
  const score = (wins + draws / 2) / games;
  const variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / games;
  const halfWidth = 1.959964 * Math.sqrt(variance / games);
  const low = eloFromScore(score - halfWidth);
  const high = eloFromScore(score + halfWidth);
  return { games, score, elo: eloFromScore(score), margin: (high - low) / 2 };
}

export function formatElo({ elo, margin }) {
  if (Number.isNaN(elo)) return 'n/a';
  const sign = (x) => (x > 0 ? '+' : '');
  const number = (x) => (Number.isFinite(x) ? `${sign(x)}${x.toFixed(1)}` : `${x > 0 ? '+' : '-'}inf`);
  const plusMinus = Number.isFinite(margin) ? margin.toFixed(1) : 'inf';
  return `${number(elo)} +/- ${plusMinus}`;
}
