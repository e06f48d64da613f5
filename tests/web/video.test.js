// vexor-capture --video played in headless Chromium: the MP4 of the show's build-up and 30 s of
// animation (the WebM of the same command where this Chromium has no H.264) loads, lasts as long
// as the run, carries a sound track whose clicks reach the page's audio graph, and plays to its end.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { captureProgram, openScratchPage, openShow } = require('./support');

const showSeconds = 36;
// One frame at every 1/70 s from 0, the last the one in which the run ends.
const videoSeconds = (Math.floor(showSeconds * 70) + 1) / 70;
// Played four times as fast, so that the test takes 9 s instead of 36.
const playbackRate = 4;

let scratch;
let folder;

before(async () => {
  // The page may start the sound without a click, as a user's click would let it.
  scratch = await openScratchPage('video', ['--autoplay-policy=no-user-gesture-required']);
  ({ folder } = scratch);
});

after(async () => {
  await scratch?.close();
});

// The container this Chromium plays: MP4 with H.264 and AAC when it can, else WebM.
async function playableContainer(page) {
  const mp4 = await page.evaluate(() =>
    document.createElement('video').canPlayType('video/mp4; codecs="avc1.640028, mp4a.40.2"'));
  return mp4 === '' ? 'webm' : 'mp4';
}

test('the README\'s video plays through in Chromium with its clicks', { timeout: 180000 }, async () => {
  const { page, problems } = await openShow(scratch.context, scratch.url);
  const container = await playableContainer(page);
  const name = `show.${container}`;
  execFileSync(captureProgram, ['--quiet', '--clock', '36000', '--until', `time:${showSeconds}`, '--video',
                         path.join(folder, name)], { stdio: 'inherit' });

  const played = await page.evaluate(async ({ name, playbackRate }) => {
    const video = document.createElement('video');
    document.body.appendChild(video);
    video.src = name;
    await new Promise((resolve, reject) => {
      video.onloadedmetadata = resolve;
      video.onerror = () => reject(new Error(`the video does not load: ${video.error?.message}`));
    });
    const loaded = { duration: video.duration, width: video.videoWidth, height: video.videoHeight };
    // The sound goes through an analyser on its way out: its loudest sample says whether the
    // clicks arrived.
    const audio = new AudioContext();
    const analyser = audio.createAnalyser();
    audio.createMediaElementSource(video).connect(analyser);
    analyser.connect(audio.destination);
    const wave = new Float32Array(analyser.fftSize);
    let peak = 0;
    const listen = setInterval(() => {
      analyser.getFloatTimeDomainData(wave);
      for (const sample of wave) peak = Math.max(peak, Math.abs(sample));
    }, 10);
    video.playbackRate = playbackRate;
    await video.play();
    await new Promise((resolve, reject) => {
      video.onended = resolve;
      video.onerror = () => reject(new Error(`playing failed: ${video.error?.message}`));
    });
    clearInterval(listen);
    return {
      ...loaded,
      endedAt: video.currentTime,
      audioBytes: video.webkitAudioDecodedByteCount,
      frames: video.getVideoPlaybackQuality().totalVideoFrames,
      peak,
    };
  }, { name, playbackRate });

  assert.ok(Math.abs(played.duration - videoSeconds) < 0.025, `the video lasts ${played.duration} s`);
  assert.equal(played.width, 1280);
  assert.equal(played.height, 960);
  assert.ok(Math.abs(played.endedAt - played.duration) < 0.001, `playing stopped at ${played.endedAt} s`);
  assert.ok(played.frames > 0, 'no frame was decoded');
  assert.ok(played.audioBytes > 0, 'the video has no sound track Chromium decodes');
  // The clicks are square waves at a quarter of full scale.
  assert.ok(played.peak > 0.15, `the loudest sound was ${played.peak}`);
  assert.deepEqual(problems, []);
});
