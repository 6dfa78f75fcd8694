// The page: a board, a game against the engine with clocks, analysis with
// the engine's lines, the evaluation graph and PGN in and out. The engine
// runs in a Web Worker behind engine/zelkor.mjs and speaks UCI.
import { Chessboard, BORDER_TYPE, COLOR, INPUT_EVENT_TYPE } from 'cm-chessboard/src/Chessboard.js';
import { Accessibility } from 'cm-chessboard/src/extensions/accessibility/Accessibility.js';
import { Markers, MARKER_TYPE } from 'cm-chessboard/src/extensions/markers/Markers.js';
import { Chess, validateFen } from 'chess.js';
import { CLOCK_PRESETS, GameClock, clockText } from './clock.mjs';
import { UciClient } from './engine-client.mjs';
import { DEFAULT_POSITION, GameRecord, gameFromPgn, timeoutOutcome } from './game.mjs';
import { graphSvg } from './graph.mjs';
import { countText, movesText, pvMoves, scoreText, uciToMove, whiteScore } from './notation.mjs';

const $ = (id) => document.getElementById(id);
const COLOR_NAME = { w: 'White', b: 'Black' };
const LAST_MOVE_MARKER = { class: 'marker-square', slice: 'markerSquare' };
const UI_TICK_MS = 100;          // clock faces and the flag check
const LOW_TIME_MS = 10000;       // a clock turns red below this
const MAX_LINES = 5;             // most MultiPV lines offered
const LOG_LINES_SHOWN = 300;
const HASH_MB = 32;              // the engine's table for play and analysis (its default is 1 MB)

const state = {
  mode: 'analysis',              // 'analysis' or 'play'
  game: new GameRecord(),
  view: 0,                       // the ply shown on the board
  orientation: 'w',
  engineName: 'zelkor',
  play: { human: 'w', clock: null, running: false, token: 0, thinking: false, white: 'You', black: 'zelkor' },
  analysis: { running: false, token: 0, lines: new Map(), stats: {} },
  stopLatencies: [],             // ms from "stop" sent to "bestmove" received, every stop
};

let client = null;

// ---------------------------------------------------------------- the board

const board = new Chessboard($('board'), {
  position: DEFAULT_POSITION,
  assetsUrl: './vendor/cm-chessboard/assets/',
  style: { cssClass: 'zelkor', borderType: BORDER_TYPE.none, animationDuration: 120 },
  extensions: [
    { class: Markers, props: { autoMarkers: MARKER_TYPE.frame } },
    { class: Accessibility, props: { language: 'en', keyboardMoveInput: true, movePieceForm: false,
      boardAsTable: true, piecesAsList: true, visuallyHidden: true } },
  ],
});
board.view.svg.setAttribute('aria-label', 'Chessboard');
board.enableMoveInput(onBoardInput);

function viewedChess() {
  return new Chess(state.game.fenAt(state.view));
}

// Whether the user may move now in the position shown.
function userMayMove() {
  if (state.mode === 'analysis') return !state.game.outcome || state.view < state.game.ply;
  const p = state.play;
  return p.running && !p.thinking && state.view === state.game.ply
    && state.game.turnAt(state.view) === p.human;
}

function onBoardInput(event) {
  if (event.type === INPUT_EVENT_TYPE.moveInputStarted) {
    const piece = event.piece || board.getPiece(event.squareFrom);
    return userMayMove() && piece && piece[0] === state.game.turnAt(state.view);
  }
  if (event.type === INPUT_EVENT_TYPE.validateMoveInput) {
    const chess = viewedChess();
    const candidates = chess.moves({ verbose: true })
      .filter((m) => m.from === event.squareFrom && m.to === event.squareTo);
    if (!candidates.length || !userMayMove()) return false;
    if (candidates.some((m) => m.promotion)) {
      choosePromotion(chess.turn()).then((piece) => {
        if (piece) userMove({ from: event.squareFrom, to: event.squareTo, promotion: piece });
        else render();
      });
      return false;
    }
    // The board moves the piece itself once this returns; the full position
    // (castling rook, captured pawn en passant) is drawn right after.
    setTimeout(() => userMove({ from: event.squareFrom, to: event.squareTo }), 0);
    return true;
  }
  return undefined;
}

