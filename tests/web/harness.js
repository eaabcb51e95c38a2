// What the browser tests share: their command line, a static server for the site, the phone they emulate,
// Chromium's flags for a machine without a GPU, and waiting for the game.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');

const REPO_ROOT = path.resolve(__dirname, '..', '..');

// [--site DIR] [--shots DIR] [--chromium PATH]; defaults: the site built by scripts/build-web.sh
// (build-web/site), screenshots in build-web/<shotsName>, the chromium on PATH ($CHROMIUM overrides it).
function parseArgs(argv, shotsName) {
  const args = {
    site: process.env.RUNEDASH_WEB_SITE || path.join(REPO_ROOT, 'build-web', 'site'),
    shots: process.env.RUNEDASH_WEB_SHOTS || path.join(REPO_ROOT, 'build-web', shotsName),
    chromium: process.env.CHROMIUM || '',
    // The desktop build, which replays recordings made in the page.
    desktop: process.env.RUNEDASH_BINARY || path.join(REPO_ROOT, 'build', 'app', 'runedash'),
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--site') args.site = path.resolve(value());
    else if (a === '--shots') args.shots = path.resolve(value());
    else if (a === '--chromium') args.chromium = value();
    else if (a === '--desktop') args.desktop = path.resolve(value());
    else throw new Error(`unknown option ${a}`);
  }
  if (!args.chromium) {
    try {
      args.chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
    } catch (e) {
      throw new Error('chromium not found on PATH (install it with scripts/install-web-deps.sh --browser)');
    }
  }
  return args;
}

// A static server for the site with the types the page needs, on `port` (0: any free port).
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

function serve(site, port = 0) {
  const root = fs.realpathSync(site);
  const server = http.createServer((req, res) => {
    let file;
    try {
      const url = new URL(req.url, 'http://localhost');
      const rel = decodeURIComponent(url.pathname) === '/' ? '/index.html' : decodeURIComponent(url.pathname);
      file = path.resolve(root, '.' + rel);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': fs.statSync(file).size,
      'Cache-Control': 'no-cache',
    });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Phone emulation: a 390x844 CSS-pixel screen at device scale 3, touch only.
const PHONE = {
  viewport: { width: 390, height: 844 },
  screen: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Mobile Safari/537.36',
};

// Flags for a headless machine without a GPU: software WebGL, nothing that calls home.
const CHROMIUM_ARGS = [
  '--enable-unsafe-swiftshader',
  '--use-angle=swiftshader',
  '--ignore-gpu-blocklist',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-default-apps',
  '--disable-domain-reliability',
  '--disable-sync',
  '--metrics-recording-only',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-dev-shm-usage',
];

async function waitForGame(page, timeout = 90000) {
  try {
    await page.waitForFunction(() => window.runedash && (window.runedash.ready() || window.runedash.failed()),
      null, { timeout });
  } catch (e) {
    throw new Failure(`the game did not start within ${timeout / 1000} s`);
  }
  const failed = await page.evaluate(() => window.runedash.failed());
  if (failed) {
    const text = await page.evaluate(() => document.getElementById('loading-text').textContent);
    throw new Failure(`the page reports a failure: ${text}`);
  }
}

// One finger put down on a run's joystick and pushed up, so the player keeps walking while frames are timed;
// returns the finger's release.
async function holdStickUp(session) {
  const touch = (type, x, y) =>
    session.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 8, radiusY: 8, force: 1 }],
    });
  await touch('touchStart', 195, 640);
  await sleep(300);
  await touch('touchMove', 200, 560);
  return () => touch('touchEnd', 200, 560);
}

module.exports = {
  REPO_ROOT, parseArgs, serve, Failure, check, sleep, PHONE, CHROMIUM_ARGS, waitForGame, holdStickUp,
};
