// The two players' clocks with an increment (Fischer): the side to move's
// clock runs; completing a move stops it, adds the increment and starts the
// other. Time comes from an injected monotonic source in milliseconds.

export const CLOCK_PRESETS = [
  { id: '1+0', label: '1 min', baseMs: 60000, incMs: 0 },
  { id: '3+2', label: '3 min + 2 s', baseMs: 180000, incMs: 2000 },
  { id: '5+3', label: '5 min + 3 s', baseMs: 300000, incMs: 3000 },
  { id: '10+5', label: '10 min + 5 s', baseMs: 600000, incMs: 5000 },
  { id: '15+10', label: '15 min + 10 s', baseMs: 900000, incMs: 10000 },
  { id: '30+20', label: '30 min + 20 s', baseMs: 1800000, incMs: 20000 },
];

export class GameClock {
  constructor({ baseMs, incMs, now = () => performance.now() }) {
    this.baseMs = baseMs;
    this.incMs = incMs;
    this.now = now;
    this.left = { w: baseMs, b: baseMs };
    this.running = null;     // 'w', 'b' or null
    this.startedAt = 0;
  }

  // Time left on a clock now (or at time `at`), running or not; negative
  // once it has fallen.
  remaining(color, at = this.now()) {
    const left = this.left[color];
    return this.running === color ? left - (at - this.startedAt) : left;
  }

  start(color, at = this.now()) {
    this.stop(at);
    this.running = color;
    this.startedAt = at;
  }

  // Stops the running clock and keeps what it shows.
  stop(at = this.now()) {
    if (this.running) this.left[this.running] -= at - this.startedAt;
    this.running = null;
  }

  // The running side completed a move at time `at` (now, or when its answer
  // arrived): its clock stops there, gains the increment, and the other
  // side's clock starts there. Returns the time the move took.
  press(at = this.now()) {
    const color = this.running;
    if (!color) return 0;
    const used = at - this.startedAt;
    this.stop(at);
    this.left[color] += this.incMs;
    this.start(color === 'w' ? 'b' : 'w', at);
    return used;
  }

  // The side whose clock has fallen, or null.
  flagged() {
    for (const color of ['w', 'b']) if (this.remaining(color) <= 0) return color;
    return null;
  }

  // The clock words of a "go" command, whole milliseconds, never below 1.
  goWords() {
    const ms = (color) => Math.max(1, Math.floor(this.remaining(color)));
    return `wtime ${ms('w')} btime ${ms('b')} winc ${this.incMs} binc ${this.incMs}`;
  }

  // A TimeControl tag's value: "180+2".
  timeControl() {
    return `${this.baseMs / 1000}+${this.incMs / 1000}`;
  }
}

// A clock's face: "4:59", "1:02:03", and tenths under ten seconds ("0:07.3").
export function clockText(ms) {
  const clamped = Math.max(0, ms);
  if (clamped < 10000) {
    const tenths = Math.floor(clamped / 100);
    return `0:0${Math.floor(tenths / 10)}.${tenths % 10}`;
  }
  const seconds = Math.floor(clamped / 1000);
  const h = Math.floor(seconds / 3600);
  const m = Math.floor((seconds % 3600) / 60);
  const s = String(seconds % 60).padStart(2, '0');
  return h > 0 ? `${h}:${String(m).padStart(2, '0')}:${s}` : `${m}:${s}`;
}