function choosePromotion(color) {
  const dialog = $('promotion');
  const glyphs = color === 'w' ? ['\u2655', '\u2656', '\u2657', '\u2658'] : ['\u265B', '\u265C', '\u265D', '\u265E'];
  dialog.querySelectorAll('button').forEach((b, i) => { b.textContent = glyphs[i]; });
  return new Promise((resolve) => {
    const finish = (piece) => {
      dialog.removeEventListener('click', onClick);
      dialog.removeEventListener('cancel', onCancel);
      if (dialog.open) dialog.close();
      resolve(piece);
    };
    const onClick = (e) => { if (e.target.closest('button')) finish(e.target.closest('button').value); };
    const onCancel = (e) => { e.preventDefault(); finish(null); };
    dialog.addEventListener('click', onClick);
    dialog.addEventListener('cancel', onCancel);
    dialog.showModal();
    dialog.querySelector('button').focus();
  });
}

// A move from the board or the move field.
function userMove(move) {
  if (!userMayMove()) return false;
  if (state.mode === 'play' && state.play.clock.flagged()) {
    checkFlag();
    return false;
  }
  const game = state.game;
  if (state.mode === 'analysis' && state.view < game.ply) game.truncate(state.view);
  const record = game.play(move);
  if (!record) return false;
  state.view = game.ply;
  if (state.mode === 'play') {
    record.thinkMs = state.play.clock.press();
    record.clockMs = state.play.clock.remaining(record.color);
    if (game.outcome) endGame(game.outcome);
    else engineMove();
  } else if (state.analysis.running) {
    startAnalysis();
  }
  announce(`${COLOR_NAME[record.color]} played ${record.san}`);
  render();
  return true;
}

// ------------------------------------------------------------ play

function selectedClock() {
  const id = $('clock-preset').value;
  if (id === 'custom') {
    const minutes = Number($('custom-minutes').value);
    const increment = Number($('custom-increment').value);
    return { baseMs: Math.max(1000, Math.round(minutes * 60000)), incMs: Math.max(0, Math.round(increment * 1000)) };
  }
  return CLOCK_PRESETS.find((p) => p.id === id);
}

function newGame() {
  if (!client) return;
  cancelSearches();
  const fromPosition = $('from-position').checked;
  const startFen = fromPosition ? state.game.fenAt(state.view) : DEFAULT_POSITION;
  let human = $('colour').value;
  if (human === 'random') human = Math.random() < 0.5 ? 'w' : 'b';
  const game = new GameRecord(startFen);
  if (game.outcome || new Chess(startFen).isGameOver()) {
    setupStatus('That position is already over: there is no game to play from it.');
    return;
  }
  const { baseMs, incMs } = selectedClock();
  state.mode = 'play';
  document.querySelector('input[name=mode][value=play]').checked = true;
  state.game = game;
  state.view = 0;
  game.headers = { White: human === 'w' ? 'You' : state.engineName, Black: human === 'b' ? 'You' : state.engineName,
    TimeControl: `${baseMs / 1000}+${incMs / 1000}` };
  Object.assign(state.play, { human, clock: new GameClock({ baseMs, incMs }), running: true, thinking: false,
    white: human === 'w' ? 'You' : state.engineName, black: human === 'b' ? 'You' : state.engineName });
  clearLines();
  setOrientation(human);
  // The engine hears "ucinewgame" before the game's first search (the
  // client keeps the order), so nothing waits for it here.
  client.newGame().catch((error) => announce(`The engine did not answer: ${error.message}`));
  state.play.clock.start(game.turnAt(0));
  if (game.turnAt(0) !== human) engineMove();
  announce(`New game: you play ${COLOR_NAME[human]}, ${clockLabel(baseMs, incMs)}`);
  render();
}

function clockLabel(baseMs, incMs) {
  return `${baseMs / 60000} min + ${incMs / 1000} s`;
}

