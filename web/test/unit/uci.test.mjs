import assert from 'node:assert/strict';
import { test } from 'node:test';
import { parseBestmove, parseInfo, parseOption } from '../../app/uci.mjs';

test('info lines into their fields', () => {
  const cases = [
    ['info depth 6 seldepth 6 score cp 2 nodes 2135 nps 2089041 time 1 pv b1c3 b8c6 c3d5',
      { depth: 6, seldepth: 6, score: { kind: 'cp', value: 2 }, nodes: 2135, nps: 2089041, time: 1, pv: ['b1c3', 'b8c6', 'c3d5'] }],
    ['info depth 9 multipv 3 score mate -4 nodes 10 pv e1e2',
      { depth: 9, multipv: 3, score: { kind: 'mate', value: -4 }, nodes: 10, pv: ['e1e2'] }],
    ['info depth 12 score cp -35 lowerbound nodes 99 time 5',
      { depth: 12, score: { kind: 'cp', value: -35, bound: 'lowerbound' }, nodes: 99, time: 5 }],
    ['info depth 1 currmove b1a3 currmovenumber 1', { depth: 1, currmove: 'b1a3', currmovenumber: 1 }],
    ['info string depth 3 is a note, not a field', { string: 'depth 3 is a note, not a field' }],
    ['info  nodes 5   hashfull 10  ', { nodes: 5, hashfull: 10 }],
  ];
  for (const [line, fields] of cases) assert.deepEqual(parseInfo(line), fields, line);
  assert.equal(parseInfo('bestmove e2e4'), null);
});

test('option lines and bestmove', () => {
  assert.deepEqual(parseOption('option name MultiPV type spin default 1 min 1 max 500'),
    { name: 'MultiPV', type: 'spin', default: '1', min: 1, max: 500, vars: [] });
  assert.deepEqual(parseOption('option name Clear Hash type button'), { name: 'Clear Hash', type: 'button', vars: [] });
  assert.deepEqual(parseOption('option name Style type combo default Normal var Solid var Normal'),
    { name: 'Style', type: 'combo', default: 'Normal', vars: ['Solid', 'Normal'] });
  assert.deepEqual(parseBestmove('bestmove e7e8q ponder a2a1'), { move: 'e7e8q', ponder: 'a2a1' });
  assert.deepEqual(parseBestmove('bestmove (none)'), { move: '(none)', ponder: undefined });
});
