// Measures the page in headless Chromium: how long after loading the playfield appears (the show
// clock follows the wall clock), and how much of the page's main thread the running show takes,
// as the task and script time that Chromium reports over ten seconds of the main loop.
// Run after building the page: node tests/web/bench.js
'use strict';

const { launchBrowser, openShow, readCanvas, startServer, waitFor } = require('./support');

const measureSeconds = 10;

async function metrics(session) {
  const { metrics: list } = await session.send('Performance.getMetrics');
  return Object.fromEntries(list.map(({ name, value }) => [name, value]));
}

(async () => {
  const { server, url } = await startServer();
  const browser = await launchBrowser();
  try {
    const loadedAt = Date.now();
    const { page, problems } = await openShow(browser.context, url);
    // The main loop has started once the ring between the playfield's frames is dark red.
    await waitFor('the playfield', async () => {
      const canvas = await readCanvas(page);
      return canvas.width === 320 && canvas.at(27, 100).join() === '162,0,0';
    }, 30000);
    console.log(`the playfield is on the page ${((Date.now() - loadedAt) / 1000).toFixed(1)} s after loading it`);
    const session = await page.context().newCDPSession(page);
    await session.send('Performance.enable');
    await page.evaluate(() => {
      window.__frameCount = 0;
      const count = () => {
        window.__frameCount += 1;
        requestAnimationFrame(count);
      };
      requestAnimationFrame(count);
    });
    const first = await metrics(session);
    await page.waitForTimeout(measureSeconds * 1000);
    const last = await metrics(session);
    const frameCount = await page.evaluate(() => window.__frameCount);
    const wall = last.Timestamp - first.Timestamp;
    const share = (name) => (100 * (last[name] - first[name]) / wall).toFixed(1);
    console.log(`over ${wall.toFixed(1)} s of the main loop, ${frameCount} animation frames:`);
    console.log(`  main thread busy ${share('TaskDuration')} %, of it script ${share('ScriptDuration')} %`);
    console.log(`  JS heap ${(last.JSHeapUsedSize / 1e6).toFixed(1)} MB`);
    if (problems.length) console.log('problems:', problems);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