async function engineMove() {
  const game = state.game;
  const p = state.play;
  const token = ++p.token;
  const ply = game.ply;
  const turn = game.turnAt(ply);
  p.thinking = true;
  clearLines();
  let last = null;
  const result = await client.go({
    fen: game.startFen === DEFAULT_POSITION ? undefined : game.startFen,
    moves: game.uciMoves(),
    words: () => p.clock.goWords(),
    options: { MultiPV: 1 },
    onInfo: (info) => {
      if (token !== p.token) return;
      if (info.score && info.pv && (info.multipv ?? 1) === 1) last = info;
      showInfo(info, game.fenAt(ply), turn);
    },
  });
  if (result.stopLatencyMs !== undefined) noteStop(result.stopLatencyMs);
  if (token !== p.token || !p.running) return;
  p.thinking = false;
  // The engine's clock stops when its answer arrived, not when this runs;
  // an answer after its clock fell comes too late.
  if (p.clock.remaining(turn, result.at) <= 0) {
    p.clock.stop(result.at);
    endGame(timeoutOutcome(game.chess, turn));
    render();
    return;
  }
  const thinkMs = p.clock.press(result.at);
  const record = game.play(uciToMove(result.move) ?? result.move);
  if (!record) {
    endGame({ result: turn === 'w' ? '0-1' : '1-0', reason: 'illegal move',
      text: `The engine sent an illegal move (${result.move}): ${COLOR_NAME[turn === 'w' ? 'b' : 'w']} wins` });
    render();
    return;
  }
  record.thinkMs = thinkMs;
  record.clockMs = p.clock.remaining(turn);
  if (last) record.evaluation = { score: whiteScore(last.score, turn), depth: last.depth };
  if (state.view === ply) state.view = game.ply;
  announce(`${state.engineName} played ${record.san}`);
  if (game.outcome) endGame(game.outcome);
  render();
}

function endGame(outcome) {
  const p = state.play;
  state.game.outcome = outcome;
  p.running = false;
  p.thinking = false;
  p.token++;
  if (p.clock) p.clock.stop();
  if (client && client.searching && state.mode === 'play') client.stop();
  announce(outcome.text);
}

// A game ends on time when a clock falls; checked on every tick.
function checkFlag() {
  const p = state.play;
  if (state.mode !== 'play' || !p.running || !p.clock) return;
  const flagged = p.clock.flagged();
  if (flagged) {
    endGame(timeoutOutcome(state.game.chess, flagged));
    render();
  }
}

function takeBack() {
  const game = state.game;
  if (state.mode === 'analysis') {
    if (game.ply === 0) return;
    game.truncate(game.ply - 1);
    state.view = game.ply;
    if (state.analysis.running) startAnalysis();
    render();
    return;
  }
  const p = state.play;
  if (game.outcome && game.outcome.reason === 'time') return;
  // Back to the last position where it was the user's turn, before their move.
  let ply = game.ply;
  if (game.turnAt(ply) === p.human) ply -= 2;
  else ply -= 1;
  while (ply >= 0 && game.turnAt(ply) !== p.human) ply--;
  if (ply < 0) return;
  if (p.thinking) {
    p.token++;
    p.thinking = false;
    client.stop();
  }
  game.truncate(ply);
  game.outcome = null;
  state.view = game.ply;
  p.running = true;
  p.clock.start(p.human);
  clearLines();
  announce('Move taken back');
  render();
}

// ------------------------------------------------------------ analysis

function clearLines() {
  state.analysis.lines = new Map();
  state.analysis.stats = {};
}

function startAnalysis() {
  if (!client || state.mode === 'play' && state.play.running) return;
  const a = state.analysis;
  const token = ++a.token;
  if (client.searching) client.stop();
  a.running = true;
  clearLines();
  const game = state.game;
  const ply = state.view;
  const fen = game.fenAt(ply);
  const turn = game.turnAt(ply);
  const lines = client.hasOption('MultiPV') ? Number($('multipv').value) : 1;
  client.go({
    fen: game.startFen === DEFAULT_POSITION ? undefined : game.startFen,
    moves: game.uciMoves(ply),
    words: 'infinite',
    options: { MultiPV: lines },
    onInfo: (info) => {
      if (token !== a.token) return;
      showInfo(info, fen, turn);
      if (info.score && info.pv && (info.multipv ?? 1) === 1 && !info.score.bound && state.game === game) {
        game.setEvaluation(ply, { score: whiteScore(info.score, turn), depth: info.depth });
        renderGraph();
      }
    },
  }).then((result) => {
    if (result.stopLatencyMs !== undefined) noteStop(result.stopLatencyMs);
    if (token !== a.token) return;
    a.running = false;
    render();
  });
  render();
}

