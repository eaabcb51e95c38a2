// The page around the game: the Module object that runedash.js reads, the loading indicator, pausing while
// the page is hidden, the fullscreen request and audio start on the first gesture, the safe-area insets,
// and window.runedash, a small read-only view of the game for tests and debugging.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const loadingFill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const safeAreaProbe = document.getElementById('safe-area-probe');

  let runtimeReady = false;  // the exported functions can be called
  let firstFrameMs = null;   // when the game's first frame was on the screen, in ms from navigation
  let gameReady = false;     // the game has drawn its first frame
  let failed = false;

  function setProgress(fraction, text) {
    if (failed || gameReady) return;
    loadingFill.style.width = `${Math.round(Math.min(Math.max(fraction, 0), 1) * 100)}%`;
    if (text !== undefined) loadingText.textContent = text;
  }

  function fail(message) {
    if (failed) return;
    failed = true;
    loading.hidden = false;
    loading.classList.remove('done');
    loading.classList.add('failed');
    loadingText.textContent = `Runedash could not start.\n${message}`;
  }

  // Download progress of the code (runedash.wasm, counted here) and the assets (runedash.data, which the
  // loader reports as "... (loaded/total)"). A total is unknown (0) when the server compresses on the fly.
  const downloads = { wasm: { loaded: 0, total: 0 }, data: { loaded: 0, total: 0 } };
  function showDownloads() {
    let loaded = 0;
    let total = 0;
    for (const d of Object.values(downloads)) {
      loaded += d.loaded;
      total += Math.max(d.total, d.loaded);
    }
    const kb = (n) => Math.round(n / 1024);
    const fraction = total > 0 ? loaded / total : 0;
    setProgress(0.05 + 0.85 * fraction, total > 0 ? `Loading… ${kb(loaded)} / ${kb(total)} KB` : 'Loading…');
  }

  function onStatus(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m) {
      downloads.data.loaded = Number(m[1]);
      downloads.data.total = Number(m[2]);
      showDownloads();
    }
  }

  // A copy of the response that reports its bytes as they arrive, so that the code still compiles while
  // it downloads.
  function withProgress(response, onBytes) {
    if (!response.body || typeof ReadableStream !== 'function') return response;
    const reader = response.body.getReader();
    let loaded = 0;
    const stream = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        loaded += value.byteLength;
        onBytes(loaded);
        controller.enqueue(value);
      },
      cancel(reason) {
        return reader.cancel(reason);
      },
    });
    return new Response(stream, { headers: { 'Content-Type': 'application/wasm' } });
  }

  // The code download starts at once, alongside runedash.js, instead of after it.
  const wasmFile = 'runedash.wasm';
  const wasmResponse = typeof WebAssembly === 'object' ? fetch(wasmFile, { credentials: 'same-origin' }) : null;

  function instantiateWasm(imports, receiveInstance) {
    wasmResponse
      .then((response) => {
        if (!response.ok) throw new Error(`HTTP ${response.status}`);
        const compressed = response.headers.get('Content-Encoding');
        downloads.wasm.total = compressed ? 0 : Number(response.headers.get('Content-Length')) || 0;
        const counted = withProgress(response, (loaded) => {
          downloads.wasm.loaded = loaded;
          showDownloads();
        });
        if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(counted, imports);
        return counted.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
      })
      .then((result) => receiveInstance(result.instance, result.module))
      .catch((e) => fail(`${wasmFile} could not be loaded (${e && e.message ? e.message : e}).`));
    return {};  // the exports arrive through receiveInstance
  }

  // Safe-area insets in device pixels: the game draws and reads touches in device pixels (SDL makes the
  // canvas backing store its CSS size times devicePixelRatio and follows resizes).
  function safeAreaInsets() {
    const dpr = window.devicePixelRatio || 1;
    const style = getComputedStyle(safeAreaProbe);
    const px = (v) => Math.round((parseFloat(v) || 0) * dpr);
    return {
      left: px(style.paddingLeft),
      right: px(style.paddingRight),
      top: px(style.paddingTop),
      bottom: px(style.paddingBottom),
    };
  }

  let lastInsets = '';
  function pushScreenInfo() {
    if (!runtimeReady) return;
    const i = safeAreaInsets();
    const key = JSON.stringify(i);
    if (key === lastInsets) return;
    lastInsets = key;
    Module._runedash_web_set_safe_area(i.left, i.right, i.top, i.bottom);
  }
  window.addEventListener('resize', pushScreenInfo);
  window.addEventListener('orientationchange', () => setTimeout(pushScreenInfo, 100));
  if (window.visualViewport) window.visualViewport.addEventListener('resize', pushScreenInfo);
  if (window.matchMedia) {
    // devicePixelRatio changes (browser zoom, moving to another screen) fire no resize on their own.
    let mq = null;
    const watchDpr = () => {
      if (mq) mq.removeEventListener('change', onDprChange);
      mq = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
      mq.addEventListener('change', onDprChange);
    };
    const onDprChange = () => {
      pushScreenInfo();
      watchDpr();
    };
    watchDpr();
  }

  // Audio may only start after a user gesture; the game's audio context (its worklet output) is resumed on
  // the first one (and after the page comes back, once a gesture has happened).
  let hadGesture = false;
  function audioContext() {
    return Module.runedashAudio ? Module.runedashAudio.context : null;
  }
  function resumeAudio() {
    const ctx = audioContext();
    if (ctx && ctx.state === 'suspended') ctx.resume().catch(() => {});
  }
  function suspendAudio() {
    const ctx = audioContext();
    if (ctx && ctx.state === 'running') ctx.suspend().catch(() => {});
  }

  // Fullscreen on the first touch (a touchend counts as a user activation), then portrait lock where the
  // browser allows it. Refusals are fine: the game plays the same in the browser's own viewport.
  let fullscreenAsked = false;
  function requestFullscreen() {
    if (fullscreenAsked) return;
    fullscreenAsked = true;
    const el = document.documentElement;
    const request = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!request || document.fullscreenElement) return;
    try {
      const p = request.call(el, { navigationUI: 'hide' });
      if (p && p.then) {
        p.then(() => {
          if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(() => {});
        }).catch(() => {});
      }
    } catch (e) {
      // Not allowed here (an embedded frame, an old browser): keep playing in the page.
    }
  }

  // Saved progress lives in IndexedDB, which a browser may clear under storage pressure unless the site's
  // storage is marked persistent. Asked once, on the first gesture (some browsers ask the user).
  let persistenceAsked = false;
  function askPersistentStorage() {
    if (persistenceAsked) return;
    persistenceAsked = true;
    if (!navigator.storage || !navigator.storage.persist || !navigator.storage.persisted) return;
    navigator.storage
      .persisted()
      .then((persisted) => (persisted ? true : navigator.storage.persist()))
      .catch(() => {});
  }

  // A phone's back gesture is the game's back (pause, close what is open), not a way off the page: one
  // history entry of our own, added after the first gesture (browsers skip entries added without one), is
  // taken back by the gesture and put again.
  let backTrap = false;
  function trapBack() {
    if (backTrap) return;
    backTrap = true;
    history.pushState({ runedashBack: true }, '');
  }
  window.addEventListener('popstate', () => {
    if (!backTrap) return;
    history.pushState({ runedashBack: true }, '');
    if (runtimeReady) Module._runedash_web_back();
  });

  function onGesture(event) {
    hadGesture = true;
    // After the event has been handled: a history change while a touch event is being dispatched loses
    // that touch's end in Chromium. The gesture's activation still counts a moment later.
    setTimeout(trapBack, 0);
    resumeAudio();
    if (event.type === 'touchend') requestFullscreen();
    if (event.type === 'touchend' || event.type === 'mousedown') askPersistentStorage();
  }
  for (const type of ['touchstart', 'touchend', 'mousedown', 'keydown']) {
    window.addEventListener(type, onGesture, { capture: true, passive: true });
  }
  // No page gestures: no context menu on long press, no pinch or double-tap zoom in browsers that ignore
  // the viewport settings.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());
  document.addEventListener('dblclick', (e) => e.preventDefault(), { passive: false });

  // Pause while the page is hidden (tab switch, screen off, a call); resume where it was.
  function onVisibility(hidden) {
    if (!runtimeReady) return;
    Module._runedash_web_set_hidden(hidden ? 1 : 0);
    if (hidden) {
      suspendAudio();
    } else if (hadGesture) {
      resumeAudio();
    }
  }
  // A phone held sideways shows the turn-upright hint over the game (runedash.css); the game holds still
  // behind it, as it does while the page is hidden.
  const sideways = window.matchMedia('(orientation: landscape) and (max-height: 500px)');
  const covered = () => document.visibilityState === 'hidden' || sideways.matches;
  document.addEventListener('visibilitychange', () => onVisibility(covered()));
  window.addEventListener('pagehide', () => onVisibility(true));
  window.addEventListener('pageshow', () => onVisibility(covered()));
  sideways.addEventListener('change', () => onVisibility(covered()));

  function callJson(name) {
    if (!runtimeReady) return null;
    return JSON.parse(Module.UTF8ToString(Module['_' + name]()));
  }

  window.runedash = Object.freeze({
    // Milliseconds from the navigation to the game's first frame on the screen (null before it).
    firstFrameMs: () => firstFrameMs,
    // Whether the screen is kept on now (while a run is played).
    wakeLocked: () => wakeLock !== null,
    // True once the game runs and has drawn a frame.
    ready: () => gameReady,
    failed: () => failed,
    // {scene, frames, paused, player: {x, y} | null, touches, saveExists, persistent, syncing, screen}
    state: () => callJson('runedash_web_state'),
    // Writes a small text file in the persistent folder through the game's storage (synced to IndexedDB
    // like every save); names are plain file names. Returns true on success.
    writeTestFile: (name, text) =>
      runtimeReady && Module.ccall('runedash_web_write_test_file', 'number', ['string', 'string'], [name, text]) === 1,
    // Shows the test advert of the placement over the game; true when it shows.
    showTestAdvert: (placement) =>
      runtimeReady && Module.ccall('runedash_web_show_test_advert', 'number', ['string'], [placement]) === 1,
    // Records a play session for a bug report: the game starts again from the home screen with the
    // progress saved now. True when the recording runs.
    record: () => runtimeReady && Module.ccall('runedash_web_record_start', 'number', [], []) === 1,
    // Ends the recording (the game plays on) and returns the replay's text, which the desktop game plays
    // with --replay; downloads it as runedash.replay too unless called with { download: false }. Null when
    // nothing was being recorded.
    stopRecording: ({ download = true } = {}) => {
      if (!runtimeReady) return null;
      const text = Module.UTF8ToString(Module.ccall('runedash_web_record_stop', 'number', [], []));
      if (!text) return null;
      if (download) {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
        link.download = 'runedash.replay';
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 1000);
      }
      return text;
    },
    // The file's text, or null when it does not exist.
    readTestFile: (name) => {
      if (!runtimeReady) return null;
      const ptr = Module.ccall('runedash_web_read_test_file', 'number', ['string'], [name]);
      return ptr ? Module.UTF8ToString(ptr) : null;
    },
  });

  if (typeof WebAssembly !== 'object') {
    fail('This browser does not run WebAssembly.');
    return;
  }

  window.addEventListener('error', (e) => {
    if (!gameReady) fail(e.message || 'script error');
  });

  // The address may pick the first scene and the random seed (?scene=Tutorial&seed=7), for testing and
  // for sharing a room, and let the bot play (?bot=1); nothing else from it reaches the game.
  function gameArguments() {
    const params = new URLSearchParams(window.location.search);
    const args = [];
    const scene = params.get('scene');
    if (scene && /^[A-Za-z0-9_-]{1,64}$/.test(scene)) args.push('--scene', scene);
    const seed = params.get('seed');
    if (seed && /^[0-9]{1,10}$/.test(seed)) args.push('--seed', seed);
    // ?bot=1: the bot plays (the browser test watches it for a minute).
    if (params.get('bot') === '1') args.push('--bot');
    return args;
  }

  window.Module = {
    canvas,
    arguments: gameArguments(),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: onStatus,
    instantiateWasm,
    monitorRunDependencies: (left) => {
      if (left === 0) setProgress(0.95, 'Starting…');
    },
    onRuntimeInitialized: () => {
      runtimeReady = true;
      pushScreenInfo();
      onVisibility(covered());
    },
    // Called by the game once its first frame is on the screen.
    onGameReady: () => {
      firstFrameMs = performance.now();
      setProgress(1);
      gameReady = true;
      loading.classList.add('done');
      // Out of the way once faded (a failure later shows it again).
      loading.addEventListener('transitionend', () => {
        if (!failed) loading.hidden = true;
      }, { once: true });
      pushScreenInfo();
    },
    // Called by the game when it cannot start (a broken data file, no WebGL).
    onGameFailed: (message) => fail(message),
    onAbort: (what) => fail(String(what)),
  };
  setProgress(0.05, 'Loading…');

  // The service worker (sw.js) keeps the site for playing offline and installs new versions for the next
  // start. Only where the browser allows workers (https or localhost); the game plays the same without one.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.log(`runedash: no offline copy (${e})`));
    });
  }

  // The screen stays on while a run is being played (a joystick finger does not count as activity on every
  // phone); the lock goes while the game is paused, on the home screen or hidden, and comes back with play.
  let wakeLock = null;
  let wakeLockAsked = false;
  function updateWakeLock() {
    if (!('wakeLock' in navigator) || !runtimeReady || !gameReady) return;
    const playing = document.visibilityState === 'visible' && Module._runedash_web_playing() === 1;
    if (playing && !wakeLock && !wakeLockAsked) {
      wakeLockAsked = true;
      navigator.wakeLock
        .request('screen')
        .then((lock) => {
          wakeLock = lock;
          lock.addEventListener('release', () => {
            if (wakeLock === lock) wakeLock = null;
          });
        })
        .catch(() => {})
        .finally(() => {
          wakeLockAsked = false;
        });
    } else if (!playing && wakeLock) {
      const lock = wakeLock;
      wakeLock = null;
      lock.release().catch(() => {});
    }
  }
  setInterval(updateWakeLock, 1000);
  document.addEventListener('visibilitychange', updateWakeLock);

  // The game's code, loaded after the Module object above exists.
  const script = document.createElement('script');
  script.src = 'runedash.js';
  script.async = true;
  script.onerror = () => fail('runedash.js could not be loaded.');
  document.body.appendChild(script);
})();
