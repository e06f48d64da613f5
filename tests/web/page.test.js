// The show in headless Chromium, served from 127.0.0.1: the picture on the page, the keys, the
// speaker and full screen, each on a fresh page.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const fs = require('node:fs');
const { decodePng, launchBrowser, launchWithoutWebGl, openShow, readCanvas, saveOutput, startServer, waitFor } =
  require('./support');

// A 6-bit palette component as the canvas shows it.
const to8Bit = (component) => Math.floor((component * 255 + 31) / 63);
const grey = (level) => [to8Bit(level), to8Bit(level), to8Bit(level)];
const black = [0, 0, 0];
// Attribute 40 of the default palette, the frames of the playfield.
const frameRed = [255, 0, 0];
// Attribute 255 once the playfield has set it to red 40, the ring between the frames.
const ringRed = [to8Bit(40), 0, 0];
// Rows 176-179 under the playfield hold bars 25, 24, 23 and 22: the grey ramp's levels 32-20.
const barRows = [
  { y: 176, colour: grey(32) },
  { y: 177, colour: grey(28) },
  { y: 178, colour: grey(24) },
  { y: 179, colour: grey(20) },
];
// The text screen's white and dark grey, the two colours of the closing listing.
const white = grey(63);
const darkGrey = grey(21);

const showStartMs = 30000;

let server;
let url;
let browser;

before(async () => {
  ({ server, url } = await startServer());
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
});

const sameColour = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

// Whether the canvas shows the framed playfield: both frames, the ring between them, and the
// bars under it.
function showsPlayfield(canvas) {
  if (canvas.width !== 320 || canvas.height !== 200) return false;
  for (let i = 0; i <= 270; i += 10) {
    for (const [x, y] of [[25 + i, 25], [25 + i, 175], [25, 25 + Math.min(i, 150)], [295, 25 + Math.min(i, 150)]]) {
      if (!sameColour(canvas.at(x, y), frameRed)) return false;
    }
  }
  for (const [x, y] of [[30, 100], [290, 100], [160, 30], [160, 170]]) {
    if (!sameColour(canvas.at(x, y), frameRed)) return false;
  }
  for (const [x, y] of [[27, 100], [293, 100], [160, 27], [160, 173], [28, 28]]) {
    if (!sameColour(canvas.at(x, y), ringRed)) return false;
  }
  return true;
}

async function waitForPlayfield(page) {
  return waitFor('the playfield', async () => {
    const canvas = await readCanvas(page);
    return showsPlayfield(canvas) ? canvas : null;
  }, showStartMs);
}