function stopSearch() {
  if (!client) return;
  state.analysis.running = false;
  client.stop();
  render();
}

// Stops whatever runs and forgets its answer.
function cancelSearches() {
  state.play.token++;
  state.play.running = false;
  state.play.thinking = false;
  if (state.play.clock) state.play.clock.stop();
  state.analysis.token++;
  state.analysis.running = false;
  if (client && client.searching) client.stop();
}

function noteStop(ms) {
  state.stopLatencies.push(ms);
  const el = $('stop-time');
  el.textContent = `stopped in ${Math.round(ms)} ms`;
  el.dataset.ms = String(ms);
}

// One info line into the panel: the numbers, and the line it belongs to.
function showInfo(info, fen, turn) {
  const a = state.analysis;
  Object.assign(a.stats, pick(info, ['depth', 'seldepth', 'nodes', 'nps', 'time']));
  if (info.pv && info.score) {
    const index = info.multipv ?? 1;
    a.lines.set(index, { depth: info.depth, score: whiteScore(info.score, turn), moves: pvMoves(fen, info.pv) });
    if (index === 1) a.stats.score = whiteScore(info.score, turn);
  }
  scheduleRender();
}

function pick(object, keys) {
  const out = {};
  for (const k of keys) if (object[k] !== undefined) out[k] = object[k];
  return out;
}

// ------------------------------------------------------------ position and game in and out

function loadFen(text) {
  const fen = text.trim();
  const check = validateFen(fen);
  if (!check.ok) {
    setupStatus(`Not a position: ${check.error}`);
    return false;
  }
  cancelSearches();
  toAnalysisMode();
  state.game = new GameRecord(fen);
  state.view = 0;
  clearLines();
  setupStatus('Position loaded');
  render();
  return true;
}

function loadPgn(text) {
  let loaded;
  try {
    loaded = gameFromPgn(text);
  } catch (error) {
    setupStatus(`Not a game: ${error.message}`);
    return false;
  }
  cancelSearches();
  toAnalysisMode();
  state.game = loaded.game;
  state.game.headers = pick(loaded.headers, ['Event', 'Site', 'Date', 'Round', 'White', 'Black', 'TimeControl']);
  state.view = loaded.game.ply;
  clearLines();
  setupStatus(`Game loaded: ${loaded.game.ply} half-moves`);
  render();
  return true;
}

function exportPgn() {
  const headers = {};
  const text = state.game.pgn(state.game.headers);
  $('pgn-input').value = text;
  const link = $('download');
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([text], { type: 'application/x-chess-pgn' }));
  link.hidden = false;
  setupStatus('PGN written to the field above');
  return text;
}

function toAnalysisMode() {
  state.mode = 'analysis';
  document.querySelector('input[name=mode][value=analysis]').checked = true;
}

function setupStatus(text) {
  $('setup-status').textContent = text;
}

// ------------------------------------------------------------ drawing

let renderPending = false;
function scheduleRender() {
  if (renderPending) return;
  renderPending = true;
  requestAnimationFrame(() => {
    renderPending = false;
    render();
  });
}

function setOrientation(color) {
  state.orientation = color;
  board.setOrientation(color === 'w' ? COLOR.white : COLOR.black);
}

// What the board shows: a step of one move is animated, a jump (a loaded
// position, a take-back of two moves) is drawn at once.
const drawn = { game: null, view: -1 };

