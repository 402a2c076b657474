// browser_check.mjs -- the web version in a real browser: Debian's headless Chromium, driven over
// DevTools by puppeteer-core, loads the page, plays a run with held keys, names it, reloads the page
// and finds the record kept in the browser; once drawing in software (no WebGL in the browser) and once
// on WebGL (SwiftShader), where a second tab must say that it plays without saving.
// Usage: node browser_check.mjs SITE_FOLDER [software] [webgl]   (both slots by default)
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
const slots = process.argv.slice(3).length ? process.argv.slice(3) : ['software', 'webgl'];
const player = '/home/web_user/.local/share/vodod-pilko';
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

// A file of the player's folder as the page's game sees it, or null.
function readPlayerFile(page, name) {
  return page.evaluate(file => {
    try { return Module.FS.readFile(file, {encoding: 'utf8'}); } catch (e) { return null; }
  }, player + '/' + name);
}

async function waitForLog(page, line, seconds) {
  for (let i = 0; i < seconds * 4; i++) {
    const log = await readPlayerFile(page, 'Debug.txt').catch(() => null);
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

for (const slot of slots) {
  test(`a run is played, named and kept across a reload (${slot})`, {timeout: 300000}, async () => {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vp-web-profile-'));
    const {server, url} = await startServer();
    const browser = await launch(slot, profile);
    try {
      const page = await browser.newPage();
      const problems = [];
      page.on('pageerror', error => problems.push(String(error)));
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
        }, player + '/Setup.ini');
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

      if (slot === 'webgl') {
        // A second tab of the game says so and plays without saving.
        const second = await browser.newPage();
        await second.goto(url, {waitUntil: 'load'});
        await second.waitForFunction(() => !document.getElementById('elsewhere').hidden, {timeout: 20000});
        assert.equal(await second.evaluate(() => Module.vpPlaysWithoutSaving), true);
        await second.close();
      }
      assert.deepEqual(problems, []);
    } catch (error) {
      // What the page showed when it failed, for whoever reads the failure.
      const pages = await browser.pages();
      if (pages.length) await pages[pages.length - 1].screenshot({path: path.join(site, '..', `browser-${slot}-failed.png`)}).catch(() => {});
      throw error;
    } finally {
      await browser.close();
      server.kill();
      fs.rmSync(profile, {recursive: true, force: true});
    }
  });
}
