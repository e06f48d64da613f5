// docs/web.png is what its README command makes now (scripts/screenshot.sh web, at a fixed show
// time on Playwright's virtual clock), compared on decoded pixels with a small tolerance rather
// than byte for byte: Chromium draws the line of text under the screen with the machine's fonts
// and the screen through SwiftShader, and another version of either may draw some edges a shade
// differently. The picture of the show itself must not move: a tenth of a percent of the pixels
// may differ, each channel by at most 24 levels of 255.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { decodePng, launchBrowser, outputFolder } = require('./support');

const repository = path.resolve(__dirname, '..', '..');
const siteFolder = path.resolve(process.env.VEXOR_WEB_SITE || path.join(repository, 'build', 'web', 'site'));

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

test('docs/web.png is the page as its README command shows it now', { timeout: 180000 }, async () => {
  fs.mkdirSync(outputFolder, { recursive: true });
  const made = path.join(outputFolder, 'web.png');
  execFileSync('bash', [path.join(repository, 'scripts', 'screenshot.sh'), 'web', siteFolder, made], { stdio: 'inherit' });
  const current = await decodePng(browser.context, fs.readFileSync(path.join(repository, 'docs', 'web.png')));
  const now = await decodePng(browser.context, fs.readFileSync(made));
  assert.equal(`${now.width} x ${now.height}`, `${current.width} x ${current.height}`, 'the picture\'s size');
  let differing = 0;
  let largest = 0;
  for (let i = 0; i < now.rgba.length; i += 4) {
    let step = 0;
    for (let c = 0; c < 3; ++c) step = Math.max(step, Math.abs(now.rgba[i + c] - current.rgba[i + c]));
    if (step > 0) ++differing;
    largest = Math.max(largest, step);
  }
  const pixels = now.width * now.height;
  const message = `${differing} of ${pixels} pixels differ, by up to ${largest} levels (made: ${made}); ` +
                  'bash scripts/screenshot.sh web build/web/site docs/web.png remakes it';
  assert.ok(differing <= pixels / 1000 && largest <= 24, message);
});