function render() {
  const game = state.game;
  const fen = game.fenAt(state.view);
  board.setPosition(fen, drawn.game === game && Math.abs(drawn.view - state.view) === 1);
  drawn.game = game;
  drawn.view = state.view;
  board.removeMarkers(LAST_MOVE_MARKER);
  if (state.view > 0) {
    const last = uciToMove(game.moves[state.view - 1].uci);
    board.addMarker(LAST_MOVE_MARKER, last.from);
    board.addMarker(LAST_MOVE_MARKER, last.to);
  }
  renderPlayers();
  renderStatus();
  renderButtons();
  renderMoves();
  renderLines();
  renderGraph();
  $('board').dataset.fen = fen;
}

function renderPlayers() {
  const top = state.orientation === 'w' ? 'b' : 'w';
  const bottom = top === 'w' ? 'b' : 'w';
  const playing = state.mode === 'play' && state.play.clock;
  for (const [slot, color] of [['top', top], ['bottom', bottom]]) {
    const who = playing ? (color === 'w' ? state.play.white : state.play.black) : COLOR_NAME[color];
    $(`name-${slot}`).textContent = playing ? `${who} (${COLOR_NAME[color]})` : who;
    const clock = $(`clock-${slot}`);
    clock.dataset.color = color;
    clock.setAttribute('aria-label', `${COLOR_NAME[color]}'s clock`);
  }
  renderClocks();
}

function renderClocks() {
  const clock = state.mode === 'play' ? state.play.clock : null;
  for (const slot of ['top', 'bottom']) {
    const el = $(`clock-${slot}`);
    const color = el.dataset.color;
    if (!clock) {
      el.textContent = '\u2013';
      el.classList.remove('running', 'low');
      delete el.dataset.ms;
      continue;
    }
    const ms = clock.remaining(color);
    el.textContent = clockText(ms);
    el.dataset.ms = String(Math.round(ms));
    el.classList.toggle('running', clock.running === color);
    el.classList.toggle('low', ms < LOW_TIME_MS && clock.running === color);
  }
}

function renderStatus() {
  const game = state.game;
  const p = state.play;
  let text;
  if (game.outcome && (state.view === game.ply || state.mode === 'play')) text = game.outcome.text;
  else if (state.mode === 'play' && p.running) {
    text = p.thinking ? `${state.engineName} is thinking\u2026` : 'Your move';
  } else if (state.mode === 'play' && !game.outcome) {
    text = 'Choose your colour and a clock, then Start game';
  } else {
    const turn = game.turnAt(state.view);
    text = `${COLOR_NAME[turn]} to move`;
    if (new Chess(game.fenAt(state.view)).inCheck()) text += ' (check)';
  }
  const el = $('game-status');
  if (el.textContent !== text) el.textContent = text;
  el.dataset.result = game.outcome ? game.outcome.result : '';
  el.dataset.reason = game.outcome ? game.outcome.reason : '';
}

function renderButtons() {
  const ready = client !== null;
  const playing = state.mode === 'play' && state.play.running;
  $('start').disabled = !ready || playing || state.analysis.running;
  $('stop').disabled = !ready || !(state.analysis.running || (playing && state.play.thinking));
  $('stop').textContent = playing ? 'Stop (move now)' : 'Stop';
  $('new-game').disabled = !ready;
  $('new-game-bar').disabled = !ready;
  $('takeback').disabled = state.game.ply === 0 || (playing && state.game.ply < 2 && state.game.turnAt(0) !== state.play.human);
  const end = state.game.ply;
  $('nav-first').disabled = $('nav-back').disabled = state.view === 0;
  $('nav-forward').disabled = $('nav-last').disabled = state.view === end;
  $('move-input').disabled = $('move-submit').disabled = !userMayMove();
  $('multipv-field').hidden = !(ready && client.hasOption('MultiPV'));
  board.view.svg.setAttribute('aria-disabled', String(!userMayMove()));
}

