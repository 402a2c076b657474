// browser_check.mjs -- the web version in a real browser: Debian's headless Chromium, driven over
// DevTools by puppeteer-core, loads the page, plays a run with held keys, names it, reloads the page
// and finds the record kept in the browser; once drawing in software (no WebGL in the browser) and once
// on WebGL (SwiftShader), where a second tab must say that it plays without saving, the run's replay
// dropped on the page is watched, and quitting ends on the page's offer to play again. Each takes a
// screenshot that arrives as a download, the software one downloads the run's replay and goes full
// screen from the page's button. A third session plays with a pad alone (a standard gamepad the page
// is given), from the title through the run to a name typed on the letter grid.
// Usage: node browser_check.mjs SITE_FOLDER [software] [webgl] [pad]   (all three by default)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '../../build-web/site'));
const sessions = process.argv.slice(3).length ? process.argv.slice(3) : ['software', 'webgl', 'pad'];
const slots = sessions.filter(s => s !== 'pad');
// The page keeps the home folder in IndexedDB: the player's folder, the settings and the log.
const player = '/home/web_user/.local/share/vodod-pilko';
const settingsFile = '/home/web_user/.config/vodod-pilko/Setup.ini';
const logFile = '/home/web_user/.local/state/vodod-pilko/Debug.txt';
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Our own server on a free port of this machine; resolves to its address.
function startServer() {
  const server = spawn('python3', [path.join(here, '../../tools/web/serve.py'), site, '0'],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', chunk => {
      text += chunk;
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (m) resolve({server, url: m[1]});
    });
    server.on('exit', code => reject(new Error('the server ended with ' + code)));
  });
}

function launch(slot, profile) {
  const args = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--autoplay-policy=no-user-gesture-required', '--window-size=1280,900'];
  // The software slot's browser has no WebGL at all; the other draws WebGL with SwiftShader.
  args.push(...(slot === 'webgl' ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader']
                                 : ['--disable-3d-apis']));
  return puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args, userDataDir: profile,
                           defaultViewport: {width: 1280, height: 860}, protocolTimeout: 120000});
}

// A file as the page's game sees it, or null.
function readGameFile(page, file) {
  return page.evaluate(file => {
    try { return Module.FS.readFile(file, {encoding: 'utf8'}); } catch (e) { return null; }
  }, file);
}

function readPlayerFile(page, name) {
  return readGameFile(page, player + '/' + name);
}

async function waitForLog(page, line, seconds) {
  for (let i = 0; i < seconds * 4; i++) {
    const log = await readGameFile(page, logFile).catch(() => null);
    if (log && log.split(/\r?\n/).includes(line)) return log;
    await sleep(250);
  }
  assert.fail(`no "${line}" in Debug.txt after ${seconds} s`);
}

// A key held as a person holds it: at least a few frames, since the game reads key states once a frame.
async function hold(page, key, ms = 120) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
  await sleep(60);
}

// Whether scores.dat holds a run of that name ("score|name|..." lines).
function hasRecord(scores, name) {
  return scores.split(/\r?\n/).some(line => line.split('|')[1] === name);
}

async function nameTheRun(page, name) {
  for (let attempt = 1; attempt <= 6; attempt++) {
    await sleep(5000);
    for (let i = 0; i < 20; i++) await hold(page, 'Backspace', 60);
    for (const c of name) await hold(page, c, 60);
    await hold(page, 'Enter');
    await sleep(1000);
    const scores = await readPlayerFile(page, '252/scores.dat');
    if (scores && hasRecord(scores, name)) return scores;
  }
  assert.fail('the run was never recorded in scores.dat');
}

// Downloads of the page land in a folder of ours; resolves to the first file whose name passes.
async function downloadsTo(page) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vp-web-downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
  return folder;
}

async function waitForDownload(folder, wanted, seconds) {
  for (let i = 0; i < seconds * 4; i++) {
    const done = fs.readdirSync(folder).filter(f => wanted(f) && !f.endsWith('.crdownload'));
    if (done.length) return path.join(folder, done[0]);
    await sleep(250);
  }
  assert.fail(`no download came in ${seconds} s (the folder holds: ${fs.readdirSync(folder).join(', ')})`);
}

async function checkScreenshotDownload(page, folder) {
  await hold(page, 'F11', 150);
  const file = await waitForDownload(folder, f => f.endsWith('.png'), 30);
  const bytes = fs.readFileSync(file);
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'a PNG file');
  assert.ok(bytes.length > 10000, 'the screenshot holds a picture, not an empty frame');
}

