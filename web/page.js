// The page around the game: the loading screen and its progress (the download, then the
// game's start-up), the saves kept in IndexedDB, the canvas at the screen's pixel ratio,
// fullscreen, audio unlocked by the first tap or key, and the scripted runs the tests use
// (?script=URL&seed=N&trace=1, also &channel=NAME and &level=NAME as on the command line).
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  // The saves, kept in IndexedDB: the preference store and the desktop settings, each in the
  // folder the desktop uses under the home folder. The run's log stays in memory.
  const SAVES = ['/home/web_user/.local/share/pea-party', '/home/web_user/.config/pea-party'];
  const TRACE = '/trace.jsonl';
  const SCRIPT = '/script.txt';

  // Download 0-85 %, the game's start-up (its first scenes) the rest.
  const progress = { wasm: [0, 0], data: [0, 0], started: false };
  function showProgress(text) {
    const loaded = progress.wasm[0] + progress.data[0];
    const total = Math.max(progress.wasm[1] + progress.data[1], 1);
    const part = progress.started ? 1 : 0.85 * Math.min(loaded / total, 1);
    $('bar-fill').style.width = (100 * part).toFixed(1) + '%';
    if (text) $('loading-text').textContent = text;
  }
  function megabytes(n) { return (n / 1048576).toFixed(1); }

  function problem(text) {
    $('loading').classList.add('hidden');
    $('problem').classList.remove('hidden');
    $('problem-text').textContent = text;
    window.peaProblem = text;
  }

  // The game draws with WebGL 2; without it nothing can run.
  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }
  if (!hasWebGL2()) {
    problem('This browser cannot run the game: it needs WebGL 2, which is switched off or missing here. ' +
            'Try a current Chrome, Edge, Firefox or Safari, with hardware acceleration on.');
    return;
  }

  // Browsers start audio suspended until the player touches the page: every audio context the
  // game makes is resumed at the first tap, click or key.
  const contexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Base = window[name];
    if (!Base) continue;
    window[name] = class extends Base {
      constructor(...args) {
        super(...args);
        contexts.push(this);
      }
    };
  }
  function unlockAudio() {
    for (const c of contexts) if (c.state === 'suspended') c.resume();
  }
  for (const type of ['pointerdown', 'touchend', 'keydown', 'mousedown'])
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });

  // IndexedDB is written in the background; a write asked for while one runs follows it.
  let syncing = false, again = false;
  function persist() {
    if (!window.FS) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('saves: IndexedDB refused them: ' + err);
      window.peaSaved = (window.peaSaved || 0) + 1;
      if (again) {
        again = false;
        persist();
      }
    });
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') persist();
  });
  window.addEventListener('pagehide', persist);

  // The canvas covers the window at the screen's pixel ratio (the game's window follows it).
  function fitCanvas() {
    const c = $('canvas');
    const r = window.devicePixelRatio || 1;
    c.width = Math.round(window.innerWidth * r);
    c.height = Math.round(window.innerHeight * r);
  }
  fitCanvas();

  const button = $('fullscreen');
  const root = document.documentElement;
  if (root.requestFullscreen || root.webkitRequestFullscreen) {
    button.addEventListener('click', () => {
      if (document.fullscreenElement) document.exitFullscreen();
      else (root.requestFullscreen || root.webkitRequestFullscreen).call(root).then(
        () => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape').catch(() => {}),
        () => {});
    });
  }

  const args = [];
  if (params.get('seed')) args.push('--seed', params.get('seed'));
  if (params.get('channel')) args.push('--channel', params.get('channel'));
  if (params.get('level')) args.push('--level', params.get('level')); // development: straight into a level
  if (params.get('trace') === '1') args.push('--trace', TRACE);
  window.peaTrace = () => {
    try {
      return FS.readFile(TRACE, { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  };

  window.Module = {
    canvas: $('canvas'),
    arguments: [],
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    // The packed assets report their own download.
    setStatus: (text) => {
      const m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m) {
        progress.data = [+m[1], +m[2]];
        showProgress('Downloading… ' + megabytes(progress.wasm[0] + progress.data[0]) + ' MB');
      }
    },
    // The program, fetched here to show its progress too.
    instantiateWasm(imports, done) {
      // Its size comes beside it: a compressed answer's length is not the program's.
      fetch('build.json').then((r) => (r.ok ? r.json() : {}), () => ({})).then((build) => {
        progress.wasm = [0, build.wasm || 0];
        return fetch('pea-party.wasm');
      }).then(async (response) => {
        if (!response.ok) throw new Error('pea-party.wasm: ' + response.status);
        const reader = response.body.getReader();
        const parts = [];
        for (;;) {
          const { done: end, value } = await reader.read();
          if (end) break;
          parts.push(value);
          progress.wasm[0] += value.length;
          if (progress.wasm[1] < progress.wasm[0]) progress.wasm[1] = progress.wasm[0];
          showProgress('Downloading… ' + megabytes(progress.wasm[0] + progress.data[0]) + ' MB');
        }
        const bytes = new Uint8Array(progress.wasm[0]);
        let at = 0;
        for (const p of parts) {
          bytes.set(p, at);
          at += p.length;
        }
        return WebAssembly.instantiate(bytes, imports);
      }).then((r) => done(r.instance, r.module), (e) => problem('The game could not be loaded: ' + e.message));
      return {};
    },
    preRun: [() => {
      for (const folder of SAVES) {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
      }
      Module.addRunDependency('saves');
      FS.syncfs(true, (err) => {
        if (err) console.error('saves: IndexedDB could not be read: ' + err);
        Module.removeRunDependency('saves');
      });
      const script = params.get('script');
      if (script) {
        Module.addRunDependency('script');
        fetch(script).then((r) => {
          if (!r.ok) throw new Error(script + ': ' + r.status);
          return r.text();
        }).then((text) => {
          FS.writeFile(SCRIPT, text);
          args.push('--script', SCRIPT);
          Module.removeRunDependency('script');
        }, (e) => problem('The script could not be loaded: ' + e.message));
      }
    }],
    onRuntimeInitialized() {
      progress.started = true;
      showProgress('Starting…');
      // Paint the full bar before main's start-up work holds the page.
      requestAnimationFrame(() => setTimeout(() => {
        window.peaStatus = Module.callMain(args);
      }, 0));
    },
    // From the game: its first frame is on the canvas, a save was written, the run ended.
    onFirstFrame() {
      $('loading').classList.add('hidden');
      button.classList.remove('hidden');
      window.peaFirstFrame = performance.now();
    },
    peaPersist: persist,
    onGameEnd(status) {
      window.peaExit = status;
      persist();
      // The game's own exit button: a page has nowhere to go back to, so it says so.
      if (!params.get('script')) {
        $('canvas').classList.add('hidden');
        button.classList.add('hidden');
        problem('Thanks for playing! Reload the page to play again.');
        $('problem').classList.add('bye');
      }
    },
  };
  window.addEventListener('error', (e) => {
    if (!window.peaFirstFrame) problem('The game stopped while loading: ' + e.message);
  });
  showProgress('Downloading…');
  const s = document.createElement('script');
  s.src = 'pea-party.js';
  s.onerror = () => problem('The game could not be loaded (pea-party.js is missing).');
  document.body.appendChild(s);
})();
