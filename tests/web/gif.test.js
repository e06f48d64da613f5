// vexor-capture --gif decoded by Chromium: WebCodecs' ImageDecoder turns the GIF into whole
// pictures with their times, and the picture shown at a moment must be the snap of that moment,
// pixel for pixel. The moments are multiples of 0.1 s, where a refresh and a GIF frame fall
// together, so the snap is the refresh the frame shows.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { captureProgram, openScratchPage, openShow } = require('./support');

const moments = ['0.5', '1.5', '3', '5.2', '7.9'];

let scratch;
let folder;

before(async () => {
  scratch = await openScratchPage('gif');
  ({ folder } = scratch);
});

after(async () => {
  await scratch?.close();
});

test('Chromium decodes the GIF to the snaps of its moments', { timeout: 120000 }, async () => {
  const snaps = moments.flatMap((moment) => ['--snap', `time:${moment}:${path.join(folder, `snap-${moment}.png`)}`]);
  execFileSync(captureProgram, ['--quiet', '--clock', '36000', '--until', 'time:8', '--gif', path.join(folder, 'show.gif'),
                         ...snaps, '--snap', `end:${path.join(folder, 'snap-end.png')}`], { stdio: 'inherit' });
  const { page, problems } = await openShow(scratch.context, scratch.url);
  const result = await page.evaluate(async (moments) => {
    const pixelsOf = (image, width, height) => {
      const canvas = new OffscreenCanvas(width, height);
      const context = canvas.getContext('2d', { willReadFrequently: true });
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, width, height).data;
    };
    const decoder = new ImageDecoder({ data: await (await fetch('show.gif')).arrayBuffer(), type: 'image/gif' });
    await decoder.tracks.ready;
    await decoder.completed;
    const frameCount = decoder.tracks.selectedTrack.frameCount;
    const frames = [];
    for (let index = 0; index < frameCount; ++index) {
      const { image } = await decoder.decode({ frameIndex: index });
      frames.push({ start: image.timestamp, width: image.displayWidth, height: image.displayHeight,
                    pixels: pixelsOf(image, image.displayWidth, image.displayHeight) });
      image.close();
    }
    const differing = async (frame, snapName) => {
      const snap = await createImageBitmap(await (await fetch(snapName)).blob());
      if (snap.width !== frame.width || snap.height !== frame.height) return -1;
      const expected = pixelsOf(snap, snap.width, snap.height);
      let count = 0;
      for (let i = 0; i < expected.length; i += 4) {
        if (expected[i] !== frame.pixels[i] || expected[i + 1] !== frame.pixels[i + 1] ||
            expected[i + 2] !== frame.pixels[i + 2]) ++count;
      }
      return count;
    };
    const found = {};
    for (const moment of moments) {
      // The frame shown at the moment: the last that starts at or before it (times in microseconds).
      const at = Math.round(Number(moment) * 100) * 10000;
      const shown = frames.filter((frame) => frame.start <= at).pop();
      found[moment] = await differing(shown, `snap-${moment}.png`);
    }
    found.end = await differing(frames[frames.length - 1], 'snap-end.png');
    return { frameCount, found };
  }, moments);
  assert.ok(result.frameCount > 100, `${result.frameCount} frames`);
  for (const [moment, count] of Object.entries(result.found)) {
    assert.equal(count, 0, `the frame shown at ${moment} differs from its snap in ${count} pixels (-1: in size)`);
  }
  assert.deepEqual(problems, []);
});
