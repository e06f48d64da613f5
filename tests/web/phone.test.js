// The page on a phone (390 x 844 with touch) and embedded in another page: a tap ends the show,
// Play again starts a new one without a reload, the screen is kept awake while the show runs, the
// page plays offline once it has been loaded, and it fits a frame of any size.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { launchBrowser, openScratchPage, openShow, startServer, waitFor } = require('./support');

const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const showStartMs = 30000;

let phoneBrowser;

before(async () => {
  phoneBrowser = await launchBrowser([], { contextOptions: phone });
});

after(async () => {
  await phoneBrowser?.close();
});

// Records every screen wake lock the page asks for, and whether it has been let go.
function watchWakeLocks() {
  window.__wakeLocks = [];
  if (!navigator.wakeLock) return;
  const request = navigator.wakeLock.request.bind(navigator.wakeLock);
  navigator.wakeLock.request = (type) => {
    const record = { type, granted: false, released: false };
    window.__wakeLocks.push(record);
    return request(type).then((lock) => {
      record.granted = true;
      lock.addEventListener('release', () => {
        record.released = true;
      });
      return lock;
    });
  };
}

// What the page shows now: the size of the screen's picture and a digest of the canvas's pixels.
function pictureNow() {
  const canvas = document.getElementById('screen');
  const copy = document.createElement('canvas');
  copy.width = 64;
  copy.height = 40;
  const reader = copy.getContext('2d', { willReadFrequently: true });
  reader.drawImage(canvas, 0, 0, copy.width, copy.height);
  const data = reader.getImageData(0, 0, copy.width, copy.height).data;
  let digest = 0;
  let lit = 0;
  for (let i = 0; i < data.length; i += 4) {
    digest = (digest * 31 + data[i] * 7 + data[i + 1] * 3 + data[i + 2]) >>> 0;
    if (data[i] + data[i + 1] + data[i + 2] > 0) lit += 1;
  }
  return { width: Number(canvas.dataset.sourceWidth || 0), digest, lit };
}

// Waits until the show is running on the graphics screen: its picture lit and moving.
async function waitForRunningShow(page) {
  const first = await waitFor('the show on the graphics screen', async () => {
    const now = await page.evaluate(pictureNow);
    return now.width === 320 && now.lit > 100 ? now : null;
  }, showStartMs);
  await waitFor('the picture to move', async () =>
    (await page.evaluate(pictureNow)).digest !== first.digest, showStartMs);
}

async function tapStage(page) {
  const box = await page.locator('#stage').boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

async function waitForEnd(page) {
  await waitFor('the end of the show', async () =>
    (await page.textContent('#status')) === 'The show has ended.', 20000);
}

test('on a phone a tap ends the show, Play again starts a new one, and the screen stays awake meanwhile', async () => {
  const { server, url } = await startServer();
  const { page, problems } = await openShow(phoneBrowser.context, url, { initScript: watchWakeLocks });
  try {
    assert.match(await page.textContent('#soundNote'), /Tap to end the show\./);
    assert.doesNotMatch(await page.textContent('#soundNote'), /Esc/);
    await waitForRunningShow(page);
    assert.equal(await page.isVisible('#playAgain'), false, 'no Play again while the show runs');
    const locks = await page.evaluate(() => window.__wakeLocks);
    assert.deepEqual(locks.map((lock) => lock.type), ['screen'], 'a screen wake lock while the show runs');

    for (const round of ['first', 'second']) {
      await tapStage(page);
      await waitForEnd(page);
      // The tap is a plain Esc: the screen fades to red and the closing listing stays on it.
      await waitFor(`the listing after the ${round} show`, async () =>
        (await page.evaluate(pictureNow)).width === 640, 10000);
      assert.equal(await page.isVisible('#playAgain'), true, `Play again after the ${round} show`);
      const released = await page.evaluate(() => window.__wakeLocks.every((lock) => !lock.granted || lock.released));
      assert.ok(released, `the wake lock is let go after the ${round} show`);
      if (round === 'second') break;

      const loads = await page.evaluate(() => performance.getEntriesByType('navigation').length);
      await page.tap('#playAgain');
      await waitFor('the status cleared', async () => (await page.textContent('#status')) === '', 5000);
      assert.equal(await page.isVisible('#playAgain'), false);
      await waitForRunningShow(page);
      assert.equal(await page.evaluate(() => performance.getEntriesByType('navigation').length), loads, 'no reload');
      assert.equal(await page.evaluate(() => window.__wakeLocks.length), 2, 'the new show keeps the screen awake');
    }
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    server.close();
  }
});

test('once loaded, the page plays offline: a reload with its server gone starts the show', async () => {
  const { server, url } = await startServer();
  const browser = await launchBrowser([], { contextOptions: phone });
  try {
    const { page, problems } = await openShow(browser.context, url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitFor('the service worker in control', () => page.evaluate(() => !!navigator.serviceWorker.controller), 10000);
    await waitForRunningShow(page);
    await new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    });
    await page.reload();
    await waitForRunningShow(page);
    assert.equal(await page.textContent('#status'), '');
    assert.deepEqual(problems, []);
    await page.close();
  } finally {
    await browser.close();
  }
});

// An embedding page with frames of odd sizes: in each the picture is as large as fits at 4:3,
// centred, and whole.
const frameSizes = [[1000, 300], [300, 600], [240, 150], [800, 600]];

test('the page fits a frame of any size', async () => {
  const scratch = await openScratchPage('embedding');
  const { server, url } = await startServer();
  try {
    const frames = frameSizes.map(([width, height]) =>
      `<iframe src="${url}" width="${width}" height="${height}" allow="fullscreen; autoplay; screen-wake-lock"></iframe>`);
    fs.writeFileSync(path.join(scratch.folder, 'index.html'),
                     `<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,"><title>embedding</title>
<style>body { margin: 0; } iframe { display: block; border: 0; margin: 4px; }</style>${frames.join('\n')}\n`);
    const { page, problems } = await openShow(scratch.context, scratch.url);
    await page.setViewportSize({ width: 1300, height: 1800 });
    const shows = page.frames().filter((frame) => frame !== page.mainFrame());
    assert.equal(shows.length, frameSizes.length);
    for (const frame of shows) {
      const [width, height] = frameSizes[shows.indexOf(frame)];
      const at = `in a frame of ${width} x ${height}`;
      const box = await waitFor(`the picture ${at}`, async () => {
        const now = await frame.evaluate(() => {
          const canvas = document.getElementById('screen').getBoundingClientRect();
          const stage = document.getElementById('stage').getBoundingClientRect();
          return { left: canvas.left, top: canvas.top, right: canvas.right, bottom: canvas.bottom,
                   width: canvas.width, height: canvas.height, stage: { width: stage.width, height: stage.height },
                   sourceWidth: document.getElementById('screen').dataset.sourceWidth };
        });
        return now.sourceWidth ? now : null;
      }, showStartMs);
      assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height, `whole ${at}`);
      assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.02, `4:3 ${at}: ${box.width} x ${box.height}`);
      assert.ok(Math.abs(box.width - box.stage.width) < 1 || Math.abs(box.height - box.stage.height) < 1,
                `as large as fits ${at}`);
      assert.ok(box.stage.height >= height / 2, `the picture has the most of the frame ${at}`);
    }
    assert.deepEqual(problems, []);
  } finally {
    await scratch.close();
    server.close();
  }
});