function renderMoves() {
  const list = $('moves');
  const moves = state.game.moves;
  const items = [];
  moves.forEach((move, i) => {
    const ply = i + 1;
    const number = move.color === 'w' ? `${move.number}.` : i === 0 ? `${move.number}\u2026` : '';
    const current = ply === state.view ? ' aria-current="true"' : '';
    items.push(`<li>${number ? `<span class="move-number">${number}</span>` : ''}`
      + `<button type="button" class="move figurines" data-ply="${ply}"${current} `
      + `aria-label="${move.number}${move.color === 'w' ? '.' : '...'} ${move.san}">${move.figurine}</button></li>`);
  });
  const html = items.join('');
  if (list.dataset.html !== html) {
    list.innerHTML = html;
    list.dataset.html = html;
    const current = list.querySelector('[aria-current]');
    if (current) current.scrollIntoView({ block: 'nearest' });
  }
}

function renderLines() {
  const a = state.analysis;
  const s = a.stats;
  $('stat-depth').textContent = s.depth === undefined ? '\u2013' : `${s.depth}${s.seldepth ? `/${s.seldepth}` : ''}`;
  $('stat-score').textContent = s.score ? scoreText(s.score) : '\u2013';
  $('stat-nodes').textContent = s.nodes === undefined ? '\u2013' : countText(s.nodes);
  $('stat-nps').textContent = s.nps === undefined ? '\u2013' : `${countText(s.nps)} n/s`;
  $('stat-time').textContent = s.time === undefined ? '\u2013' : `${(s.time / 1000).toFixed(1)} s`;
  const shown = client && client.hasOption('MultiPV') && state.mode === 'analysis' ? Number($('multipv').value) : 1;
  const items = [];
  for (const index of [...a.lines.keys()].sort((x, y) => x - y)) {
    if (index > shown) continue;
    const line = a.lines.get(index);
    items.push(`<li data-multipv="${index}"><span class="line-score">${scoreText(line.score)}</span>`
      + `<span class="line-depth">d${line.depth ?? '?'}</span>`
      + `<span class="line-pv figurines">${escapeHtml(movesText(line.moves))}</span></li>`);
  }
  const html = items.join('');
  const list = $('lines');
  if (list.dataset.html !== html) {
    list.innerHTML = html;
    list.dataset.html = html;
  }
}

function renderGraph() {
  const game = state.game;
  const points = [];
  for (let ply = 0; ply <= game.ply; ply++) {
    const evaluation = game.evaluationAt(ply);
    if (evaluation && evaluation.score) points.push({ ply, score: evaluation.score });
  }
  const html = graphSvg(points, { plies: game.ply, current: state.view });
  const el = $('graph');
  if (el.dataset.html !== html) {
    el.innerHTML = html;
    el.dataset.html = html;
  }
}

function renderLog() {
  if (!client || !$('log-panel').open) return;
  const lines = client.log.slice(-LOG_LINES_SHOWN).map((e) => `${e.dir === 'out' ? '> ' : '< '}${e.line}`);
  $('engine-log').textContent = lines.join('\n');
}

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

// Moves and game events for screen readers, beside the visible status line.
function announce(text) {
  $('announcer').textContent = text;
}

function goTo(ply) {
  state.view = Math.max(0, Math.min(state.game.ply, ply));
  if (state.mode === 'analysis' && state.analysis.running) startAnalysis();
  render();
}

// ------------------------------------------------------------ wiring