test('the page shows the show at 4:3, crisp and letterboxed on black, without console errors', async () => {
  const { page, problems } = await openShow(browser.context, url);
  try {
    const canvas = await waitForPlayfield(page);
    // Let the ball, the logo and the ramps move for a while.
    await page.waitForTimeout(2000);

    for (const { y, colour } of barRows) {
      for (let x = 1; x < 320; x += 6) assert.deepEqual(canvas.at(x, y), colour, `bar row ${y} at x ${x}`);
    }
    // Row 0 and, below the swinging logo, column 0 are never drawn.
    for (let x = 0; x < 320; x += 7) assert.deepEqual(canvas.at(x, 0), black, `row 0 at x ${x}`);
    for (let y = 21; y < 200; y += 7) assert.deepEqual(canvas.at(0, y), black, `column 0 at y ${y}`);

    const png = await page.screenshot();
    saveOutput('page.png', png);
    const shot = await decodePng(browser.context, png);
    const rect = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      const stage = document.getElementById('stage').getBoundingClientRect();
      return { left: box.left, top: box.top, width: box.width, height: box.height,
               stageTop: stage.top, stageHeight: stage.height, pageWidth: window.innerWidth };
    });
    assert.ok(Math.abs(rect.width / rect.height - 4 / 3) < 0.01, `the screen is ${rect.width} x ${rect.height}`);
    assert.ok(Math.abs(rect.height - rect.stageHeight) < 1, 'the screen fills the stage\'s height');
    // Centred as the core centres, to the whole pixel.
    assert.ok(Math.abs(rect.left - (rect.pageWidth - rect.left - rect.width)) <= 1, 'the screen is centred');

    // Black bars at both sides, over the stage's whole height.
    const margins = [Math.floor(rect.left / 2), Math.floor((rect.pageWidth + rect.left + rect.width) / 2)];
    for (let y = Math.ceil(rect.stageTop); y < rect.stageTop + rect.stageHeight; y += 5) {
      for (const x of margins) assert.deepEqual(shot.at(x, y), black, `letterbox at (${x}, ${y})`);
    }
    // Screen pixels seen in their middle: the sharp mode shows their own colour there (only the
    // page pixel at an edge is blended), a plainly smoothed picture a blend with the neighbours.
    const onPage = (x, y) => shot.at(Math.floor(rect.left + (x + 0.5) * rect.width / 320),
                                     Math.floor(rect.top + (y + 0.5) * rect.height / 200));
    for (let x = 25; x <= 295; x += 9) {
      assert.deepEqual(onPage(x, 25), frameRed, `outer frame at x ${x}`);
      for (const { y, colour } of barRows) assert.deepEqual(onPage(x, y), colour, `bar row ${y} at x ${x}`);
    }
    for (let x = 26; x <= 294; x += 8) assert.deepEqual(onPage(x, 27), ringRed, `ring at x ${x}`);
    for (let x = 30; x <= 290; x += 10) assert.deepEqual(onPage(x, 30), frameRed, `inner frame at x ${x}`);

    // A tall window: the screen fits its width, with black above and below.
    await page.setViewportSize({ width: 600, height: 900 });
    const tall = await waitFor('the screen laid out for a tall window', async () => {
      const now = await page.evaluate(() => {
        const box = document.getElementById('screen').getBoundingClientRect();
        const stage = document.getElementById('stage').getBoundingClientRect();
        return { width: box.width, height: box.height, above: box.top - stage.top, below: stage.bottom - box.bottom };
      });
      return now.width === 600 ? now : null;
    }, 10000);
    assert.ok(Math.abs(tall.height - 450) < 1, `${tall.width} x ${tall.height}`);
    // The core centres to the whole pixel in the stage's whole pixels; the bar under it may leave
    // the stage a fraction of a pixel more.
    assert.ok(tall.above > 100 && Math.abs(tall.above - tall.below) < 2, `centred between black above and below: ${JSON.stringify(tall)}`);

    assert.equal(await page.textContent('#status'), '', 'the show is still running');
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
  }
});

// Records, at every animation frame, the canvas's width, whether it is one colour all over, and
// the colour at its centre.
function recordFrames() {
  window.__frames = [];
  const canvas = document.getElementById('screen');
  const copy = document.createElement('canvas');
  const reader = copy.getContext('2d', { willReadFrequently: true });
  const record = () => {
    // At the screen's own size, which the canvas holds scaled.
    const width = Number(canvas.dataset.sourceWidth || canvas.width);
    copy.width = width;
    copy.height = Number(canvas.dataset.sourceHeight || canvas.height);
    reader.imageSmoothingEnabled = false;
    reader.drawImage(canvas, 0, 0, copy.width, copy.height);
    const data = reader.getImageData(0, 0, copy.width, copy.height).data;
    let uniform = true;
    for (let i = 4; i < data.length && uniform; i += 4) {
      uniform = data[i] === data[0] && data[i + 1] === data[1] && data[i + 2] === data[2];
    }
    window.__frames.push({ width, uniform, colour: [data[0], data[1], data[2]] });
    if (window.__frames.length < 2000) requestAnimationFrame(record);
  };
  requestAnimationFrame(record);
}