// One session: a browser of its own on a server of its own, and a page that must raise no error. When
// the session fails, what the page showed is kept as browser-NAME-failed.png for whoever reads it.
async function inBrowser(slot, name, session) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vp-web-profile-'));
  const {server, url} = await startServer();
  const browser = await launch(slot, profile);
  try {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', error => problems.push(String(error)));
    await session({browser, page, url});
    assert.deepEqual(problems, []);
  } catch (error) {
    const pages = await browser.pages();
    if (pages.length) await pages[pages.length - 1].screenshot({path: path.join(site, '..', `browser-${name}-failed.png`)}).catch(() => {});
    throw error;
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

for (const slot of slots) {
  test(`a run is played, named and kept across a reload (${slot})`, {timeout: 300000}, () =>
    inBrowser(slot, slot, async ({browser, page, url}) => {
      await page.goto(url, {waitUntil: 'load'});
      let log = await waitForLog(page, 'Finished Loading', 90);
      if (slot === 'webgl') {
        assert.match(log, /\tUsing OpenGL Driver/);
        assert.doesNotMatch(log, /OpenGL Driver could not be started/);
      } else {
        // Without WebGL the first start falls back to SDL's renderer; the settings file then chooses
        // the software renderer for the next start.
        assert.match(log, /OpenGL Driver could not be started\r?\n\tUsing DirectX 9 Driver/);
        await page.evaluate(file => {
          const text = Module.FS.readFile(file, {encoding: 'utf8'});
          Module.FS.writeFile(file, text.replace(/^GFX Engine *=.*$/m, 'GFX Engine = DX7'));
          Module.vpFlushFiles();
        }, settingsFile);
        await sleep(1500);
        await page.reload({waitUntil: 'load'});
        log = await waitForLog(page, 'Finished Loading', 90);
        assert.match(log, /\tUsing DirectX 7 Driver/);
        assert.doesNotMatch(log, /could not be started/);
      }
      assert.equal(await page.evaluate(() => document.getElementById('elsewhere').hidden), true);
      await sleep(3000);
      await page.click('#canvas');

      const name = 'Web' + slot[0].toUpperCase() + slot.slice(1);
      await hold(page, 'ArrowRight', 1500);   // starts the run and walks
      await hold(page, 'ArrowUp', 150);       // a jump
      await sleep(800);
      await hold(page, 'Escape', 150);        // the pause menu ...
      await sleep(1500);
      await hold(page, ' ', 150);             // ... continues
      await sleep(800);
      await page.keyboard.down('ArrowLeft');  // off the tower, where the rocks come thick and fast
      await sleep(20000);
      await page.keyboard.up('ArrowLeft');
      await nameTheRun(page, name);
      await page.screenshot({path: path.join(site, '..', `browser-${slot}-named.png`)});

      // The same page again: the record comes back from IndexedDB and the chart holds it.
      await sleep(1500);
      await page.reload({waitUntil: 'load'});
      log = await waitForLog(page, 'Finished Loading', 90);
      const kept = await readPlayerFile(page, '252/scores.dat');
      assert.ok(kept && hasRecord(kept, name), 'scores.dat came back after the reload');
      const replays = await page.evaluate(folder => {
        try { return Module.FS.readdir(folder).filter(f => f.endsWith('.rpl')); } catch (e) { return []; }
      }, player + '/252/replays');
      assert.ok(replays.length >= 1, 'the run\'s replay came back after the reload');
      await sleep(2000);
      await page.screenshot({path: path.join(site, '..', `browser-${slot}-chart.png`)});

      // F11 takes a screenshot, which the browser downloads; in software the chart's details card
      // offers the shown run's replay as a download too, and the same bytes arrive.
      const downloads = await downloadsTo(page);
      await page.click('#canvas');
      await checkScreenshotDownload(page, downloads);
      if (slot === 'software') {
        // The pointer over the ranked list's first row shows that run's details.
        const box = await (await page.$('#canvas')).boundingBox();
        await page.mouse.move(box.x + box.width * 0.87, box.y + box.height * 0.56);
        await sleep(500);
        await page.screenshot({path: path.join(site, '..', 'browser-software-details.png')});
        await hold(page, 's', 150);
        const replay = await waitForDownload(downloads, f => f.endsWith('.rpl'), 30);
        assert.match(path.basename(replay), new RegExp(`^Vodod Pilko - ${name} - \\d+\\.rpl$`));
        const kept = await page.evaluate(file => Array.from(Module.FS.readFile(file)),
                                         player + '/252/replays/' + replays[0]);
        assert.deepEqual([...fs.readFileSync(replay)], kept, 'the downloaded replay is the kept one');

        // The page's button takes the game full screen, and the canvas fills the screen's height.
        await page.click('#fullscreen');
        await page.waitForFunction(() => document.fullscreenElement !== null, {timeout: 10000});
        await sleep(500);
        const fills = await page.evaluate(() => {
          const box = document.getElementById('canvas').getBoundingClientRect();
          return Math.abs(box.height - window.innerHeight) <= 2 || Math.abs(box.width - window.innerWidth) <= 2;
        });
        assert.ok(fills, 'the canvas fills the full screen on one side');
        await page.evaluate(() => document.exitFullscreen());
      }
      fs.rmSync(downloads, {recursive: true, force: true});

      if (slot === 'webgl') {
        // A second tab of the game says so and plays without saving.
        const second = await browser.newPage();
        await second.goto(url, {waitUntil: 'load'});
        await second.waitForFunction(() => !document.getElementById('elsewhere').hidden, {timeout: 20000});
        assert.equal(await second.evaluate(() => Module.vpPlaysWithoutSaving), true);
        await second.close();

        // The run's replay dropped on the page is watched; then Escape ends it, Escape on the title
        // says goodbye, a key leaves the thank-you window and the page offers to play again.
        const bytes = await page.evaluate(file => Array.from(Module.FS.readFile(file)),
                                          player + '/252/replays/' + replays[0]);
        await page.evaluate(bytes => {
          const transfer = new DataTransfer();
          transfer.items.add(new File([new Uint8Array(bytes)], 'dropped.rpl'));
          document.getElementById('stage').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
                                                                               cancelable: true}));
        }, bytes);
        await page.waitForNavigation({waitUntil: 'load', timeout: 30000});
        await waitForLog(page, 'Finished Loading', 90);
        for (let i = 0; i < 120; i++) {
          const text = await readGameFile(page, logFile);
          if (text && text.includes('Watching the replay of ' + name)) break;
          assert.ok(i < 119, 'the dropped replay was watched');
          await sleep(250);
        }
        await page.click('#canvas');
        for (let attempt = 0; attempt < 8; attempt++) {
          if (!(await page.evaluate(() => document.getElementById('farewell').hidden))) break;
          await hold(page, attempt < 4 ? 'Escape' : ' ', 200);
          await sleep(1500);
        }
        await page.waitForFunction(() => !document.getElementById('farewell').hidden, {timeout: 20000});
      }
    }));
}

