// page.js -- starts the game in the page: picks the module the browser runs (wasm SIMD or plain),
// shows the download's progress, keeps the canvas at the game's aspect with bars, and tells a second
// tab that it plays without saving.
'use strict';

const canvas = document.getElementById('canvas');
const stage = document.getElementById('stage');
const show = (id, visible) => { document.getElementById(id).hidden = !visible; };

// A module of one function returning a v128 constant: valid only where the browser has wasm SIMD.
const SimdProbe = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,   // magic, version
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,         // type: () -> v128
  0x03, 0x02, 0x01, 0x00,                           // one function of that type
  0x0a, 0x16, 0x01, 0x14, 0x00, 0xfd, 0x0c,         // code: v128.const
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0b]);
const hasSimd = typeof WebAssembly === 'object' && WebAssembly.validate(SimdProbe);
const gameScript = new URLSearchParams(location.search).get('plain') !== null || !hasSimd ?
  'game.js' : 'game-simd.js';

// The canvas as large as the stage allows at the size SDL gave it, centred: the rest are bars.
function fitCanvas() {
  const w = canvas.width, h = canvas.height;
  if (!w || !h) return;
  const scale = Math.min(stage.clientWidth / w, stage.clientHeight / h);
  canvas.style.width = Math.floor(w * scale) + 'px';
  canvas.style.height = Math.floor(h * scale) + 'px';
}
new ResizeObserver(fitCanvas).observe(stage);
new MutationObserver(fitCanvas).observe(canvas, {attributes: true, attributeFilter: ['width', 'height']});

document.getElementById('fullscreen').addEventListener('click', () => {
  if (stage.requestFullscreen) stage.requestFullscreen();
  canvas.focus();
});
document.getElementById('again').addEventListener('click', () => location.reload());

// One tab at a time keeps the player's folder: the first holds a lock for as long as it lives.
function takePlayerLock() {
  if (!navigator.locks) return Promise.resolve(true);
  return new Promise(resolve => {
    navigator.locks.request('vodod-pilko-player-folder', {ifAvailable: true}, lock => {
      resolve(lock !== null);
      return lock ? new Promise(() => {}) : undefined;
    });
  });
}

function setProgress(done, total, text) {
  document.getElementById('loading-bar').style.width = (total ? Math.round(100 * done / total) : 0) + '%';
  if (text) document.getElementById('loading-text').textContent = text;
}

function failed(text) {
  document.getElementById('failure-text').textContent = text;
  show('loading', false);
  show('failure', true);
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error('could not load ' + src));
    document.body.appendChild(script);
  });
}

window.Module = {
  canvas,
  vpPlaysWithoutSaving: false,
  vpModule: gameScript,
  print: text => console.log(text),
  printErr: text => console.warn(text),
  setStatus: text => {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) setProgress(Number(m[1]), Number(m[2]), 'Loading the game… ' +
                       Math.round(Number(m[2]) / 1048576 * 10) / 10 + ' MB');
  },
  onRuntimeInitialized: () => {
    show('loading', false);
    canvas.focus();
    fitCanvas();
  },
  onExit: code => {
    Module.vpFlushFiles && Module.vpFlushFiles();
    show(code === 0 ? 'farewell' : 'failure', true);
    if (code !== 0) document.getElementById('failure-text').textContent = 'exit code ' + code;
    if (document.fullscreenElement) document.exitFullscreen();
  },
  onAbort: what => failed(String(what)),
};

// Sound waits for the player's first key or click; saves are flushed again when the page goes away.
for (const kind of ['keydown', 'mousedown', 'touchstart']) {
  window.addEventListener(kind, () => Module.vpResumeSound && Module.vpResumeSound(), {capture: true});
}
stage.addEventListener('mousedown', () => canvas.focus());
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden' && Module.vpFlushFiles) Module.vpFlushFiles();
});
window.addEventListener('pagehide', () => Module.vpFlushFiles && Module.vpFlushFiles());

// A replay file dropped on the page is watched: the page starts again with it, and the game plays it
// before its title screen.
const DroppedReplayKey = 'vodod-pilko-dropped-replay';
stage.addEventListener('dragover', event => event.preventDefault());
stage.addEventListener('drop', event => {
  event.preventDefault();
  const file = event.dataTransfer.files[0];
  if (!file || !file.name.toLowerCase().endsWith('.rpl')) return;
  file.arrayBuffer().then(bytes => {
    Module.vpFlushFiles && Module.vpFlushFiles();
    sessionStorage.setItem(DroppedReplayKey, btoa(String.fromCharCode(...new Uint8Array(bytes))));
    setTimeout(() => location.reload(), 300);
  });
});
const dropped = sessionStorage.getItem(DroppedReplayKey);
if (dropped) {
  sessionStorage.removeItem(DroppedReplayKey);
  Module.vpDroppedReplay = Uint8Array.from(atob(dropped), c => c.charCodeAt(0));
  Module.arguments = ['--replay', '/tmp/dropped.rpl'];
}

takePlayerLock().then(owner => {
  Module.vpPlaysWithoutSaving = !owner;
  show('elsewhere', !owner);
  return loadScript('data.js');
}).then(() => loadScript(gameScript)).catch(error => failed(error.message));