test('Esc with Num Lock on or with Shift held, or a made-up key of any length, leaves the show running; a plain Esc fades to red and lists', async () => {
  const { page, problems } = await openShow(browser.context, url);
  try {
    await waitForPlayfield(page);
    await page.evaluate(() => {
      window.__escapes = [];
      window.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') window.__escapes.push(event.defaultPrevented);
      });
    });

    // A page's script may make up key codes no keyboard sends, as long as it likes.
    const madeUp = await page.evaluate(() => ['x'.repeat(8000000), 'Key'.repeat(1000), 'NumpadMemorySubtract'].map(
      (code) => window.dispatchEvent(new KeyboardEvent('keydown', { code, bubbles: true, cancelable: true }))));
    assert.deepEqual(madeUp, [true, true, true], 'made-up keys are not consumed');

    // Num Lock's state comes from getModifierState, which a made-up event can set.
    const passedOn = await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', {
      key: 'Escape', code: 'Escape', modifierNumLock: true, bubbles: true, cancelable: true })));
    assert.equal(passedOn, true, 'Esc with Num Lock on is not consumed');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Escape');
    await page.keyboard.up('Shift');

    const before = await readCanvas(page);
    await page.waitForTimeout(1000);
    const later = await readCanvas(page);
    assert.ok(showsPlayfield(later), 'the playfield is still there');
    assert.notDeepEqual(later.rgba, before.rgba, 'the show goes on moving');
    assert.equal(await page.textContent('#status'), '');

    await page.evaluate(recordFrames);
    await page.keyboard.press('Escape');
    await waitFor('the end of the show', async () =>
      (await page.textContent('#status')) === 'The show has ended.', 10000);
    assert.deepEqual(await page.evaluate(() => window.__escapes), [false, false, true],
                     'only the plain Esc is consumed');

    // The whole screen turns full red and fades, one step a refresh, down to a dark red.
    const frames = await page.evaluate(() => window.__frames);
    const reds = frames.filter((frame) => frame.width === 320 && frame.uniform &&
                                          frame.colour[0] > 0 && frame.colour[1] === 0 && frame.colour[2] === 0)
                       .map((frame) => frame.colour[0]);
    // A slow machine's frames see fewer of the 54 levels, but always a good many of them.
    assert.ok(new Set(reds).size >= 10, `the fade was seen at the levels ${reds}`);
    assert.ok(reds[0] >= to8Bit(56), `the fade starts at red ${reds[0]}`);
    assert.ok(reds.at(-1) <= to8Bit(17), `the fade ends at red ${reds.at(-1)}`);
    for (let i = 1; i < reds.length; ++i) assert.ok(reds[i] <= reds[i - 1], 'the red only darkens');

    // Then the 80 x 25 text screen with the closing lines, which stays on the canvas; read in a
    // window wide enough for the canvas to show each of its 640 columns unblended in its middle.
    await page.setViewportSize({ width: 1400, height: 1100 });
    await waitFor('the listing laid out anew', () => page.evaluate(() =>
      document.getElementById('screen').width === 1400), 10000);
    const listing = await readCanvas(page);
    assert.equal(listing.width, 640);
    assert.equal(listing.height, 200);
    const rowColours = [];
    for (let row = 0; row < 25; ++row) {
      const colours = new Set();
      let lastLitColumn = -1;
      for (let y = row * 8; y < row * 8 + 8; ++y) {
        for (let x = 0; x < 640; ++x) {
          const colour = listing.at(x, y);
          if (sameColour(colour, black)) continue;
          assert.ok(sameColour(colour, white) || sameColour(colour, darkGrey), `colour ${colour} at (${x}, ${y})`);
          colours.add(sameColour(colour, white) ? 'white' : 'dark grey');
          lastLitColumn = Math.max(lastLitColumn, Math.floor(x / 8));
        }
      }
      rowColours.push({ colours: [...colours].sort().join(' and '), columns: lastLitColumn + 1 });
    }
    const lit = rowColours.map((row, i) => (row.columns > 0 ? i + 1 : 0)).filter(Boolean);
    assert.deepEqual(lit, [1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13], 'the rows of the listing');
    assert.equal(rowColours[0].colours, 'dark grey and white', 'the credit line with the handle');
    assert.ok(rowColours[0].columns <= 30);
    assert.equal(rowColours[2].colours, 'white', 'the heading');
    assert.ok(rowColours[2].columns <= 27);
    for (let row = 5; row <= 13; ++row) assert.ok(rowColours[row - 1].columns <= 35, `box row ${row}`);
    assert.equal(rowColours[5].colours, 'dark grey and white', 'the telephone number');
    assert.equal(rowColours[12].colours, 'dark grey and white', 'the board\'s name');

    await page.waitForTimeout(500);
    assert.deepEqual((await readCanvas(page)).rgba, listing.rgba, 'the listing stays');
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
  }
});

