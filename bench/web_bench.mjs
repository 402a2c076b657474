// web_bench.mjs -- the web version's figures: frames per second of the title and a run in headless
// Chromium on each slot and at two page sizes, the native game's beside them (bench/run_bench), the
// download sizes (raw and gzip) and the time from navigation to the title screen. A benchmark, not a
// test: it prints a table and never fails on a figure.
// Usage: node bench/web_bench.mjs [--seconds N]   (after bash tools/web.sh --build-only; uses
// tests/web/node_modules from `npm ci` there, and build/ for the native figures when it is built)
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const site = path.join(root, 'build-web/site');
const seconds = Number((process.argv.indexOf('--seconds') > 0 && process.argv[process.argv.indexOf('--seconds') + 1]) || 10);
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
// The page keeps the settings and the log in the home folder's XDG places.
const settingsFolder = '/home/web_user/.config/vodod-pilko';
const logFile = '/home/web_user/.local/state/vodod-pilko/Debug.txt';
// The settings file's engine entry: 0 OpenGL (WebGL here), 1 SDL's renderer, 2 software.
const Slots = [['software', 2], ['sdl', 1], ['webgl', 0]];
const Sizes = [[800, 600], [1280, 720]];

function sizes() {
  const rows = [];
  for (const name of ['game.wasm', 'game-simd.wasm', 'game.js', 'game-simd.js', 'game.data', 'data.js', 'page.js',
                      'index.html', 'page.css']) {
    const file = path.join(site, name);
    if (!fs.existsSync(file)) continue;
    const gz = fs.existsSync(file + '.gz') ? fs.statSync(file + '.gz').size : NaN;
    rows.push([name, fs.statSync(file).size, gz]);
  }
  return rows;
}

function startServer() {
  const server = spawn('python3', [path.join(root, 'tools/web/serve.py'), site, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise(resolve => {
    let text = '';
    server.stdout.on('data', chunk => {
      text += chunk;
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (m) resolve({server, url: m[1]});
    });
  });
}

// Counts the page's frames: each browser task in which the game drew into its canvas is one.
function countFrames() {
  window.vpBenchFrames = 0;
  let marked = false;
  const mark = () => {
    if (marked) return;
    marked = true;
    window.vpBenchFrames++;
    queueMicrotask(() => { marked = false; });
  };
  for (const proto of [CanvasRenderingContext2D.prototype, WebGLRenderingContext.prototype]) {
    for (const fn of ['putImageData', 'drawImage', 'drawElements', 'drawArrays']) {
      if (!proto[fn]) continue;
      const original = proto[fn];
      proto[fn] = function (...args) { mark(); return original.apply(this, args); };
    }
  }
}

async function measure(url, engine, width, height) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vp-web-bench-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
    defaultViewport: {width, height: height + 140},
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader']});
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(countFrames);
    const started = Date.now();
    await page.goto(url, {waitUntil: 'load'});
    const readLog = () => page.evaluate(f => { try { return Module.FS.readFile(f, {encoding: 'utf8'}); } catch (e) { return ''; } },
                                        logFile);
    let toTitle = NaN;
    for (let i = 0; i < 400; i++) {
      if ((await readLog()).includes('Finished Loading')) { toTitle = Date.now() - started; break; }
      await sleep(50);
    }
    // Write the slot and size into Setup.ini and start again: the page keeps the file.
    await page.evaluate((folder, engine, width, height) => {
      const file = folder + '/Setup.ini';
      // The game writes its settings file only when they change; a first start has none.
      let text = '[Graphics]\r\nFullscreen = False\r\nGFX Engine = OpenGL\r\nWidth=800\r\nHeight=600\r\n';
      try { text = Module.FS.readFile(file, {encoding: 'utf8'}); } catch (e) { /* the start values */ }
      const set = (key, value) => { text = text.replace(new RegExp('^' + key + '\\s*=.*$', 'm'), value); };
      set('GFX Engine', 'GFX Engine = ' + ['OpenGL', 'DX9', 'DX7'][engine]);
      set('Width', 'Width=' + width);
      set('Height', 'Height=' + height);
      set('Fullscreen', 'Fullscreen = False');
      Module.FS.mkdirTree(folder);
      Module.FS.writeFile(file, text);
      Module.vpFlushFiles();
    }, settingsFolder, engine, width, height);
    await sleep(1500);
    await page.reload({waitUntil: 'load'});
    for (let i = 0; i < 400 && !(await readLog()).includes('Finished Loading'); i++) await sleep(50);
    await sleep(2000);
    const frames = async ms => {
      const a = await page.evaluate(() => window.vpBenchFrames);
      await sleep(ms);
      return (await page.evaluate(() => window.vpBenchFrames) - a) / (ms / 1000);
    };
    const title = await frames(seconds * 1000);
    await page.click('#canvas');
    await page.keyboard.down('ArrowRight');
    await sleep(800);
    await page.keyboard.up('ArrowRight');
    const run = await frames(Math.min(seconds, 8) * 1000);
    const log = await readLog();
    const driver = (/\tUsing (\w+(?: \w+)?) Driver/.exec(log) || [])[1] || '?';
    return {toTitle, title, run, driver};
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

const {server, url} = await startServer();
try {
  console.log('Download sizes (bytes):');
  let raw = 0, gz = 0;
  for (const [name, size, zipped] of sizes()) {
    console.log(`  ${name.padEnd(16)} ${String(size).padStart(10)} ${String(zipped).padStart(10)} gzip`);
    if (!name.startsWith('game-simd')) { raw += size; gz += zipped; }
  }
  console.log(`  ${'page total'.padEnd(16)} ${String(raw).padStart(10)} ${String(gz).padStart(10)} gzip (plain module)`);
  console.log(`\nFrames per second in headless Chromium (${seconds} s of the title, then a run):`);
  for (const [slotName, engine] of Slots) {
    for (const [w, h] of Sizes) {
      const r = await measure(url, engine, w, h);
      console.log(`  ${slotName.padEnd(8)} ${w}x${h}  title ${r.title.toFixed(1)}  run ${r.run.toFixed(1)}` +
                  `  (driver: ${r.driver}; first load to title ${r.toTitle} ms)`);
    }
  }
  const native = path.join(root, 'build/run_bench');
  if (fs.existsSync(native)) {
    console.log('\nThe native game beside them (bench/run_bench, 10 s, software slot):');
    const out = spawnSync(native, ['--seconds', '10', '--engine', '2'], {encoding: 'utf8'});
    console.log((out.stdout || '') + (out.stderr || ''));
  }
} finally {
  server.kill();
}
