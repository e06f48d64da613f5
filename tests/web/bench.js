// Measures the page in headless Chromium: the size of its files; how soon a load brings the first
// picture to the canvas and when the wasm's fetch starts, from the page's own clock (the median of
// several loads, from the local server as it is and over a slow link that Chromium emulates); how
// long after loading the playfield appears (the show clock follows the wall clock); and how much
// of the page's main thread the running show takes, as the task and script time that Chromium
// reports over ten seconds of the main loop.
// Run after building the page: node tests/web/bench.js
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { launchBrowser, openShow, readCanvas, startServer, waitFor } = require('./support');

const measureSeconds = 10;
const loads = 7;
// A slow link: the round trip and the bandwidth of a modest mobile connection.
const slowLink = { offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8) };

// Records, in the page, when the first picture reaches the canvas.
function watchFirstPicture() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (window.__firstPicture === undefined) window.__firstPicture = performance.now();
    return put.apply(this, args);
  };
}

// One load of the page: when the first picture came and when the wasm's fetch started and ended,
// in milliseconds from the start of the navigation.
async function measureLoad(context, url, link) {
  const { page } = await openShow(context, 'about:blank');
  if (link) {
    const session = await page.context().newCDPSession(page);
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', link);
  }
  await page.addInitScript(watchFirstPicture);
  await page.goto(url);
  await page.waitForFunction(() => window.__firstPicture !== undefined, null, { timeout: 60000 });
  const timing = await page.evaluate(() => {
    const wasm = performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('.wasm'));
    return { firstPicture: window.__firstPicture, wasmStart: wasm.startTime, wasmEnd: wasm.responseEnd };
  });
  await page.close();
  return timing;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function reportLoads(context, url, link, what) {
  const timings = [];
  for (let i = 0; i < loads; ++i)
    timings.push(await measureLoad(context, url, link));
  const field = (name) => median(timings.map((timing) => timing[name])).toFixed(0);
  console.log(`${what}, median of ${loads} loads: first picture ${field('firstPicture')} ms, ` +
              `wasm fetched from ${field('wasmStart')} to ${field('wasmEnd')} ms`);
}

function reportSizes() {
  const site = path.resolve(__dirname, '..', '..', 'build', 'web', 'site');
  for (const name of ['vexor-advert.wasm', 'vexor-advert.js', 'index.html']) {
    const bytes = fs.readFileSync(path.join(process.env.VEXOR_WEB_SITE || site, name));
    console.log(`${name}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
  }
}

async function metrics(session) {
  const { metrics: list } = await session.send('Performance.getMetrics');
  return Object.fromEntries(list.map(({ name, value }) => [name, value]));
}

(async () => {
  const { server, url } = await startServer();
  const browser = await launchBrowser();
  try {
    reportSizes();
    await reportLoads(browser.context, url, null, 'from the local server');
    await reportLoads(browser.context, url, slowLink, 'over a slow link (150 ms, 1.6 Mbit/s)');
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