// Where the browser can hand a canvas over to a worker, the show runs there: the page's canvas
// has been handed over (it refuses the page a context of its own), the worker's script was
// loaded, and the show's code is not on the page. Without OffscreenCanvas the show runs on the
// page itself, as it did before workers could draw. Both ways the show says why a held Esc is
// refused and ends at a plain one.
const threads = [
  { thread: 'worker', how: 'in a worker where the browser can hand the canvas over', initScript: undefined },
  { thread: 'page', how: 'on the page where the browser has no OffscreenCanvas',
    initScript: () => { delete window.OffscreenCanvas; } },
];
for (const { thread, how, initScript } of threads) {
  test(`the show runs ${how}`, async () => {
    const { page, problems } = await openShow(browser.context, url, { initScript });
    try {
      await waitForPlayfield(page);
      const where = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        let ownContext;
        try {
          ownContext = canvas.getContext('2d') === null ? 'refused' : 'given';
        } catch (error) {
          ownContext = error.name;
        }
        return { thread: canvas.dataset.thread, ownContext, showCodeOnPage: typeof Module._main === 'function',
                 workerLoaded: performance.getEntriesByType('resource').some((entry) =>
                   new URL(entry.name).pathname === '/show-worker.js') };
      });
      assert.deepEqual(where, thread === 'worker'
        ? { thread, ownContext: 'InvalidStateError', showCodeOnPage: false, workerLoaded: true }
        : { thread, ownContext: 'refused', showCodeOnPage: true, workerLoaded: false });

      await page.keyboard.down('Shift');
      await page.keyboard.press('Escape');
      await page.keyboard.up('Shift');
      await waitFor('the hint', () => page.evaluate(() => document.getElementById('hint').textContent ===
                                                          'Esc needs Shift released'), 5000);
      assert.equal(await page.textContent('#status'), '');
      await page.keyboard.press('Escape');
      await waitFor('the end of the show', async () =>
        (await page.textContent('#status')) === 'The show has ended.', 15000);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
}

// Records every AudioContext made and every sound started, with its samples and times.
function watchSound() {
  window.__sound = { contexts: 0, tones: [] };
  const Base = window.AudioContext;
  window.AudioContext = class extends Base {
    constructor(options) {
      super(options);
      window.__sound.contexts += 1;
    }
  };
  const { start } = AudioBufferSourceNode.prototype;
  AudioBufferSourceNode.prototype.start = function (when) {
    window.__sound.tones.push({ start: when, now: this.context.currentTime, running: this.context.state === 'running',
                                contextRate: this.context.sampleRate, rate: this.buffer.sampleRate,
                                samples: Array.from(this.buffer.getChannelData(0)) });
    return start.call(this, when);
  };
}

// What a tone's samples hold: its frequency from the changes of sign, its peak and its ends.
function shapeOf(tone) {
  const { samples, rate } = tone;
  const changes = [];
  for (let i = 1; i < samples.length; ++i) {
    if ((samples[i] > 0) !== (samples[i - 1] > 0)) changes.push(i);
  }
  const halfCycles = changes.length - 1;
  const hertz = halfCycles / 2 * rate / (changes[changes.length - 1] - changes[0]);
  const peak = Math.max(...samples.map(Math.abs));
  return { hertz, peak, first: Math.abs(samples[0]), last: Math.abs(samples[samples.length - 1]) };
}

const gestures = [
  ['a click on the screen', async (page) => {
    const box = await page.locator('#screen').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }],
  ['a key press', (page) => page.keyboard.press('KeyA')],
];

for (const [gesture, makeGesture] of gestures) {
  test(`the show starts silent and sounds its 800 Hz clicks after ${gesture}`, async () => {
    const { page, problems } = await openShow(browser.context, url, { initScript: watchSound });
    try {
      await waitForPlayfield(page);
      // Long enough for the ball to rebound a few times.
      await page.waitForTimeout(2500);
      assert.deepEqual(await page.evaluate(() => window.__sound), { contexts: 0, tones: [] }, 'silent');

      await makeGesture(page);
      const tones = await waitFor('two tones', async () => {
        const sound = await page.evaluate(() => window.__sound);
        return sound.tones.length >= 2 ? sound.tones : null;
      }, 15000);
      const clickSeconds = Math.ceil(0.1 / 18.2 * 35000) / 35000;
      for (const tone of tones) {
        assert.equal(tone.running, true);
        assert.equal(tone.rate, tone.contextRate, "at the page's own rate");
        assert.ok(tone.start >= tone.now, 'not in the past');
        const seconds = tone.samples.length / tone.rate;
        assert.ok(Math.abs(seconds - clickSeconds) <= 1 / tone.rate, `lasts ${seconds} s`);
        // The core's square wave: 800 Hz at a quarter of full scale, faded in and out.
        const shape = shapeOf(tone);
        assert.ok(Math.abs(shape.hertz - 800) < 800 * 0.015, `sounds at ${shape.hertz} Hz`);
        assert.ok(Math.abs(shape.peak - 8000 / 32768) < 1e-6, `peaks at ${shape.peak}`);
        assert.ok(shape.first < shape.peak / 16 && shape.last < shape.peak / 16, 'no click at its ends');
      }
      assert.equal(await page.textContent('#status'), '', 'the show goes on');
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
}

// Stops the show where it is, as a pause does, wherever it runs: the page still lays out and
// draws the picture it has when the window changes.
function freezeShow() {
  Module.setPaused(true);
}

// What the page shows in its stage (a screenshot, `png`) against what the core's Scaler draws of
// the same picture in a window of the stage's size in `mode`: the largest difference of a
// channel, how many pixels differ at all, and the first of them.
function compareWithCore({ png, mode }) {
  return (async () => {
    const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))],
                                                    { type: 'image/png' }));
    const reader = Object.assign(document.createElement('canvas'), { width: bitmap.width, height: bitmap.height })
      .getContext('2d');
    reader.drawImage(bitmap, 0, 0);
    const shown = reader.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const core = await Module.scaledByCore(mode, bitmap.width, bitmap.height);
    let worst = 0;
    let differing = 0;
    let first = null;
    for (let i = 0; i < shown.length; i += 4) {
      const difference = Math.max(Math.abs(shown[i] - core[i]), Math.abs(shown[i + 1] - core[i + 1]),
                                  Math.abs(shown[i + 2] - core[i + 2]));
      if (difference === 0) continue;
      differing += 1;
      worst = Math.max(worst, difference);
      if (!first) {
        const pixel = i / 4;
        first = { x: pixel % bitmap.width, y: Math.floor(pixel / bitmap.width),
                  shown: [...shown.slice(i, i + 3)], core: [...core.slice(i, i + 3)] };
      }
    }
    return { width: bitmap.width, height: bitmap.height, worst, differing, first };
  })();
}