// A standard gamepad as the browser's Gamepad API shows it, there before the page loads; the test
// presses its buttons by number (0 A, 1 B, 9 Start, 13 the d-pad's down, 15 its right). The game
// reads a pad by polling it, at least once a frame, so the page counts the polls: a press lasts until
// the game has polled it several times, and a press shorter than a slow frame is never lost.
function givePad() {
  const pad = {id: 'Test Pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
               axes: [0, 0, 0, 0], buttons: []};
  for (let b = 0; b < 17; b++) pad.buttons.push({pressed: false, touched: false, value: 0});
  window.vpTestPolls = 0;
  window.vpTestPress = (button, down) => {
    pad.buttons[button] = {pressed: down, touched: down, value: down ? 1 : 0};
    pad.timestamp += 1;
    return window.vpTestPolls;
  };
  navigator.getGamepads = () => { window.vpTestPolls++; return [pad, null, null, null]; };
}

// Sets a button and waits at least ms and until the game has polled the pad a few more times. A frame
// polls once, or a few times when it has events to read, so six polls span at least two frames: the
// change is seen, yet a held direction stays far from the grid's auto-repeat.
async function setButton(page, button, down, ms) {
  const polls = await page.evaluate((b, d) => window.vpTestPress(b, d), button, down);
  await sleep(ms);
  for (let i = 0; await page.evaluate(() => window.vpTestPolls) < polls + 6; i++) {
    assert.ok(i < 800, 'the game polls the pad');
    await sleep(25);
  }
}

async function press(page, button, ms = 120) {
  await setButton(page, button, true, ms);
  await setButton(page, button, false, 120);
}

if (sessions.includes('pad')) {
  test('a pad alone starts a run, plays it and types its name on the letter grid', {timeout: 300000}, () =>
    inBrowser('webgl', 'pad', async ({page, url}) => {
      await page.evaluateOnNewDocument(givePad);
      await page.goto(url, {waitUntil: 'load'});
      await waitForLog(page, 'Finished Loading', 90);
      await sleep(3000);
      // Start begins a run; A jumps; Start pauses it a moment later, long before a rock can fall from
      // above the screen; the d-pad goes down to Quit and A ends the run there. So the run ends at a
      // known moment whatever tower this run has, and the name entry follows its end banner.
      await press(page, 9, 200);
      await sleep(500);
      await press(page, 0, 150);
      await press(page, 9, 150);
      await sleep(500);
      await press(page, 13, 120);
      await press(page, 0, 120);
      await sleep(4000);
      // The name entry opens with the letter grid on A: erase the name shown, type A, B, C, confirm.
      for (let i = 0; i < 16; i++) await press(page, 1, 80);   // B deletes
      for (let i = 0; i < 3; i++) {
        if (i > 0) await press(page, 15, 80);                    // the next letter to the right
        await press(page, 0, 80);                                // A adds it
      }
      await page.screenshot({path: path.join(site, '..', 'browser-pad-grid.png')});
      await press(page, 9, 150);                                 // Start confirms
      let scores = null;
      for (let i = 0; i < 60 && !scores; i++) {
        await sleep(250);
        scores = await readPlayerFile(page, '252/scores.dat');
      }
      assert.ok(scores, 'a run was recorded after playing with the pad');
      assert.ok(hasRecord(scores, 'ABC'), 'the run was recorded under the name typed with the pad, not as in:\n' + scores);
    }));
}
