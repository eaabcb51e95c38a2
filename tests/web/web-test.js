// Plays the web build in headless Chromium emulating a phone (touch only, 390x844 CSS pixels at device
// scale 3, a notch and a home bar): the loading indicator on a slow connection, the first scene drawn at
// the full device resolution with the safe-area insets passed on, a drag of the floating joystick with
// real touch events that walks the player and starts the sound, the test advert over the game (touches kept
// from the game, the skip control), the back gesture's pause with the sound button muting the music and
// restoring it, the save file of a first tap on Play and a file in the persistent folder surviving a reload,
// the pause while the page is hidden, a recording made in the page replayed by the desktop build, a clear
// message for a scene that does not exist, and the mouse as the finger in a desktop browser. Screenshots of
// every step go to the screenshot folder.
//
//   node web-test.js [--site DIR] [--shots DIR] [--chromium PATH] [--desktop RUNEDASH_BINARY]
//
// Defaults: the site built by scripts/build-web.sh (build-web/site), screenshots in build-web/web-test,
// the chromium on PATH ($CHROMIUM overrides it), the desktop build in build/app/runedash
// ($RUNEDASH_BINARY overrides it), which replays a recording made in the page. Exits non-zero with a
// message on the first failed check.
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { countColours, decodePng } = require('./png');
const { parseArgs, serve, Failure, check, sleep, PHONE, CHROMIUM_ARGS, waitForGame } = require('./harness');