// The stage as the page shows it, compared with the core's picture in a window of its size.
async function stageAgainstCore(page, mode) {
  const stage = await page.evaluate(() => {
    const box = document.getElementById('stage');
    return { width: box.clientWidth, height: box.clientHeight };
  });
  const png = await page.screenshot({ clip: { x: 0, y: 0, ...stage } });
  return page.evaluate(compareWithCore, { png: png.toString('base64'), mode });
}

// Where the canvas is in the stage and how many pixels it holds, in device pixels.
function canvasLayout() {
  const canvas = document.getElementById('screen');
  const box = canvas.getBoundingClientRect();
  const stage = document.getElementById('stage').getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  return { x: Math.round((box.left - stage.left) * ratio), y: Math.round((box.top - stage.top) * ratio),
           width: Math.round(box.width * ratio), height: Math.round(box.height * ratio),
           stageWidth: Math.round(stage.width * ratio), stageHeight: Math.round(stage.height * ratio),
           canvasWidth: canvas.width, canvasHeight: canvas.height, renderer: canvas.dataset.renderer,
           thread: canvas.dataset.thread };
}

// The page draws each scale mode on the GPU: a canvas of the picture's rectangle to the device
// pixel, where the core puts it, showing the core Scaler's picture to within one level a channel
// (the bars black) at each window size: sharp (the default) even pixels with at most one blended
// at an edge, integer whole-number factors near the screen's pixel shape, nearest the screen's own
// pixels stretched over the 4:3 box. A name that is not a mode, even one that every object has as
// a property, shows sharp with one console line. Without WebGL a 2D canvas, which the browser
// scales, shows the sharp and integer pictures as closely: in the worker, and on the page where
// the browser cannot hand the canvas to a worker.
const windowSizes = [[1400, 900], [1280, 990], [1920, 1110], [390, 844], [1001, 777]];
const notModes = ['bogus', 'constructor', '__proto__', 'toString', 'valueOf'];
const drawings = [
  ...['', 'integer', 'nearest'].map((name) => ({ renderer: 'webgl', name, sizes: windowSizes })),
  ...['sharp', ...notModes].map((name) => ({ renderer: 'webgl', name, sizes: windowSizes.slice(0, 1) })),
  ...['', 'integer'].map((name) => ({ renderer: '2d', name, sizes: [windowSizes[0], windowSizes[3]] })),
  { renderer: '2d', name: '', sizes: [windowSizes[0]], onPage: true },
];

