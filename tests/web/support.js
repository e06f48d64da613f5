// What the page's tests share: a static server on 127.0.0.1 for the built site, headless
// Chromium from PATH, and readers of the canvas and of screenshots.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const repository = path.resolve(__dirname, '..', '..');
const siteFolder = path.resolve(process.env.VEXOR_WEB_SITE || path.join(repository, 'build', 'web', 'site'));
const outputFolder = path.resolve(process.env.VEXOR_WEB_OUTPUT || path.join(siteFolder, '..', 'test-output'));
// vexor-capture of the default build, for the tests of what it writes.
const captureProgram = process.env.VEXOR_CAPTURE || path.join(repository, 'build', 'default', 'vexor-capture');

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.mp4': 'video/mp4',
  '.webm': 'video/webm',
  '.mkv': 'video/x-matroska',
  '.gif': 'image/gif',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves a folder (the built site unless told), and nothing outside it, on an ephemeral port of
// 127.0.0.1; the files it must hold are checked first.
async function startServer({ folder = siteFolder, required = ['index.html', 'vexor-advert.js', 'vexor-advert.wasm'] } = {}) {
  for (const file of required) {
    if (!fs.existsSync(path.join(folder, file))) {
      throw new Error(`${path.join(folder, file)} is missing: build the page with the web preset first`);
    }
  }
  const server = http.createServer((request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(folder, urlPath === '/' ? 'index.html' : urlPath);
    const type = contentTypes[path.extname(file)];
    if (!file.startsWith(folder + path.sep) || !type || !fs.existsSync(file)) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not in this folder
      }
    }
  }
  throw new Error('chromium is not on PATH (or set CHROMIUM to its path)');
}

// Headless Chromium with a new, empty profile and none of its background connections; `extraArgs`
// are further command-line switches. It composites the page in software (--disable-gpu, WebGL
// still drawn by SwiftShader) unless `gpuCompositing` asks for the compositing of a machine with
// a GPU, done by SwiftShader as well; `contextOptions` are Playwright's (a phone's screen and touch).
async function launchBrowser(extraArgs = [], { gpuCompositing = false, contextOptions = {} } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vexor-web-'));
  const args = [gpuCompositing ? '--use-angle=swiftshader' : '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync', ...extraArgs];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args,
    viewport: { width: 1280, height: 800 },
    ...contextOptions,
  });
  return {
    context,
    profile,
    close: async () => {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A browser without WebGL: --disable-3d-apis takes it from the page's canvas, and the worker's
// script, as served to this browser, takes it from the worker's OffscreenCanvas, which that
// switch leaves it on. The page's service worker is blocked, so that the route sees the request.
async function launchWithoutWebGl() {
  const own = await launchBrowser(['--disable-3d-apis'], { contextOptions: { serviceWorkers: 'block' } });
  await own.context.route('**/show-worker.js', async (route) => {
    const response = await route.fetch();
    const hide = `
const ownGetContext = OffscreenCanvas.prototype.getContext;
OffscreenCanvas.prototype.getContext = function (kind, ...rest) {
  return /webgl/.test(kind) ? null : ownGetContext.call(this, kind, ...rest);
};\n`;
    await route.fulfill({ response, body: (await response.text()) + hide });
  });
  return own;
}

// Opens the page and collects what it reports as going wrong.
async function openShow(context, url, options = {}) {
  const page = await context.newPage();
  const problems = [];
  page.on('console', (message) => {
    // Chromium's note that reading a WebGL canvas back waits for the GPU comes from the tests'
    // own reads of the canvas.
    if (/GL Driver Message .*GPU stall due to ReadPixels/.test(message.text())) return;
    if (message.type() === 'error' || message.type() === 'warning') {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  if (options.initScript) await page.addInitScript(options.initScript);
  await page.goto(url);
  return { page, problems };
}

// The screen's picture as the canvas holds it: width, height and RGBA bytes. Exact where each
// screen pixel is shown well over twice as wide and tall as a device pixel (the sharp mode blends
// the device pixel at each edge, and a smaller one may have no other).
async function readCanvas(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    // A copy of our own for reading, so that the page's canvas stays as the page made it. The
    // canvas holds the picture scaled: the copy takes it back to the picture's own size, reading
    // the middle of each of its pixels, which no mode blends.
    const canvas = document.getElementById('screen');
    const copy = document.createElement('canvas');
    copy.width = Number(canvas.dataset.sourceWidth || canvas.width);
    copy.height = Number(canvas.dataset.sourceHeight || canvas.height);
    const reader = copy.getContext('2d', { willReadFrequently: true });
    reader.imageSmoothingEnabled = false;
    reader.drawImage(canvas, 0, 0, copy.width, copy.height);
    const data = reader.getImageData(0, 0, copy.width, copy.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return { width: copy.width, height: copy.height, base64: btoa(text) };
  });
  return picture(width, height, Buffer.from(base64, 'base64'));
}

// A PNG decoded by the browser itself, as width, height and RGBA bytes.
async function decodePng(context, png) {
  const page = await context.newPage();
  try {
    const { width, height, base64 } = await page.evaluate(async (encoded) => {
      const bytes = Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context2d = canvas.getContext('2d');
      context2d.drawImage(bitmap, 0, 0);
      const data = context2d.getImageData(0, 0, bitmap.width, bitmap.height).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      }
      return { width: bitmap.width, height: bitmap.height, base64: btoa(text) };
    }, png.toString('base64'));
    return picture(width, height, Buffer.from(base64, 'base64'));
  } finally {
    await page.close();
  }
}

function picture(width, height, rgba) {
  return {
    width,
    height,
    rgba,
    // The colour at (x, y) as [red, green, blue].
    at(x, y) {
      const i = (y * width + x) * 4;
      return [rgba[i], rgba[i + 1], rgba[i + 2]];
    },
  };
}

// Waits until `condition` holds for a fresh reading, or fails after `timeoutMs` with `what`.
async function waitFor(what, condition, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const result = await condition();
    if (result) return result;
    if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// A fresh folder `name` under the test output holding an empty page, served on 127.0.0.1, and a
// browser opened with `browserArgs`: for the tests that make their own files for the page to load.
async function openScratchPage(name, browserArgs = []) {
  const folder = path.join(outputFolder, name);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'index.html'),
                   `<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,"><title>${name}</title><body></body>\n`);
  const { server, url } = await startServer({ folder, required: ['index.html'] });
  const browser = await launchBrowser(browserArgs);
  return {
    folder,
    url,
    context: browser.context,
    close: async () => {
      await browser.close();
      server.close();
    },
  };
}

function saveOutput(name, bytes) {
  fs.mkdirSync(outputFolder, { recursive: true });
  const file = path.join(outputFolder, name);
  fs.writeFileSync(file, bytes);
  return file;
}

module.exports = {
  startServer, launchBrowser, launchWithoutWebGl, openShow, openScratchPage, readCanvas, decodePng, waitFor, saveOutput, captureProgram,
  outputFolder,
};
