// The web build as an installed app, in headless Chromium emulating a phone: installable (the manifest, its
// icons, an active service worker, and Chromium's own installability check), playing with the network
// gone after one visit, a new version replacing the old one cleanly at the next start, and how fast it is
// with the CPU slowed four times (a slow phone): the first frame from navigation and the frame times of play.
//
//   node app-test.js [--site DIR] [--shots DIR] [--chromium PATH]
//
// The site is served from a copy, so the update step can change it. Exits non-zero on the first failed check.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const { decodePng } = require('./png');
const {
  parseArgs, serve, Failure, check, sleep, PHONE, CHROMIUM_ARGS, waitForGame, holdStickUp,
} = require('./harness');

function copySite(from) {
  const to = fs.mkdtempSync(path.join(os.tmpdir(), 'runedash-site-'));
  fs.cpSync(from, to, { recursive: true });
  return to;
}

// The site as a newer build would be: another version of the worker and a changed page.
function publishUpdate(site) {
  const sw = path.join(site, 'sw.js');
  const text = fs.readFileSync(sw, 'utf8');
  const m = /const VERSION = '([^']+)';/.exec(text);
  check(m, 'sw.js names no version');
  const next = `${m[1]}-next`;
  fs.writeFileSync(sw, text.replace(m[0], `const VERSION = '${next}';`));
  const index = path.join(site, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('</body>', '<!-- update-test -->\n</body>'));
  return { old: m[1], next };
}

const registration = (page) =>
  page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return {
      active: !!(r && r.active),
      waiting: !!(r && r.waiting),
      controlled: !!navigator.serviceWorker.controller,
      caches: await caches.keys(),
    };
  });