for (const { renderer, name, sizes, onPage } of drawings) {
  const mode = name === '' || notModes.includes(name) ? 'sharp' : name;
  const how = renderer === 'webgl' ? 'on the GPU' : `on a 2D canvas without WebGL${onPage ? ', on the page' : ''}`;
  test(`the page draws the core's picture ${how} ${name ? `with ?scale=${name}` : 'sharp by default'}`, async () => {
    const own = renderer === '2d' ? await launchWithoutWebGl() : null;
    const initScript = onPage ? () => { delete window.OffscreenCanvas; } : undefined;
    const { page, problems } = await openShow((own || browser).context, name ? `${url}?scale=${name}` : url,
                                              { initScript });
    try {
      await waitForPlayfield(page);
      await page.evaluate(freezeShow);
      for (const [width, height] of sizes) {
        await page.setViewportSize({ width, height });
        const at = `at ${width} x ${height}`;
        const layout = await waitFor(`the screen laid out ${at}`, async () => {
          const now = await page.evaluate(canvasLayout);
          const fits = now.width === now.stageWidth || now.height === now.stageHeight || mode === 'integer';
          // A canvas drawn in a worker takes its new size with the worker's next frame.
          const sized = renderer !== 'webgl' || (now.canvasWidth === now.width && now.canvasHeight === now.height);
          return now.stageWidth === width && fits && sized ? now : null;
        }, 10000);
        assert.equal(layout.renderer, renderer);
        assert.equal(layout.thread, onPage ? 'page' : 'worker');
        if (renderer === 'webgl') {
          assert.deepEqual([layout.canvasWidth, layout.canvasHeight], [layout.width, layout.height],
                           `one canvas pixel to a device pixel ${at}`);
        }
        if (mode === 'integer') {
          assert.equal(layout.width % 320, 0, `${layout.width} wide ${at}`);
          assert.equal(layout.height % 200, 0, `${layout.height} tall ${at}`);
        } else {
          assert.ok(Math.abs(layout.width / layout.height - 4 / 3) < 0.01, `${layout.width} x ${layout.height} ${at}`);
        }
        const compared = await waitFor(`the picture drawn ${at}`, async () => {
          const now = await stageAgainstCore(page, mode);
          return now.worst <= 1 ? now : null;
        }, 10000).catch(async () => stageAgainstCore(page, mode));
        assert.ok(compared.worst <= 1, `${compared.differing} pixels differ ${at}, by up to ${compared.worst}, ` +
                                       `first ${JSON.stringify(compared.first)}`);
      }
      // The browser without WebGL keeps the page's service worker out of the way of its route.
      const blocked = 'console warning: Service Worker registration blocked by Playwright';
      assert.deepEqual(problems.filter((problem) => !own || problem !== blocked), notModes.includes(name)
        ? [`console warning: ?scale="${name}" is not a scale mode (sharp, integer or nearest): the page shows sharp.`]
        : []);
    } finally {
      await page.close();
      await own?.close();
    }
  });
}

