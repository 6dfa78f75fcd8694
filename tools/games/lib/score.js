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
  return { games, score, elo: eloFromScore(score), margin: (high - low) / 2, low, high };
}

// "+12.3 +/- 45.6 (95%: -33.1 to +58.0)": the interval is not symmetric on the Elo scale.
export function formatElo({ elo, margin, low, high }) {
  if (Number.isNaN(elo)) return 'n/a';
  const number = (x) => (Number.isFinite(x) ? `${x > 0 ? '+' : ''}${x.toFixed(1)}` : `${x > 0 ? '+' : '-'}inf`);
  const plusMinus = Number.isFinite(margin) ? margin.toFixed(1) : 'inf';
  return `${number(elo)} +/- ${plusMinus} (95%: ${number(low)} to ${number(high)})`;
}