async function main() {
  const args = parseArgs(process.argv.slice(2), 'web-test');
  check(fs.existsSync(path.join(args.site, 'index.html')), `no site in ${args.site}; run scripts/build-web.sh`);
  fs.mkdirSync(args.shots, { recursive: true });
  for (const f of fs.readdirSync(args.shots)) {
    if (f.endsWith('.png')) fs.unlinkSync(path.join(args.shots, f));
  }

  const server = await serve(args.site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: args.chromium, headless: true, args: CHROMIUM_ARGS });
  const log = [];
  try {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    const pageErrors = [];
    page.on('console', (m) => log.push(`[console.${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => {
      pageErrors.push(String(e));
      log.push(`[pageerror] ${e}`);
    });
    let shot = 0;
    const screenshot = async (name) => {
      const file = path.join(args.shots, `${String(++shot).padStart(2, '0')}-${name}.png`);
      const png = await page.screenshot({ path: file });
      console.log(`web-test: screenshot ${file}`);
      return png;
    };
    const state = () => page.evaluate(() => window.runedash.state());

    // A notch at the top and a home bar at the bottom, as env(safe-area-inset-*) reports them.
    const cdp = await context.newCDPSession(page);
    const INSETS = { top: 47, bottom: 34, left: 0, right: 0 };
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: INSETS });

    // 1. Load on a slow connection until the loading indicator shows progress, then at full speed; wait
    //    for the game's first frame.
    await cdp.send('Network.enable');
    const network = (bytesPerSecond) =>
      cdp.send('Network.emulateNetworkConditions', {
        offline: false,
        latency: bytesPerSecond > 0 ? 40 : 0,
        downloadThroughput: bytesPerSecond,
        uploadThroughput: bytesPerSecond,
      });
    // Slow enough that the download takes about four seconds, whatever the build's size.
    const siteBytes = ['runedash.wasm', 'runedash.js', 'runedash.data']
      .map((f) => fs.statSync(path.join(args.site, f)).size)
      .reduce((a, b) => a + b, 0);
    await network(Math.max(Math.round(siteBytes / 4), 64 * 1024));
    const loadStart = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => parseFloat(document.getElementById('loading-fill').style.width) >= 30, null,
      { timeout: 30000 });
    const loadingText = await page.evaluate(() => document.getElementById('loading-text').textContent);
    await screenshot('loading');
    console.log(`web-test: loading indicator: "${loadingText}"`);
    check(/\d+ \/ \d+ KB/.test(loadingText), `the loading indicator shows no progress: "${loadingText}"`);
    await network(-1);
    await waitForGame(page);
    check(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).pointerEvents === 'none'),
      'the loading screen still covers the game');
    console.log(`web-test: game running after ${Date.now() - loadStart} ms`);
    await sleep(500);
    let s = await state();
    await screenshot('loaded');
    console.log(`web-test: state after load ${JSON.stringify(s)}`);
    check(pageErrors.length === 0, `page errors while loading: ${pageErrors.join('; ')}`);
    check(typeof s.scene === 'string' && s.scene.length > 0, `no scene loaded: ${JSON.stringify(s)}`);
    check(!s.paused, 'the game is paused although the page is visible');
    check(
      s.screen.width === PHONE.viewport.width * PHONE.deviceScaleFactor &&
        s.screen.height === PHONE.viewport.height * PHONE.deviceScaleFactor,
      `the game draws ${s.screen.width}x${s.screen.height} pixels, not the phone's ` +
        `${PHONE.viewport.width * 3}x${PHONE.viewport.height * 3} (devicePixelRatio not applied)`,
    );
    const dpr = PHONE.deviceScaleFactor;
    const want = { left: INSETS.left * dpr, right: INSETS.right * dpr, top: INSETS.top * dpr, bottom: INSETS.bottom * dpr };
    check(JSON.stringify(s.screen.insets) === JSON.stringify(want),
      `the game's safe-area insets are ${JSON.stringify(s.screen.insets)}, not ${JSON.stringify(want)}`);
    const frames0 = s.frames;
    await sleep(300);
    s = await state();
    check(s.frames > frames0, `the frame loop does not run (frames ${frames0} -> ${s.frames})`);

    // 2. In the game scene, drag the floating joystick with real touch events: down in the lower half, up
    //    and to the right, held, while the player should walk that way.
    await page.goto(`${url}?scene=GameScene&seed=7`);
    await waitForGame(page);
    await sleep(500);
    const before = await state();
    const audioState = () =>
      page.evaluate(() => (Module.runedashAudio ? Module.runedashAudio.context.state : 'none'));
    const audioBefore = await audioState();
    const colours = countColours(decodePng(await screenshot('game-scene')));
    console.log(`web-test: the game scene shows ${colours} colours`);
    check(colours >= 16, `the game scene draws next to nothing on the canvas (${colours} colours)`);
    check(before.scene === 'GameScene', `?scene=GameScene started scene ${before.scene}`);
    check(before.player, `no active object tagged Player in GameScene: ${JSON.stringify(before)}`);
    const touch = (type, x, y) =>
      cdp.send('Input.dispatchTouchEvent', {
        type,
        touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 8, radiusY: 8, force: 1 }],
      });
    // Taps the home screen's Play button, whose centre is 165 reference pixels (of 540x960) above the bottom of
    // the safe area of `screen` (a state's screen).
    const tapPlay = async ({ width, height, insets }) => {
      const scale = Math.min((width - insets.left - insets.right) / 540, (height - insets.top - insets.bottom) / 960);
      const x = (insets.left + (width - insets.left - insets.right) / 2) / dpr;
      const y = (height - insets.bottom - 165 * scale) / dpr;
      await touch('touchStart', x, y);
      await sleep(100);
      await touch('touchEnd', x, y);
    };
    const start = { x: 195, y: 620 };
    const end = { x: 255, y: 520 };
    await touch('touchStart', start.x, start.y);
    const steps = 12;
    for (let i = 1; i <= steps; i++) {
      await sleep(16);
      await touch('touchMove', start.x + ((end.x - start.x) * i) / steps, start.y + ((end.y - start.y) * i) / steps);
    }
    let during;
    for (let held = 0; held < 1200; held += 100) {
      await sleep(100);
      await touch('touchMove', end.x + (held % 200 === 0 ? 0.5 : 0), end.y);  // a finger is never quite still
    }
    during = await state();
    await screenshot('joystick-drag');
    await touch('touchEnd', end.x, end.y);
    // The lifted finger leaves the game's touch list one frame after it ends; on a busy machine the page may
    // run its next frames late, so wait for them (up to 3 s) instead of for a fixed time.
    let after = await state();
    for (let waited = 0; after.touches !== 0 && waited < 3000; waited += 50) {
      await sleep(50);
      after = await state();
    }
    const audioAfter = await audioState();
    console.log(`web-test: audio ${audioBefore} before the first touch, ${audioAfter} after it`);
    check(audioBefore !== 'none', 'the game opened no audio output');
    check(audioAfter === 'running', `the sound did not start with the first touch (audio ${audioAfter})`);
    // The worklet plays what the game mixes: frames played go up, and the music is not silence.
    const output = () => page.evaluate(() => ({ played: Module.runedashAudio.played, peak: Module.runedashAudio.peak }));
    const out0 = await output();
    await sleep(400);
    const out1 = await output();
    console.log(`web-test: the audio worklet played ${out1.played - out0.played} frames in 0.4 s, peak ${out1.peak.toFixed(3)}`);
    check(out1.played - out0.played > 8000, `the audio worklet plays nothing: ${JSON.stringify([out0, out1])}`);
    check(out1.peak > 0.001, `the game's music reaches the worklet as silence: ${JSON.stringify(out1)}`);
    await screenshot('after-drag');
    console.log(`web-test: during drag ${JSON.stringify(during)}`);
    console.log(`web-test: a frame takes ${during.frameMs.toFixed(2)} ms to run and draw; fullscreen after the ` +
      `first touch: ${await page.evaluate(() => !!document.fullscreenElement)}`);
    check(during.touches === 1, `the game does not see the finger during the drag: ${JSON.stringify(during)}`);
    const view = await page.evaluate(() => ({
      touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
      scrollX: window.scrollX,
      scrollY: window.scrollY,
      scale: window.visualViewport ? window.visualViewport.scale : 1,
    }));
    check(view.touchAction === 'none' && view.scrollX === 0 && view.scrollY === 0 && view.scale === 1,
      `the drag moved or zoomed the page: ${JSON.stringify(view)}`);
    check(after.touches === 0, `the finger is still down after touchEnd: ${JSON.stringify(after)}`);
    check(after.fingersDown > before.fingersDown, 'the touch did not reach the game');
    const dx = after.player.x - before.player.x;
    const dy = after.player.y - before.player.y;
    console.log(`web-test: player moved by (${dx.toFixed(2)}, ${dy.toFixed(2)})`);
    check(Math.hypot(dx, dy) > 0.5,
      `the player did not walk: ${JSON.stringify(before.player)} -> ${JSON.stringify(after.player)}`);
    // The drag went up and to the right on the screen, which is +x and +y in the world.
    check(dx > 0 && dy > 0, `the player walked the wrong way: (${dx.toFixed(2)}, ${dy.toFixed(2)})`);

    // 2b. The test advert over the game: it covers the screen with its countdown, the game gets none of the
    //     touches on it, and a tap on its skip control ends it as Skipped.
    check(await page.evaluate(() => window.runedash.showTestAdvert('rewardedVideo')), 'the test advert did not start');
    await sleep(500);
    const ad = await state();
    check(ad.advert.showing && ad.advert.placement === 'rewardedVideo', `no advert shows: ${JSON.stringify(ad.advert)}`);
    const adColours = countColours(decodePng(await screenshot('test-advert')));
    console.log(`web-test: the test advert shows ${adColours} colours, ${ad.advert.remaining.toFixed(1)} s left`);
    check(adColours >= 4, `the test advert draws next to nothing (${adColours} colours)`);
    await touch('touchStart', start.x, start.y);
    for (let i = 1; i <= 12; i++) {
      await sleep(30);
      await touch('touchMove', start.x + ((end.x - start.x) * i) / 12, start.y + ((end.y - start.y) * i) / 12);
    }
    await touch('touchEnd', end.x, end.y);
    await sleep(200);
    const adDrag = await state();
    check(adDrag.advert.showing, 'a drag over the advert ended it');
    check(Math.hypot(adDrag.player.x - ad.player.x, adDrag.player.y - ad.player.y) < 1e-3,
      `a drag over the advert walked the player: ${JSON.stringify(ad.player)} -> ${JSON.stringify(adDrag.player)}`);
    const skip = { x: adDrag.advert.skip.x / dpr, y: adDrag.advert.skip.y / dpr };
    await touch('touchStart', skip.x, skip.y);
    await sleep(100);
    await touch('touchEnd', skip.x, skip.y);
    await sleep(300);
    const adDone = await state();
    console.log(`web-test: after the skip tap ${JSON.stringify(adDone.advert)}`);
    check(!adDone.advert.showing, 'the skip control did not close the advert');
    check(JSON.stringify(adDone.advert.results) === JSON.stringify(['rewardedVideo Skipped']),
      `the advert's results are ${JSON.stringify(adDone.advert.results)}, not one Skipped`);
    await screenshot('after-advert');

    // 2c. The phone's back gesture pauses the game instead of leaving the page; back again resumes. On the
    //     pause screen the sound button silences the music and the sound effects, and a second tap brings
    //     them back.
    const gameUrl = page.url();
    const back = async (paused) => {
      await page.evaluate(() => history.back());
      await sleep(300);
      const s = await state();
      check(page.url() === gameUrl && s.started && s.scene === 'GameScene',
        `the back gesture left the game: ${page.url()} ${JSON.stringify(s)}`);
      check(s.gamePaused === paused, `after back the game is ${s.gamePaused ? '' : 'not '}paused: ${JSON.stringify(s)}`);
    };
    const tap = async (p) => {
      await touch('touchStart', p.x / dpr, p.y / dpr);
      await sleep(100);
      await touch('touchEnd', p.x / dpr, p.y / dpr);
      await sleep(300);
    };
    await back(true);
    const sound = (await state()).sound;
    console.log(`web-test: sound on the pause screen ${JSON.stringify(sound)}`);
    check(!sound.muted && sound.playing >= 1, `no music plays after the first touch: ${JSON.stringify(sound)}`);
    check(sound.button, 'the pause screen shows no sound button');
    await tap(sound.button);
    const muted = (await state()).sound;
    await screenshot('muted');
    check(muted.muted && muted.playing === 0, `the sound button did not silence the game: ${JSON.stringify(muted)}`);
    await tap(muted.button);
    const unmuted = (await state()).sound;
    check(!unmuted.muted && unmuted.playing >= 1, `a second tap did not bring the music back: ${JSON.stringify(unmuted)}`);
    check((await audioState()) === 'running', 'the audio output stopped running after mute and unmute');
    console.log('web-test: the sound button mutes the music and a second tap restores it');
    await back(false);
    console.log('web-test: the back gesture pauses the game and resumes it, and stays on the page');

    // 3. Persistence: the save file that the game writes when Play is first tapped on the home screen (the
    //    first start leads to the tutorial) and a file written through the game's storage survive a reload.
    await page.goto(url);
    await waitForGame(page);
    await sleep(300);
    const home = await state();
    check(home.scene === 'Homescreen', `the page starts in ${home.scene}, not the home screen`);
    check(!home.saveExists, 'a save file exists before anything was played');
    await tapPlay(home.screen);
    try {
      await page.waitForFunction(() => window.runedash.state().scene === 'Tutorial', null, { timeout: 15000 });
    } catch (e) {
      throw new Failure(`Play on a first start led to ${(await state()).scene}, not the tutorial`);
    }
    await sleep(300);
    await screenshot('first-play-tutorial');
    const token = `web-test ${Date.now()}`;
    check(await page.evaluate((t) => window.runedash.writeTestFile('web-test.txt', t), token),
      'writing a file in the persistent folder failed');
    check(!(await page.evaluate(() => window.runedash.writeTestFile('../escape.txt', 'x'))),
      'a path outside the persistent folder was accepted');
    await page.waitForFunction(() => !window.runedash.state().syncing, null, { timeout: 10000 });
    const saveBefore = (await state()).saveDigest;
    check(saveBefore, 'Play wrote no save file');
    await page.reload();
    await waitForGame(page);
    await sleep(300);
    s = await state();
    await screenshot('reloaded');
    console.log(`web-test: state after reload ${JSON.stringify(s)}`);
    check(s.persistent, 'the persistent folder is not backed by IndexedDB after the reload');
    const read = await page.evaluate(() => window.runedash.readTestFile('web-test.txt'));
    check(read === token, `the file written before the reload reads ${JSON.stringify(read)}, not ${JSON.stringify(token)}`);
    check(s.saveDigest === saveBefore,
      `the save file written before the reload is ${s.saveDigest ? 'changed' : 'gone'} after it`);

    // 4. Hidden page: the loop and the sound pause, and resume where they were. (A tap first: after the
    //    reload the sound waits for a gesture again.)
    await touch('touchStart', 60, 780);
    await touch('touchEnd', 60, 780);
    await sleep(300);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hidden1 = await state();
    await sleep(400);
    const hidden2 = await state();
    const audioHidden = await audioState();
    check(hidden1.paused && hidden2.frames === hidden1.frames,
      `the game ran on while the page was hidden (frames ${hidden1.frames} -> ${hidden2.frames})`);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await sleep(300);
    const shown = await state();
    check(!shown.paused && shown.frames > hidden2.frames, 'the game did not resume when the page was shown again');
    const audioShown = await audioState();
    check(audioHidden === 'suspended' && audioShown === 'running',
      `the sound is ${audioHidden} while the page is hidden and ${audioShown} after it is shown again`);
    check(shown.scene === hidden2.scene, `the scene changed across the pause: ${hidden2.scene} -> ${shown.scene}`);
    await screenshot('resumed');

    // 4b. A recording for a bug report: record() starts the game again from the home screen with the
    //     progress saved now; Play (the tutorial again), a drag of the stick and the back gesture, then
    //     stopRecording() gives the replay, which the desktop build plays to the same states and final line.
    check(await page.evaluate(() => window.runedash.record()), 'record() did not start a recording');
    await sleep(500);
    const recHome = await state();
    check(recHome.scene === 'Homescreen' && recHome.frames < 60,
      `record() did not start again from the home screen: ${recHome.scene}, ${recHome.frames} frames`);
    await tapPlay(recHome.screen);
    await page.waitForFunction(() => window.runedash.state().scene === 'Tutorial', null, { timeout: 15000 });
    await sleep(1500);
    {
      // The first note's "Got it!": 225 reference pixels below the middle of the safe area.
      const { width, height, insets } = recHome.screen;
      const scale = Math.min((width - insets.left - insets.right) / 540, (height - insets.top - insets.bottom) / 960);
      const x = (insets.left + (width - insets.left - insets.right) / 2) / dpr;
      const y = (insets.top + (height - insets.top - insets.bottom) / 2 + 225 * scale) / dpr;
      await touch('touchStart', x, y);
      await sleep(100);
      await touch('touchEnd', x, y);
    }
    await sleep(500);
    const recStill = await state();
    await touch('touchStart', 195, 620);
    await sleep(300);
    for (let i = 1; i <= 10; i++) {
      await sleep(30);
      await touch('touchMove', 195, 620 - i * 8);
    }
    await sleep(1000);
    await touch('touchEnd', 195, 540);
    await sleep(300);
    const recWalked = await state();
    check(recWalked.player && recStill.player && recWalked.player.y > recStill.player.y + 1,
      `the player did not walk up in the recorded tutorial: ${JSON.stringify([recStill.player, recWalked.player])}`);
    await page.evaluate(() => history.back());
    await sleep(1200);
    const replayText = await page.evaluate(() => window.runedash.stopRecording({ download: false }));
    check(typeof replayText === 'string' && replayText.startsWith('runedash-replay 1\n'),
      `stopRecording() gave ${JSON.stringify(String(replayText).slice(0, 40))}`);
    check(/^d \d+ /m.test(replayText) && /^kd back$/m.test(replayText) && /^digest /m.test(replayText),
      'the recording holds no touch, back gesture or state');
    check((await page.evaluate(() => window.runedash.stopRecording({ download: false }))) === null,
      'a second stopRecording() gave a recording again');
    const replayFile = path.join(args.shots, 'web.replay');
    fs.writeFileSync(replayFile, replayText);
    const recordedEnd = /^end \d+ (.*)$/m.exec(replayText)[1];
    console.log(`web-test: recorded ${replayText.length} bytes, ${(replayText.match(/^digest /gm) || []).length} ` +
      `states: ${recordedEnd}`);
    if (fs.existsSync(args.desktop)) {
      let replayed;
      try {
        replayed = execFileSync(args.desktop, ['--headless', '--replay', replayFile, '--replay-check'],
          { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
      } catch (e) {
        throw new Failure(`the desktop build does not replay the page's recording: ${e.stderr || e.message}`);
      }
      check(replayed.trim() === recordedEnd, `the desktop replay ends "${replayed.trim()}", the page "${recordedEnd}"`);
      console.log('web-test: the desktop build replays the recording to the same states and final line');
    } else {
      console.log(`web-test: no desktop build at ${args.desktop}: the recording was not replayed`);
    }

    // 5. A scene that does not exist: the page says so, naming the file, instead of hanging or crashing.
    await page.goto(`${url}?scene=NoSuchScene`);
    await page.waitForFunction(() => window.runedash && window.runedash.failed(), null, { timeout: 30000 });
    const failure = await page.evaluate(() => document.getElementById('loading-text').textContent);
    await screenshot('bad-scene');
    console.log(`web-test: a missing scene shows: ${JSON.stringify(failure)}`);
    check(/could not start/.test(failure) && /NoSuchScene/.test(failure),
      `the failure message does not name the missing scene: ${JSON.stringify(failure)}`);

    // 6. A desktop browser: the mouse is the finger.
    const desktop = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    const desk = await desktop.newPage();
    desk.on('pageerror', (e) => pageErrors.push(String(e)));
    await desk.goto(`${url}?scene=GameScene&seed=7`);
    await waitForGame(desk);
    await sleep(300);
    const deskState = () => desk.evaluate(() => window.runedash.state());
    const deskBefore = await deskState();
    check(deskBefore.screen.width === 540 && deskBefore.screen.height === 960,
      `a 540x960 window at device scale 1 draws ${deskBefore.screen.width}x${deskBefore.screen.height} pixels`);
    await desk.mouse.move(270, 700);
    await desk.mouse.down();
    await desk.mouse.move(330, 600, { steps: 10 });
    for (let held = 0; held < 800; held += 100) {
      await sleep(100);
      await desk.mouse.move(330 + (held % 200 === 0 ? 1 : 0), 600);
    }
    const deskDuring = await deskState();
    await desk.mouse.up();
    await sleep(200);
    const deskAfter = await deskState();
    check(deskDuring.touches === 1 && deskAfter.touches === 0,
      `the mouse button is not one finger: ${deskDuring.touches} touches held, ${deskAfter.touches} after release`);
    const mdx = deskAfter.player.x - deskBefore.player.x;
    const mdy = deskAfter.player.y - deskBefore.player.y;
    console.log(`web-test: with the mouse the player moved by (${mdx.toFixed(2)}, ${mdy.toFixed(2)})`);
    check(mdx > 0 && mdy > 0, `a mouse drag up and right did not walk the player there: (${mdx}, ${mdy})`);
    await desk.screenshot({ path: path.join(args.shots, `${String(++shot).padStart(2, '0')}-desktop-mouse.png`) });
    await desktop.close();

    // 7. The bot plays a minute of a session from a first start, through the page's touch input: it
    //    leaves the home screen, walks the tutorial's rooms and never gets stuck.
    const botContext = await browser.newContext(PHONE);
    const botPage = await botContext.newPage();
    botPage.on('pageerror', (e) => pageErrors.push(String(e)));
    botPage.on('console', (m) => log.push(`[bot console.${m.type()}] ${m.text()}`));
    await botPage.goto(`${url}?bot=1&seed=3`);
    await waitForGame(botPage);
    const botState = () => botPage.evaluate(() => window.runedash.state());
    const botStart = await botState();
    const scenesSeen = new Set([botStart.scene]);
    const places = new Set();
    let botEnd = botStart;
    for (let waited = 0; waited < 60000; waited += 2000) {
      await sleep(2000);
      botEnd = await botState();
      scenesSeen.add(botEnd.scene);
      if (botEnd.player) places.add(`${Math.round(botEnd.player.x)},${Math.round(botEnd.player.y)}`);
      check(botEnd.bot && !botEnd.bot.failure, `the bot's session failed: ${JSON.stringify(botEnd.bot)}`);
    }
    await botPage.screenshot({ path: path.join(args.shots, `${String(++shot).padStart(2, '0')}-bot-minute.png`) });
    console.log(`web-test: in a minute the bot played ${botEnd.frames - botStart.frames} frames through ` +
      `${[...scenesSeen].join(', ')}: ${botEnd.bot.line}, ${botEnd.bot.tutorialRooms} tutorial rooms`);
    check(botStart.bot, 'the page did not start the bot for ?bot=1');
    check(scenesSeen.has('Tutorial') || scenesSeen.has('GameScene'),
      `the bot never left the home screen: ${[...scenesSeen].join(', ')}`);
    check(places.size >= 5, `the bot's player hardly moved: ${[...places].join(' ')}`);
    check(botEnd.bot.tutorialRooms + botEnd.bot.roomsCleared >= 1,
      `the bot finished no room in a minute: ${JSON.stringify(botEnd.bot)}`);
    await botContext.close();

    check(pageErrors.length === 0, `page errors: ${pageErrors.join('; ')}`);
    const warnings = log.filter((line) => /^\[(console\.(warning|error)|pageerror)\]/.test(line));
    if (warnings.length > 0) console.log('web-test: page warnings:\n  ' + warnings.join('\n  '));
    // The one error the test asks for is the missing scene's message; anything else is a fault of the page.
    const unexpected = warnings.filter((line) => !line.includes('NoSuchScene.json'));
    check(unexpected.length === 0, `the page warned: ${unexpected.join('; ')}`);
    console.log('web-test: passed');
  } catch (e) {
    console.error('web-test: page log:\n  ' + log.slice(-40).join('\n  '));
    throw e;
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(`web-test: FAILED: ${e instanceof Failure ? e.message : e.stack || e}`);
  process.exit(1);
});
