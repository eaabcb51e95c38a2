// Measures the frame CPU time of a run in the browser, as the installed-app test does (the app's cache warm,
// a run of the game scene with a finger held down), with and without the CPU slowed 4x, and with --profile
// writes Chromium's CPU profile of the slowed run to the shots folder (open it in DevTools' Performance panel).
//
//   node frame-profile.js --site ../../build-web/site [--seconds 6] [--profile]
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { parseArgs, serve, sleep, PHONE, CHROMIUM_ARGS, waitForGame, holdStickUp } = require('./harness');

async function main() {
  const rest = process.argv.slice(2);
  let seconds = 6;
  const at = rest.indexOf('--seconds');
  if (at >= 0) seconds = Number(rest.splice(at, 2)[1]) || seconds;
  const profile = rest.includes('--profile');
  const args = parseArgs(rest.filter((a) => a !== '--profile'), 'frame-profile');
  const server = await serve(args.site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: args.chromium, headless: true, args: CHROMIUM_ARGS });
  try {
    for (const throttle of [1, 4]) {
      const ctx = await browser.newContext(PHONE);
      const p = await ctx.newPage();
      const session = await ctx.newCDPSession(p);
      await session.send('Emulation.setCPUThrottlingRate', { rate: throttle });
      await p.goto(url);
      await waitForGame(p);
      await p.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
      await p.goto(`${url}?scene=GameScene&seed=5`);
      await waitForGame(p);
      const release = await holdStickUp(session);
      await sleep(1500);
      if (profile && throttle === 4) {
        await session.send('Profiler.enable');
        await session.send('Profiler.setSamplingInterval', { interval: 200 });
        await session.send('Profiler.start');
      }
      const s0 = await p.evaluate(() => window.runedash.state());
      const t0 = Date.now();
      await sleep(seconds * 1000);
      const s1 = await p.evaluate(() => window.runedash.state());
      if (profile && throttle === 4) {
        const { profile: cpu } = await session.send('Profiler.stop');
        fs.mkdirSync(args.shots, { recursive: true });
        fs.writeFileSync(path.join(args.shots, 'slow.cpuprofile'), JSON.stringify(cpu));
      }
      await release();
      const fps = ((s1.frames - s0.frames) * 1000) / (Date.now() - t0);
      console.log(`frame-profile: CPU x${throttle}: ${fps.toFixed(1)} fps, frame CPU mean ${s1.frameMs.toFixed(2)} ms, p99 ${s1.frameMsP99.toFixed(2)} ms`);
      await ctx.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(`frame-profile: FAILED: ${e.stack || e}`);
  process.exit(1);
});
