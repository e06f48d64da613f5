// The README's picture of the page (scripts/screenshot.sh web): the built site served on
// 127.0.0.1, opened in headless Chromium at 1280 x 800 on Playwright's virtual clock, which stands
// still until the show has started and then runs for a fixed show time, animation frame by
// animation frame; the screenshot is taken there. The time of day stands at noon, so the ball's
// random start is always the same.
//   node scripts/webShot.js SITE FILE.png
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const support = require(path.join(__dirname, '..', 'tests', 'web', 'support.js'));

// Show time before the screenshot, in milliseconds: the animation well under way.
const showMs = 20000;

async function main() {
  const [site, file] = process.argv.slice(2);
  if (!site || !file) throw new Error('usage: webShot.js SITE FILE.png');
  const { server, url } = await support.startServer({ folder: path.resolve(site) });
  const browser = await support.launchBrowser();
  try {
    const page = await browser.context.newPage();
    // The virtual clock drives the page's own animation frames and timers, not a worker's: the show
    // runs on the page for the picture, as it does where a browser cannot hand its canvas to a
    // worker, and draws the same.
    await page.addInitScript(() => { delete window.OffscreenCanvas; });
    await page.clock.install({ time: new Date('2026-01-01T12:00:00Z') });
    await page.clock.pauseAt(new Date('2026-01-01T12:00:00Z'));
    await page.goto(url);
    // The show has run its start and waits for its first animation frame.
    await support.waitFor('the show starting', () => page.evaluate(() => Boolean(window.Module && window.Module.calledRun)),
                          60000);
    await page.clock.runFor(showMs);
    fs.writeFileSync(file, await page.screenshot());
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(`webShot.js: ${error.message}`);
  process.exit(1);
});