function wire() {
  const presets = $('clock-preset');
  for (const p of CLOCK_PRESETS) presets.add(new Option(p.label, p.id));
  presets.add(new Option('Custom', 'custom'));
  presets.value = '3+2';
  presets.addEventListener('change', () => { $('custom-clock').hidden = presets.value !== 'custom'; });

  $('flip').addEventListener('click', () => { setOrientation(state.orientation === 'w' ? 'b' : 'w'); renderPlayers(); });
  $('takeback').addEventListener('click', takeBack);
  $('new-game').addEventListener('click', newGame);
  $('new-game-bar').addEventListener('click', () => {
    if (state.mode === 'play') newGame();
    else loadFen(DEFAULT_POSITION);
  });
  $('start').addEventListener('click', startAnalysis);
  $('stop').addEventListener('click', stopSearch);
  $('multipv').addEventListener('change', () => { if (state.analysis.running) startAnalysis(); });
  $('nav-first').addEventListener('click', () => goTo(0));
  $('nav-back').addEventListener('click', () => goTo(state.view - 1));
  $('nav-forward').addEventListener('click', () => goTo(state.view + 1));
  $('nav-last').addEventListener('click', () => goTo(state.game.ply));
  $('moves').addEventListener('click', (e) => {
    const button = e.target.closest('button[data-ply]');
    if (button) goTo(Number(button.dataset.ply));
  });
  $('graph').addEventListener('click', (e) => {
    const svg = $('graph').querySelector('svg');
    if (!svg) return;
    const box = svg.getBoundingClientRect();
    goTo(Math.round(((e.clientX - box.left) / box.width) * state.game.ply));
  });
  for (const radio of document.querySelectorAll('input[name=mode]')) {
    radio.addEventListener('change', () => {
      if (!radio.checked) return;
      if (radio.value === 'analysis') {
        cancelSearches();
        state.mode = 'analysis';
      } else {
        state.mode = 'play';
        if (state.analysis.running) stopSearch();
      }
      render();
    });
  }
  $('move-form').addEventListener('submit', (e) => {
    e.preventDefault();
    const text = $('move-input').value.trim();
    const move = uciToMove(text.toLowerCase()) ?? text;
    if (userMove(move)) $('move-input').value = '';
    else announce(`Not a legal move here: ${text}`);
  });
  $('fen-form').addEventListener('submit', (e) => { e.preventDefault(); loadFen($('fen-input').value); });
  $('pgn-form').addEventListener('submit', (e) => { e.preventDefault(); loadPgn($('pgn-input').value); });
  $('export').addEventListener('click', exportPgn);
  $('log-panel').addEventListener('toggle', renderLog);
  setInterval(() => {
    checkFlag();
    renderClocks();
    renderLog();
  }, UI_TICK_MS);
}

async function startEngine() {
  const status = $('engine-status');
  if (!window.crossOriginIsolated) {
    status.textContent = 'Engine: this page is not cross-origin isolated, so the engine cannot run here';
    return;
  }
  try {
    const module = await import('../engine/zelkor.mjs');
    const engine = await module.createEngine({});
    const starting = new UciClient(engine);
    await starting.start();
    const hash = starting.options.get('Hash');
    if (hash) {
      starting.setOption('Hash', Math.min(HASH_MB, hash.max ?? HASH_MB));
      await starting.ready();
    }
    client = starting;
    state.engineName = client.name.split(' ')[0] || 'zelkor';
    const multipv = client.options.get('MultiPV');
    if (multipv) {
      const select = $('multipv');
      select.innerHTML = '';
      for (let n = 1; n <= Math.min(MAX_LINES, multipv.max ?? MAX_LINES); n++) select.add(new Option(String(n), String(n)));
    }
    status.textContent = `Engine: ${client.name || 'ready'}`;
    status.dataset.ready = 'true';
  } catch (error) {
    status.textContent = `Engine: failed to start (${error.message})`;
  }
  render();
}

// Offline use: the service worker keeps the page, its modules and the engine.
function registerServiceWorker() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('./sw.js').then(() => {
    // A server that sends no isolation headers: the worker adds them, and
    // the page reloads once under its control to be isolated.
    if (!window.crossOriginIsolated && !sessionStorage.getItem('zelkor-reloaded')) {
      navigator.serviceWorker.ready.then(() => {
        sessionStorage.setItem('zelkor-reloaded', '1');
        window.location.reload();
      });
    }
  }).catch((error) => console.warn('service worker:', error));
}

// For scripts driving the page (the browser tests).
window.zelkorPage = {
  fen: () => state.game.fenAt(state.view),
  boardPlacement: () => board.getPosition().split(' ')[0],
  game: () => ({ startFen: state.game.startFen, moves: state.game.moves.map((m) => ({ ...m })),
    outcome: state.game.outcome, mode: state.mode, human: state.play.human }),
  engineLog: () => (client ? client.log.map((e) => ({ ...e })) : []),
  stopLatencies: () => [...state.stopLatencies],
  engineReady: () => client !== null,
};

wire();
render();
registerServiceWorker();
startEngine();
