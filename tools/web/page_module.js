// page_module.js -- the game module's side of the page (linked in with --pre-js): where the data tree
// and the player's folder live, the player's folder kept in IndexedDB, and sound resumed at the first
// key or click. The page (site/index.html, site/page.js) sets Module.vpPlaysWithoutSaving when another
// tab has the game open.
var VpPlayerFolder = '/home/web_user/.local/share/vodod-pilko';

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.VODOD_PILKO_DATA = '/game/Files';   // the data tree the page's data package unpacks
  if (Module.vpDroppedReplay) FS.writeFile('/tmp/dropped.rpl', Module.vpDroppedReplay);
  FS.mkdirTree(VpPlayerFolder);
  FS.mount(IDBFS, {}, VpPlayerFolder);
  // The saved files come back from IndexedDB before the game starts.
  addRunDependency('vp-player-folder');
  FS.syncfs(true, function (error) {
    if (error) console.warn('The saved files could not be read back: ' + error);
    removeRunDependency('vp-player-folder');
  });
});

// Copies the player's folder to IndexedDB; a call while a copy runs asks for one more after it.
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