test('the button and a double click go full screen, where the screen still shows at 4:3', async () => {
  const { page, problems } = await openShow(browser.context, url);
  try {
    const fitsScreen = () => page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      const full = document.fullscreenElement;
      return full && full.id === 'stage' &&
             Math.abs(box.width / box.height - 4 / 3) < 0.01 &&
             (Math.abs(box.width - window.innerWidth) < 1 || Math.abs(box.height - window.innerHeight) < 1);
    });
    await page.click('#fullScreen');
    await waitFor('full screen from the button', fitsScreen, 5000);
    await page.evaluate(() => document.exitFullscreen());
    await waitFor('the window again', () => page.evaluate(() => document.fullscreenElement === null), 5000);
    await page.dblclick('#screen');
    await waitFor('full screen from a double click', fitsScreen, 5000);
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
  }
});

test('a page without a canvas to draw on says so in one line and runs nothing', async () => {
  // A browser of its own, whose service workers leave the page's requests to the test's route.
  const own = await launchBrowser([], { contextOptions: { serviceWorkers: 'block' } });
  const page = await own.context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  try {
    // The page as served, with a plain box where the canvas should be.
    await page.route(url, async (route) => {
      const response = await route.fetch();
      const html = (await response.text()).replace(/<canvas id="screen"[^>]*><\/canvas>/, '<div id="screen"></div>');
      await route.fulfill({ response, body: html });
    });
    await page.goto(url);
    await waitFor('the message', async () => (await page.textContent('#status')) !== '', 10000);
    assert.equal(await page.textContent('#status'),
                 'The show has stopped: The page has no canvas with WebGL or a 2D context to show the screen on.');
    assert.deepEqual(errors, ['The page has no canvas with WebGL or a 2D context to show the screen on.']);
  } finally {
    await page.close();
    await own.close();
  }
});

// A digest of the canvas's pixels, to tell whether the picture moved.
function canvasDigest() {
  const copy = document.createElement('canvas');
  copy.width = 80;
  copy.height = 50;
  const reader = copy.getContext('2d', { willReadFrequently: true });
  reader.drawImage(document.getElementById('screen'), 0, 0, copy.width, copy.height);
  const data = reader.getImageData(0, 0, copy.width, copy.height).data;
  let digest = 0;
  for (let i = 0; i < data.length; i += 4) digest = (digest * 31 + data[i] * 7 + data[i + 1] * 3 + data[i + 2]) >>> 0;
  return digest;
}