async function main() {
  const args = parseArgs(process.argv.slice(2), 'app-test');
  check(fs.existsSync(path.join(args.site, 'sw.js')), `no site with a service worker in ${args.site}`);
  fs.mkdirSync(args.shots, { recursive: true });
  const site = copySite(args.site);
  let server = await serve(site);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/`;
  const browser = await chromium.launch({ executablePath: args.chromium, headless: true, args: CHROMIUM_ARGS });
  const log = [];
  const watch = (page) => {
    page.on('console', (m) => log.push(`[console.${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => log.push(`[pageerror] ${e}`));
  };
  try {
    const context = await browser.newContext(PHONE);
    let page = await context.newPage();
    watch(page);

    // 1. Installable: the manifest and its icons, and the service worker active and in control.
    await page.goto(url);
    await waitForGame(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const response = await fetch(link.href);
      return { status: response.status, text: await response.text(), base: link.href };
    });
    check(manifest.status === 200, `manifest.webmanifest: HTTP ${manifest.status}`);
    const m = JSON.parse(manifest.text);
    check(m.name === 'Runedash' && m.short_name, `the manifest names the app ${m.name}`);
    check(['fullscreen', 'standalone'].includes(m.display), `the manifest's display is ${m.display}`);
    check(m.orientation === 'portrait', `the manifest's orientation is ${m.orientation}`);
    check(/^#[0-9a-f]{6}$/i.test(m.theme_color) && /^#[0-9a-f]{6}$/i.test(m.background_color),
      'the manifest has no theme and background colours');
    for (const want of ['192x192', '512x512']) {
      check(m.icons.some((i) => i.sizes === want && (i.purpose || 'any').includes('any')), `no ${want} icon`);
    }
    check(m.icons.some((i) => (i.purpose || '').includes('maskable')), 'no maskable icon');
    for (const icon of m.icons) {
      const file = path.join(site, icon.src);
      check(fs.existsSync(file), `the icon ${icon.src} is missing`);
      const png = decodePng(fs.readFileSync(file));
      check(`${png.width}x${png.height}` === icon.sizes, `${icon.src} is ${png.width}x${png.height}, not ${icon.sizes}`);
    }
    const cdp = await context.newCDPSession(page);
    const installability = await cdp.send('Page.getInstallabilityErrors');
    const errors = installability.installabilityErrors.map((e) => e.errorId);
    console.log(`app-test: Chromium's installability errors: ${JSON.stringify(errors)}`);
    // A test browser's profile is incognito-like; that is the browser, not the app.
    check(errors.filter((e) => e !== 'in-incognito').length === 0, `not installable: ${JSON.stringify(errors)}`);
    const first = await registration(page);
    console.log(`app-test: installed: ${JSON.stringify(first)}`);
    check(first.active && first.controlled && first.caches.length === 1, `the service worker: ${JSON.stringify(first)}`);

    // 2. Offline: with the server gone, a reload still starts the game, and a run plays.
    await new Promise((resolve) => server.close(resolve));
    server.closeAllConnections && server.closeAllConnections();
    await page.goto(`${url}?scene=GameScene&seed=3`);
    await waitForGame(page, 30000);
    await sleep(1000);
    const offline = await page.evaluate(() => window.runedash.state());
    await page.screenshot({ path: path.join(args.shots, '01-offline.png') });
    console.log(`app-test: offline: scene ${offline.scene}, ${offline.frames} frames`);
    check(offline.scene === 'GameScene' && offline.frames > 10 && offline.player, `offline play: ${JSON.stringify(offline)}`);

    // 3. An update: the new version installs beside the old one and waits while the old page is open; at
    //    the next start it alone is cached and served.
    server = await serve(site, port);
    const versions = publishUpdate(site);
    await page.goto(url);
    await waitForGame(page);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    let waiting = await registration(page);
    for (let waited = 0; !waiting.waiting && waited < 30000; waited += 200) {
      await sleep(200);
      waiting = await registration(page);
    }
    console.log(`app-test: with the update waiting: ${JSON.stringify(waiting)}`);
    check(waiting.waiting, `the new version did not install: ${JSON.stringify(waiting)}`);
    check(!(await page.content()).includes('update-test'), 'the open page mixed in the new version');
    await page.close();
    await sleep(500);
    page = await context.newPage();
    watch(page);
    await page.goto(url);
    await waitForGame(page);
    const updated = await registration(page);
    console.log(`app-test: after the next start: ${JSON.stringify(updated)}`);
    check(updated.caches.length === 1 && updated.caches[0] === `runedash-${versions.next}`,
      `the caches after the update are ${JSON.stringify(updated.caches)}`);
    check((await page.content()).includes('update-test'), 'the next start still shows the old version');
    await page.close();

    // 4. Storage refused: IndexedDB refuses a write as a full quota does (QuotaExceededError from every put; the
    //    quota override of DevTools is not enforced for small writes); the game plays on, says progress is not
    //    being saved, and the last save IndexedDB took is still there after a reload.
    page = await context.newPage();
    watch(page);
    await page.goto(url);
    await waitForGame(page);
    const synced = () =>
      page.waitForFunction(() => { const s = window.runedash.state(); return s && !s.syncing; }, null, { timeout: 10000 });
    check(await page.evaluate(() => window.runedash.writeTestFile('web-test-quota', 'kept')), 'the first write failed');
    await synced();
    await page.evaluate(() => {
      window.realPut = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    await page.evaluate(() => window.runedash.writeTestFile('web-test-quota', 'refused'));
    await synced();
    let refused = await page.evaluate(() => window.runedash.state());
    for (let waited = 0; !refused.saveFailing && waited < 5000; waited += 100) {
      await sleep(100);
      refused = await page.evaluate(() => window.runedash.state());
    }
    await page.screenshot({ path: path.join(args.shots, '02-storage-full.png') });
    console.log(`app-test: with the storage full: saveFailing ${refused.saveFailing}, frames ${refused.frames}`);
    check(refused.saveFailing, 'a save the browser refused shows no "Progress is not being saved" notice');
    check(refused.frames > 0 && !refused.failed, 'the game stopped when its save was refused');
    await page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
    await page.reload();
    await waitForGame(page);
    const kept = await page.evaluate(() => window.runedash.readTestFile('web-test-quota'));
    check(kept === 'kept', `after the refused save the stored file reads ${JSON.stringify(kept)}, not the last good "kept"`);
    await page.close();

    // 4b. A private window whose browser keeps no storage: IndexedDB refuses to open, as some browsers' private
    //     windows do. The game starts and plays on, says from the start that progress is not being saved, and
    //     still keeps its files for the session in memory.
    {
      const privateContext = await browser.newContext(PHONE);
      await privateContext.addInitScript(() => {
        IDBFactory.prototype.open = function () {
          throw new DOMException('The operation is insecure.', 'SecurityError');
        };
      });
      const p = await privateContext.newPage();
      watch(p);
      await p.goto(url);
      await waitForGame(p);
      const start = await p.evaluate(() => window.runedash.state());
      await p.screenshot({ path: path.join(args.shots, '03-private-window.png') });
      console.log(`app-test: in a private window: persistent ${start.persistent}, saveFailing ${start.saveFailing}`);
      check(!start.persistent, 'with IndexedDB refused the persistent folder still claims to be stored');
      check(start.saveFailing, 'in a private window the game shows no "Progress is not being saved" notice');
      check(await p.evaluate(() => window.runedash.writeTestFile('web-test-private', 'session')),
        'in a private window the game could not write its files even in memory');
      await p.goto(`${url}?scene=GameScene&seed=5`);
      await waitForGame(p);
      const first = await p.evaluate(() => window.runedash.state());
      await sleep(1000);
      const later = await p.evaluate(() => window.runedash.state());
      check(later.scene === 'GameScene' && later.frames > first.frames && !later.failed,
        `in a private window a run does not play: ${JSON.stringify(later)}`);
      check(later.saveFailing, 'in a private window the notice went away while nothing is saved');
      await privateContext.close();
    }

    // 4c. Storage cleared mid-run (the browser's "clear site data"): the game plays on, writes its whole folder
    //     into a fresh database, and a reload finds both the file saved before the clearing and the save after.
    {
      page = await context.newPage();
      watch(page);
      await page.goto(url);
      await waitForGame(page);
      check(await page.evaluate(() => window.runedash.writeTestFile('web-test-cleared', 'before')), 'a write failed');
      await synced();
      const before = await page.evaluate(() => window.runedash.state());
      const cdp = await context.newCDPSession(page);
      await cdp.send('Storage.clearDataForOrigin', { origin: `http://127.0.0.1:${port}`, storageTypes: 'indexeddb' });
      await sleep(1000);
      // The browser closes the game's connection as it clears; the game writes its folder again at once,
      // before any save asks it to.
      const rewritten = await page.evaluate(() => new Promise((resolve) => {
        const open = indexedDB.open('/persistent');
        open.onerror = () => resolve(`cannot open: ${open.error}`);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('FILE_DATA')) {
            db.close();
            return resolve('no file store');
          }
          const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/persistent/web-test-cleared');
          get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : 'missing');
          get.onerror = () => resolve(`cannot read: ${get.error}`);
          get.transaction.oncomplete = () => db.close();
        };
      }));
      check(rewritten === 'before', `after the storage was cleared the stored file reads ${JSON.stringify(rewritten)}, not "before"`);
      check(await page.evaluate(() => window.runedash.writeTestFile('web-test-cleared-after', 'after')), 'a write failed');
      await synced();
      await sleep(300);
      const after = await page.evaluate(() => window.runedash.state());
      console.log(`app-test: after the storage was cleared: saveFailing ${after.saveFailing}, frames ${after.frames}`);
      check(after.frames > before.frames && !after.failed, 'the game stopped when its storage was cleared');
      check(!after.saveFailing, 'after the storage was cleared the game could not save again');
      await page.reload();
      await waitForGame(page);
      const read = await page.evaluate(() => [
        window.runedash.readTestFile('web-test-cleared'), window.runedash.readTestFile('web-test-cleared-after'),
        window.runedash.state().saveExists]);
      check(read[0] === 'before' && read[1] === 'after' && read[2] === before.saveExists,
        `after the storage was cleared and a reload the files read ${JSON.stringify(read)}, ` +
        `not "before", "after" and the save file as it was (${before.saveExists})`);
      await page.close();
    }

    // 4d. A copy the browser aborts as it commits (as a full disk can): IndexedDB's own file system never
    //     answers it, so the game counts it as refused after 10 s and shows the notice, saves are not held up
    //     behind it, and the next copy that works takes the notice away.
    {
      page = await context.newPage();
      watch(page);
      await page.goto(url);
      await waitForGame(page);
      await page.evaluate(() => {
        window.realPut = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...args) {
          const request = window.realPut.apply(this, args);
          this.transaction.abort();
          return request;
        };
      });
      check(await page.evaluate(() => window.runedash.writeTestFile('web-test-aborted', 'aborted')), 'a write failed');
      let aborted = await page.evaluate(() => window.runedash.state());
      for (let waited = 0; !aborted.saveFailing && waited < 20000; waited += 250) {
        await sleep(250);
        aborted = await page.evaluate(() => window.runedash.state());
      }
      console.log(`app-test: with the commit aborted: saveFailing ${aborted.saveFailing}, syncing ${aborted.syncing}`);
      check(aborted.saveFailing, 'an aborted copy shows no "Progress is not being saved" notice');
      check(!aborted.failed, 'the game stopped when its copy was aborted');
      await page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
      check(await page.evaluate(() => window.runedash.writeTestFile('web-test-aborted', 'taken')), 'a write failed');
      await synced();
      let taken = await page.evaluate(() => window.runedash.state());
      for (let waited = 0; taken.saveFailing && waited < 5000; waited += 100) {
        await sleep(100);
        taken = await page.evaluate(() => window.runedash.state());
      }
      check(!taken.saveFailing, 'the notice stayed after a copy that worked');
      await page.close();
    }

    // 5. A slow phone: the CPU four times slower, from a cold start (nothing cached) and from the app's
    //    cache, the first frame from navigation; then frame times while a run plays with a finger down.
    const timing = {};
    for (const [name, throttle] of [['fast', 1], ['slow', 4]]) {
      for (const warm of [false, true]) {
        const ctx = await browser.newContext(PHONE);
        const p = await ctx.newPage();
        const session = await ctx.newCDPSession(p);
        await session.send('Emulation.setCPUThrottlingRate', { rate: throttle });
        if (warm) {
          await p.goto(url);
          await waitForGame(p);
          await p.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
        }
        await p.goto(url);
        await waitForGame(p);
        const firstFrame = await p.evaluate(() => window.runedash.firstFrameMs());
        let frames = null;
        if (warm) {
          await p.goto(`${url}?scene=GameScene&seed=5`);
          await waitForGame(p);
          const release = await holdStickUp(session);
          const s0 = await p.evaluate(() => window.runedash.state());
          const t0 = Date.now();
          await sleep(3000);
          const s1 = await p.evaluate(() => window.runedash.state());
          await release();
          frames = { fps: ((s1.frames - s0.frames) * 1000) / (Date.now() - t0), p99: s1.frameMsP99, mean: s1.frameMs };
        }
        timing[`${name}-${warm ? 'cached' : 'cold'}`] = { firstFrameMs: Math.round(firstFrame), frames };
        await ctx.close();
      }
    }
    console.log(`app-test: timing ${JSON.stringify(timing)}`);
    // Bounds that hold on a 2-core test machine that draws WebGL in software (SwiftShader: at device scale 3
    // drawing, not the game, sets the frame rate there); the figures themselves are in the log.
    const slow = timing['slow-cached'];
    check(slow.firstFrameMs <= 4000, `with the CPU slowed 4x the first frame takes ${slow.firstFrameMs} ms`);
    check(timing['fast-cached'].frames.mean < 8, `a frame takes ${timing['fast-cached'].frames.mean.toFixed(2)} ms on average`);
    console.log('app-test: passed');
  } catch (e) {
    console.error('app-test: page log:\n  ' + log.slice(-30).join('\n  '));
    throw e;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(site, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`app-test: FAILED: ${e instanceof Failure ? e.message : e.stack || e}`);
  process.exit(1);
});
