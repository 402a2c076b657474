// page_module.js -- the game module's side of the page (linked in with --pre-js): where the data tree
// and the player's files live, those files kept in IndexedDB, downloads, and sound resumed at the first
// key or click. The page (site/index.html, site/page.js) sets Module.vpPlaysWithoutSaving when another
// tab has the game open.

// The whole home folder is kept in IndexedDB: the player's folder (~/.local/share/vodod-pilko), the
// settings (~/.config/vodod-pilko) and the log (~/.local/state/vodod-pilko).
var VpHome = '/home/web_user';

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.VODOD_PILKO_DATA = '/game/Files';   // the data tree the page's data package unpacks
  if (Module.vpDroppedReplay) FS.writeFile('/tmp/dropped.rpl', Module.vpDroppedReplay);
  FS.mkdirTree(VpHome);
  FS.mount(IDBFS, {}, VpHome);
  // The saved files come back from IndexedDB before the game starts; the game makes its folders.
  addRunDependency('vp-player-folder');
  FS.syncfs(true, function (error) {
    if (error) console.warn('The saved files could not be read back: ' + error);
    removeRunDependency('vp-player-folder');
  });
});

// Copies the home folder to IndexedDB; a call while a copy runs asks for one more after it.
var VpFlushRunning = false, VpFlushAgain = false;
Module.vpFlushFiles = function () {
  if (Module.vpPlaysWithoutSaving) return;
  if (VpFlushRunning) {
    VpFlushAgain = true;
    return;
  }
  VpFlushRunning = true;
  FS.syncfs(false, function (error) {
    VpFlushRunning = false;
    if (error) console.warn('The player\'s files could not be saved: ' + error);
    if (Module.vpOnFlushed) Module.vpOnFlushed(error);
    if (VpFlushAgain) {
      VpFlushAgain = false;
      Module.vpFlushFiles();
    }
  });
};

// Browsers hold sound until the player acts on the page; the game's sound starts at the first key
// or click.
Module.vpResumeSound = function () {
  if (typeof AL !== 'undefined' && AL.contexts) {
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
    }
  }
  if (Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'suspended') {
    Module.SDL2.audioContext.resume();
  }
};

// Hands a file of the game's file system to the browser as a download under that name (a screenshot,
// a replay). Under Node there is no page to download to.
Module.vpOfferDownload = function (path, name, type) {
  if (typeof document === 'undefined') return false;
  var bytes;
  try {
    bytes = FS.readFile(path);
  } catch (error) {
    console.warn('No file to download at ' + path);
    return false;
  }
  var url = URL.createObjectURL(new Blob([bytes], {type: type}));
  var link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  return true;
};
