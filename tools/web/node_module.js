// node_module.js -- the game module under Node (linked in with --pre-js): the program sees the
// process's environment (HOME, VODOD_PILKO_DATA), as the desktop game does.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
