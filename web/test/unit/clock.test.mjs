import assert from 'node:assert/strict';
import { test } from 'node:test';
import { GameClock, clockText } from '../../app/clock.mjs';

test('the side to move\'s clock runs; a move adds the increment and starts the other clock', () => {
  let t = 1000;
  const clock = new GameClock({ baseMs: 60000, incMs: 2000, now: () => t });
  clock.start('w');
  t += 1500;
  assert.equal(clock.remaining('w'), 58500);
  assert.equal(clock.remaining('b'), 60000);
  assert.equal(clock.press(), 1500);
  assert.equal(clock.remaining('w'), 60500);
  t += 250.6;
  assert.equal(clock.goWords(), 'wtime 60500 btime 59749 winc 2000 binc 2000');
  clock.stop();
  t += 100000;
  assert.equal(clock.remaining('b'), 59749.4);
  assert.equal(clock.flagged(), null);
  clock.start('b');
  t += 60000;
  assert.equal(clock.flagged(), 'b');
  assert.equal(clock.goWords(), 'wtime 60500 btime 1 winc 2000 binc 2000');
  clock.start('w');
  t += 500;
  assert.equal(clock.press(t - 120), 380, 'a move timed at its arrival');
  assert.equal(clock.remaining('b'), clock.left.b - 120);
  assert.equal(clock.timeControl(), '60+2');
});

test('clock faces', () => {
  const cases = [[300000, '5:00'], [59999, '0:59'], [10000, '0:10'], [9999, '0:09.9'], [50, '0:00.0'],
    [-20, '0:00.0'], [3723000, '1:02:03']];
  for (const [ms, text] of cases) assert.equal(clockText(ms), text, String(ms));
});