test('the player\'s keys: a refused Esc says why for 3 s; F1, Space, M, F12 and F11 do what they say', async () => {
  const { page, problems } = await openShow(browser.context, url, { initScript: watchSound });
  try {
    await waitForPlayfield(page);
    const hintText = () => page.evaluate(() => {
      const hint = document.getElementById('hint');
      return hint.hidden ? '' : hint.textContent;
    });

    // Esc with Shift held: the show goes on, and the page says why, under the picture, for 3 s.
    await page.keyboard.down('Shift');
    await page.keyboard.press('Escape');
    await page.keyboard.up('Shift');
    await waitFor('the hint', async () => (await hintText()) === 'Esc needs Shift released', 5000);
    const placed = await page.evaluate(() => {
      const hint = document.getElementById('hint').getBoundingClientRect();
      const canvas = document.getElementById('screen').getBoundingClientRect();
      return { hintTop: hint.top, hintBottom: hint.bottom, canvasBottom: canvas.bottom };
    });
    assert.ok(placed.hintBottom <= placed.canvasBottom + 1 && placed.hintTop >= placed.canvasBottom - 40,
              `over the picture's bottom edge where no border is under it: ${JSON.stringify(placed)}`);
    const shownAt = Date.now();
    await waitFor('the hint to go', async () => (await hintText()) === '', 15000);
    assert.ok(Date.now() - shownAt >= 2500, 'shown for about 3 s');
    assert.equal(await page.textContent('#status'), '');

    // F1 lists the keys over the picture until any key, which the show does not get.
    await page.keyboard.press('F1');
    assert.equal(await page.isVisible('#keys'), true);
    await page.keyboard.press('KeyQ');
    assert.equal(await page.isVisible('#keys'), false);

    // Space pauses the picture (and the title says so); Space again goes on.
    await page.keyboard.press('KeyA');
    await waitFor('the sound on', () => page.evaluate(() => window.__sound.contexts === 1), 5000);
    await page.keyboard.press('Space');
    assert.equal(await page.title(), 'VEXOR-BBS (paused)');
    await page.waitForTimeout(300);
    const heldDigest = await page.evaluate(canvasDigest);
    const heldTones = await page.evaluate(() => window.__sound.tones.length);
    await page.waitForTimeout(2000);
    assert.equal(await page.evaluate(canvasDigest), heldDigest, 'the picture holds while paused');
    assert.equal(await page.evaluate(() => window.__sound.tones.length), heldTones, 'no tone while paused');
    await page.keyboard.press('Space');
    assert.equal(await page.title(), 'VEXOR-BBS');
    await waitFor('the picture to move again', async () => (await page.evaluate(canvasDigest)) !== heldDigest, 10000);

    // M mutes: no tone is played until M again.
    await page.keyboard.press('KeyM');
    assert.equal(await hintText(), 'Sound off: M turns it on');
    const mutedTones = await page.evaluate(() => window.__sound.tones.length);
    await page.waitForTimeout(3000);
    assert.equal(await page.evaluate(() => window.__sound.tones.length), mutedTones, 'muted');
    await page.keyboard.press('KeyM');
    await waitFor('a tone after M again', () => page.evaluate((count) => window.__sound.tones.length > count, mutedTones),
                  15000);

    // F12 saves the screen's own picture and the picture as shown.
    const downloads = [];
    page.on('download', (download) => downloads.push(download));
    await page.keyboard.press('F12');
    await waitFor('two downloads', () => downloads.length >= 2, 10000);
    const names = downloads.map((download) => download.suggestedFilename()).sort();
    assert.match(names[0], /^vexor-advert-\d{4}-\d\d-\d\d-\d{6}-shown\.png$/);
    assert.equal(names[1], names[0].replace('-shown', ''));
    const own = await decodePng(browser.context, fs.readFileSync(await downloads.find(
      (download) => !download.suggestedFilename().includes('shown')).path()));
    assert.deepEqual([own.width, own.height], [320, 200]);

    // F11 goes full screen and back.
    await page.keyboard.press('F11');
    await waitFor('full screen from F11', () => page.evaluate(() => document.fullscreenElement !== null), 5000);
    await page.keyboard.press('F11');
    await waitFor('the window from F11', () => page.evaluate(() => document.fullscreenElement === null), 5000);
    assert.equal(await page.textContent('#status'), '', 'none of the keys reached the show as an end');
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
  }
});
