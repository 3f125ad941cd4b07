// The page around the game: loading bar, the browser's persistent storage for the progress
// store, full screen and sound on the first tap, pausing when the page is hidden or the phone is
// held upright, silence while hidden.
'use strict';

(function () {
  const loading = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const text = document.getElementById('loading-text');
  const canvas = document.getElementById('canvas');
  const query = new URLSearchParams(window.location.search);
  // The test page (test.html) adds what a test needs to drive the game: a store setter and a
  // scene chosen in the address. The page players get has neither.
  const testPage = document.documentElement.hasAttribute('data-test-page');
  const journalKey = 'recess-progress-journal';
  const replayPath = '/tmp/recess-replay.jsonl';

  // What the page tells a test driving it (and a curious player in the console).
  const state = (window.recess = {
    ready: false,       // the program runs and draws
    failed: '',         // why it stopped, when it did
    log: [],            // the game's log lines, oldest first
    storeSyncs: 0,      // copies of the store written to the browser's storage
    finished: false,    // the program ended (a bot that was done, --seconds)
    firstTapAt: 0,
    firstFrameAt: 0,    // ms after the page began loading when the first screen was drawn
    loadedAt: 0,        // ... when the program's files were all in
    readyAt: 0,         // ... when the program was compiled and its runtime started
    startedAt: 0,       // ... when the game had read its content and loaded its first scene
    journalWrites: 0,   // saves of the progress journal into local storage
    replaysSaved: 0,    // downloads of the run's recording (SAVE REPLAY)
    afterKeep: null,    // called right after each save of the progress, for a test
    // Asks the running game (see recess_probe): recess.probe('rect:Play Button').
    probe: function (question) {
      return JSON.parse(Module.ccall('recess_probe', 'string', ['string'], [question]));
    },
  });
  if (testPage) {
    state.setStoreValue = function (key, value) {
      Module.ccall('recess_probe_store_set', null, ['string', 'number'], [key, value]);
    };
    state.show = function (name) { Module.ccall('recess_probe_show', null, ['string'], [name]); };
  }

  function setProgress(done, total) {
    const part = total > 0 ? Math.min(1, done / total) : 0;
    fill.style.width = (part * 100).toFixed(1) + '%';
    if (total > 0)
      text.textContent = 'Loading… ' + (done / 1048576).toFixed(1) + ' / ' +
        (total / 1048576).toFixed(1) + ' MB';
  }

  function fail(why) {
    state.failed = why;
    loading.classList.remove('done');
    loading.classList.add('failed');
    text.textContent = why;
  }

  // Only these options of the program may come from the address; nothing else of the address
  // reaches its command line.
  function argumentsFromQuery() {
    const args = [];
    if (query.has('autoplay')) args.push('--autoplay');
    const scene = query.get('scene');
    if (testPage && scene && /^[A-Za-z0-9 _-]{1,64}$/.test(scene)) args.push('--scene', scene);
    const seed = query.get('seed');
    if (seed && /^[0-9]{1,18}$/.test(seed)) args.push('--seed', seed);
    // A recording handed to the test page before it loads (recessReplay, its text) is replayed.
    if (testPage && typeof window.recessReplay === 'string') args.push('--replay', replayPath);
    return args;
  }

  // One copy of the store file to IndexedDB at a time; a request while one is in flight runs
  // once more when it ends, so the last write always lands.
  let syncing = false;
  let syncAgain = false;
  function syncStore() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('recess: saving the progress to the browser failed: ' + err);
      else state.storeSyncs++;
      if (syncAgain) { syncAgain = false; syncStore(); }
    });
  }

  // Every value of the progress, written at once on each save: a reload or a closed tab right
  // after a change can cut the copy into IndexedDB short, never this.
  function keepJournal(text) {
    try {
      localStorage.setItem(journalKey, text);
      state.journalWrites++;
    } catch (e) {
      console.warn('recess: keeping the progress journal failed: ' + e);
    }
  }

  window.Module = {
    canvas: canvas,
    arguments: argumentsFromQuery(),
    // The program's other files carry a hash of their bytes in their names (scripts/web-site).
    locateFile: function (path) { return (window.recessFiles && window.recessFiles[path]) || path; },
    // The program's own log comes through recessLog; these are the rest of stdout and stderr.
    print: function (line) { state.log.push(line); console.log(line); },
    printErr: function (line) { state.log.push(line); console.warn(line); },
    recessLog: function (isError, line) {
      if (isError) {
        state.log.push('error: ' + line);
        console.error(line);
      } else {
        state.log.push(line);
        console.log(line);
      }
    },
    setStatus: function (status) {
      // The content's download reports "Downloading data... (done/total)".
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status || '');
      if (m) setProgress(parseFloat(m[1]), parseFloat(m[2]));
      else if (status) text.textContent = status;
    },
    monitorRunDependencies: function (left) {
      if (left === 0) {
        setProgress(1, 1);
        if (!state.loadedAt) state.loadedAt = performance.now();
      }
    },
    preRun: [function () {
      // The progress store lives in the browser's persistent storage, read before the program
      // starts.
      if (testPage && typeof window.recessReplay === 'string') FS.writeFile(replayPath, window.recessReplay);
      FS.mkdir('/store');
      FS.mount(IDBFS, {}, '/store');
      Module.addRunDependency('store');
      FS.syncfs(true, function (err) {
        if (err) console.warn('recess: reading the saved progress failed: ' + err);
        let journal = null;
        try { journal = localStorage.getItem(journalKey); } catch (e) { /* storage refused */ }
        if (journal) FS.writeFile('/tmp/progress-journal.json', journal);
        Module.removeRunDependency('store');
      });
    }],
    onRuntimeInitialized: function () {
      loading.classList.add('done');
      state.ready = true;
      state.readyAt = performance.now();
    },
    // The program's loop runs: a page opened upright starts paused.
    recessStarted: function () {
      state.startedAt = performance.now();
      if (upright.matches) Module._recess_page_hidden();
    },
    onAbort: function (what) { fail('The game stopped: ' + what); },
    recessSyncStore: syncStore,
    // SAVE REPLAY: the run's recording (written as it goes) as a download, for a bug report;
    // the desktop program replays it (recess --replay FILE).
    recessSaveReplay: function () {
      try {
        const data = FS.readFile('/tmp/recess-run.jsonl');
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([data], { type: 'application/x-ndjson' }));
        link.download = 'recess-replay-' + new Date().toISOString().replace(/[:.]/g, '-') + '.jsonl';
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
        state.replaysSaved++;
        return 1;
      } catch (e) {
        console.warn('recess: the replay could not be saved: ' + e);
        return 0;
      }
    },
    recessKeepJournal: function (text) {
      keepJournal(text);
      if (state.afterKeep) state.afterKeep();
    },
    recessFinished: function () { state.finished = true; },
    recessFirstFrame: function () { state.firstFrameAt = performance.now(); },
  };

  window.addEventListener('error', function (e) {
    if (!state.ready) fail('The game could not start: ' + e.message);
  });

  // Browsers start sound and full screen only from a tap or a key.
  function firstTap() {
    if (state.firstTapAt) return;
    state.firstTapAt = performance.now();
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
    const root = document.documentElement;
    if (!query.has('windowed') && !document.fullscreenElement && root.requestFullscreen) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock)
          return screen.orientation.lock('landscape');
      }).catch(function () { /* refused: the game plays in the page as it is */ });
    }
  }
  function laterTap() {
    // The sound may have been suspended again (a call on the phone).
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
  }
  for (const type of ['touchend', 'pointerup', 'keydown']) {
    window.addEventListener(type, function () { firstTap(); laterTap(); }, { capture: true });
  }

  // A hidden page (another tab, the phone locked, a call) or a phone held upright pauses the
  // game and keeps its progress; a hidden page is silent too. Back again, the sound comes back
  // and the game waits on its pause screen for the player.
  const upright = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  function away() {
    if (!state.ready) return;
    const hidden = document.visibilityState === 'hidden';
    const audio = audioContext();
    if (audio) {
      if (hidden && audio.state === 'running') audio.suspend();
      else if (!hidden && audio.state === 'suspended' && state.firstTapAt) audio.resume();
    }
    if (hidden || upright.matches) Module._recess_page_hidden();
    else Module._recess_page_shown();
  }
  state.awayCheck = away;
  document.addEventListener('visibilitychange', away);
  if (upright.addEventListener) upright.addEventListener('change', away);
  else upright.addListener(away);
  window.addEventListener('pagehide', function () { if (state.ready) Module._recess_page_hidden(); });

  // Kept in the browser for the next visit and for one with no network (sw.js).
  if ('serviceWorker' in navigator && !query.has('no-worker')) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('recess: the game cannot be kept for offline play: ' + e);
      });
    });
  }

  if (!window.WebAssembly) fail('This browser cannot run the game (no WebAssembly).');
})();
