// Measures the page in headless Chromium: the size of its files; how soon a load brings the first
// picture to the canvas and when the wasm's fetch starts, from the page's own clock (the median of
// several loads, from the local server as it is and over a slow link that Chromium emulates); how
// long after loading the playfield appears (the show clock follows the wall clock); and how much
// of a core the running show takes at 1280 x 960 and 1920 x 1080, its page's main thread (the
// task and script time that Chromium reports over ten seconds of the main loop) and its renderer
// and GPU processes, beside a page that plays the show's own video in the same run.
// Run after building the page and vexor-capture: node tests/web/bench.js (VEXOR_WEB_SITE=folder
// for another build of the site; VEXOR_BENCH_COMPOSITING=GPU for the GPU compositing rows alone).
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { captureProgram, launchBrowser, launchWithoutWebGl, openShow, outputFolder, readCanvas, startServer, waitFor } = require('./support');

const measureSeconds = 10;
// The window sizes of the main thread's measure, and how many pairs of runs at each.
const sizes = [[1280, 960], [1920, 1080]];
const rounds = 2;
const loads = 7;
// A slow link: the round trip and the bandwidth of a modest mobile connection.
const slowLink = { offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8) };

// Records, in the page, when the first picture reaches the canvas: the first draw of WebGL, or of
// the 2D canvas where the page has no WebGL, on the page; the page's mark when the show, drawing
// in a worker, has placed its first picture.
function watchFirstPicture() {
  const mark = () => {
    if (window.__firstPicture === undefined) window.__firstPicture = performance.now();
  };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (entry.name === 'vexor-first-picture') mark();
  }).observe({ type: 'mark' });
  for (const [Context, name] of [[window.WebGLRenderingContext, 'drawArrays'],
                                 [window.CanvasRenderingContext2D, 'drawImage']]) {
    const draw = Context.prototype[name];
    Context.prototype[name] = function (...args) {
      mark();
      return draw.apply(this, args);
    };
  }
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
  for (const name of ['vexor-advert.wasm', 'vexor-advert.js', 'index.html', 'page.js', 'show-worker.js']) {
    const file = path.join(process.env.VEXOR_WEB_SITE || site, name);
    // An older build has no page.js or worker.
    if (!fs.existsSync(file)) continue;
    const bytes = fs.readFileSync(file);
    console.log(`${name}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
  }
}

async function metrics(session) {
  const { metrics: list } = await session.send('Performance.getMetrics');
  return Object.fromEntries(list.map(({ name, value }) => [name, value]));
}

// The CPU time so far, in seconds, of the browser's processes that serve this profile, by kind
// (renderer, gpu-process, ...; the browser process itself as "browser"), from /proc.
function processSeconds(profile) {
  const ticks = 100;
  const byKind = {};
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let command;
    let stat;
    try {
      command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
      stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch {
      continue;
    }
    // Chromium writes its child processes' arguments back as one string.
    const args = command.join(' ').split(' ');
    if (!args.includes(`--user-data-dir=${profile}`)) continue;
    const type = args.find((arg) => arg.startsWith('--type='));
    const kind = type ? type.slice('--type='.length) : 'browser';
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    byKind[kind] = (byKind[kind] || 0) + (Number(fields[11]) + Number(fields[12])) / ticks;
  }
  return byKind;
}

// The show's own MP4 (WebM where this Chromium plays no H.264), made once by vexor-capture with
// the README's command, on a page that plays it looped and fitted to the window, as the show's
// page fits its canvas.
async function videoFolder(context) {
  const folder = path.join(outputFolder, 'bench-video');
  fs.mkdirSync(folder, { recursive: true });
  const page = await context.newPage();
  const mp4 = await page.evaluate(() =>
    document.createElement('video').canPlayType('video/mp4; codecs="avc1.640028, mp4a.40.2"'));
  await page.close();
  const name = mp4 === '' ? 'show.webm' : 'show.mp4';
  if (!fs.existsSync(path.join(folder, name))) {
    execFileSync(captureProgram, ['--quiet', '--clock', '36000', '--until', 'time:36', '--video',
                                  path.join(folder, name)], { stdio: 'inherit' });
  }
  fs.writeFileSync(path.join(folder, 'index.html'), `<!doctype html><meta charset="utf-8">
<link rel="icon" href="data:,"><title>video</title>
<style>html, body { margin: 0; height: 100%; background: #000; }
video { display: block; width: 100%; height: 100%; object-fit: contain; }</style>
<video src="${name}" autoplay muted loop playsinline></video>\n`);
  return folder;
}

// How much of a core the page takes over measureSeconds once it runs: its main thread's tasks and
// scripts (from Chromium's own metrics), and the renderer and GPU processes as a whole.
async function measureRunning(browser, page) {
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const first = await metrics(session);
  const firstSeconds = processSeconds(browser.profile);
  await page.waitForTimeout(measureSeconds * 1000);
  const last = await metrics(session);
  const lastSeconds = processSeconds(browser.profile);
  const wall = last.Timestamp - first.Timestamp;
  const share = (name) => 100 * (last[name] - first[name]) / wall;
  const processShare = (kind) => 100 * ((lastSeconds[kind] || 0) - (firstSeconds[kind] || 0)) / wall;
  return { task: share('TaskDuration'), script: share('ScriptDuration'), renderer: processShare('renderer'),
           gpu: processShare('gpu-process'), heap: last.JSHeapUsedSize / 1e6 };
}

// The show's page with its playfield up, the video page playing, or another page a second after
// loading, at a window size.
async function openRunning(browser, what, url, width, height) {
  const { page, problems } = await openShow(browser.context, url);
  await page.setViewportSize({ width, height });
  if (what === 'show') {
    // The main loop has started once the ring between the playfield's frames is dark red.
    await waitFor('the playfield', async () => {
      const canvas = await readCanvas(page);
      return canvas.width === 320 && canvas.at(27, 100).join() === '162,0,0';
    }, 30000);
  } else if (what === 'video') {
    await page.waitForFunction(() => {
      const video = document.querySelector('video');
      return video && !video.paused && video.currentTime > 1;
    }, null, { timeout: 30000 });
  } else {
    await page.waitForTimeout(1000);
  }
  return { page, problems };
}

const format = (value) => value.toFixed(2);

// The floor of any page that the animation frames drive: a loop of empty frame callbacks.
const emptyFramesPage = `<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,"><title>frames</title>
<script>const frame = () => requestAnimationFrame(frame); requestAnimationFrame(frame);</script>\n`;

// The main-thread table in one compositing set-up, each page alone in its own run, in turns.
async function reportRunning(compositing, url, pages) {
  const browser = compositing.includes('no WebGL') ? await launchWithoutWebGl()
                                                   : await launchBrowser([], { gpuCompositing: compositing === 'GPU' });
  try {
    for (const [width, height] of sizes) {
      for (let round = 0; round < rounds; ++round) {
        for (const [what, address] of [['show', url], ...pages]) {
          const { page, problems } = await openRunning(browser, what, address, width, height);
          const got = await measureRunning(browser, page);
          await page.close();
          console.log(`| ${compositing} | ${width} x ${height} | ${what} | ${format(got.task)} | ${format(got.script)} | ` +
                      `${format(got.renderer)} | ${format(got.gpu)} | ${got.heap.toFixed(1)} |`);
          if (problems.length) console.log('problems:', problems);
        }
      }
    }
  } finally {
    await browser.close();
  }
}

(async () => {
  const { server, url } = await startServer();
  const browser = await launchBrowser();
  let video;
  let frames;
  try {
    reportSizes();
    await reportLoads(browser.context, url, null, 'from the local server');
    await reportLoads(browser.context, url, slowLink, 'over a slow link (150 ms, 1.6 Mbit/s)');
    const loadedAt = Date.now();
    const { page: firstShow } = await openRunning(browser, 'show', url, 1280, 800);
    console.log(`the playfield is on the page ${((Date.now() - loadedAt) / 1000).toFixed(1)} s after loading it`);
    await firstShow.close();

    video = await startServer({ folder: await videoFolder(browser.context), required: ['index.html'] });
    const framesFolder = path.join(outputFolder, 'bench-frames');
    fs.mkdirSync(framesFolder, { recursive: true });
    fs.writeFileSync(path.join(framesFolder, 'index.html'), emptyFramesPage);
    frames = await startServer({ folder: framesFolder, required: ['index.html'] });
    await browser.close();
    console.log(`over ${measureSeconds} s each, one page open at a time, in turns; % of a core:`);
    console.log('| compositing | window | page | main thread busy | of it script | renderer process | GPU process | JS heap MB |');
    console.log('|---|---|---|---|---|---|---|---|');
    // GPU compositing as a browser with a GPU does it (SwiftShader doing the GPU's work here);
    // software compositing with WebGL from SwiftShader, as only a headless browser without a GPU
    // still offers it; and software compositing without WebGL, as a desktop browser without a GPU.
    // VEXOR_BENCH_COMPOSITING=GPU measures only the first.
    const only = process.env.VEXOR_BENCH_COMPOSITING;
    for (const compositing of ['GPU', 'software', 'software, no WebGL'].filter((name) => !only || name === only)) {
      await reportRunning(compositing, url, [['video', video.url], ['frames', frames.url]]);
    }
  } finally {
    await browser.close();
    video?.server.close();
    frames?.server.close();
    server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
