// replay_check.mjs -- the web build plays recorded runs exactly as the desktop game does: every replay
// file of the tests, checked with --verify-replay by the native program and by the game's module under
// Node, gives the same score, frame count and exit code.
// Usage: node replay_check.mjs NATIVE_PROGRAM NODE_MODULE   (run from anywhere)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const [nativeProgram, nodeModule] = process.argv.slice(2).map(p => path.resolve(p));
// The replay reader's seed corpus: runs recorded by the game.
const folder = path.join(root, 'tests/fuzz/corpus/replay');
const replays = fs.existsSync(folder) ?
  fs.readdirSync(folder).filter(n => n.endsWith('.rpl')).sort().map(n => path.join(folder, n)) : [];

// Each program gets a home of its own: neither may touch the player's real folder.
function verify(command, args, file) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vp-replay-'));
  try {
    const env = {...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data'),
                 VODOD_PILKO_DATA: path.join(root, 'data/Files')};
    const run = spawnSync(command, [...args, '--verify-replay', file], {env, encoding: 'utf8', timeout: 240000});
    return {code: run.status, out: run.stdout.trim()};
  } finally {
    fs.rmSync(home, {recursive: true, force: true});
  }
}

test('the replay files are there', () => {
  assert.ok(replays.length > 0, 'no replay files in ' + folder);
});

let matched = 0;
for (const file of replays) {
  test(`${path.relative(root, file)} plays the same in the web build`, () => {
    const native = verify(nativeProgram, [], file);
    const web = verify(process.execPath, ['--no-experimental-fetch', nodeModule], file);
    assert.deepEqual(web, native);
    if (native.code === 0) matched++;
  });
}

test('recorded runs among them play to their recorded scores', () => {
  assert.ok(matched >= 3, `only ${matched} of the files played to their record`);
});
