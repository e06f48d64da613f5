// The page's side of the show. Where the browser can, the show runs in a worker (show-worker.js)
// that draws on the page's canvas handed over as an OffscreenCanvas, so that the page's main
// thread does no more than pass on the keys, the stage's size and whether the page is hidden,
// and sound the tones; elsewhere the show's code runs on the page itself. Both ways the two
// sides talk in the same messages (browser.js lists them).
//
// window.Module holds the page's settings and hooks (index.html): canvas, scaleMode (the name
// in the address), print, printErr, onEscRefused(hint), onShowEnded(status), onAbort(what). This
// script adds the player's calls to it: setPaused, setMuted, playAgain, picture() and
// scaledByCore(mode, width, height), the last two answered in promises.
(function () {
  'use strict';
  var page = window.Module;
  var canvas = page.canvas;
  var stage = (canvas && canvas.parentElement) || document.body;
  // Longer than any KeyboardEvent.code a keyboard sends ("NumpadMemorySubtract" has 20).
  var longestKeyCode = 32;
  var running = true;
  var paused = false;
  var muted = false;
  var audio = null;
  var placed = false;

  // The scale mode's number as the core counts them, from its name in the page's address; a
  // name that is not a mode (including those every object has, such as "constructor") gets the
  // default, sharp, with one line saying so.
  function scaleModeNumber(name) {
    var modes = ['sharp', 'integer', 'nearest'];
    var number = modes.indexOf(name);
    if (name === undefined || name === null || name === '') return 0;
    if (number >= 0) return number;
    console.warn('?scale=' + JSON.stringify(String(name).slice(0, 40)) +
                 ' is not a scale mode (sharp, integer or nearest): the page shows sharp.');
    return 0;
  }

  // The show in a worker, where the browser has workers and can hand a canvas over to one; null
  // where it cannot, and the show runs on the page.
  function startWorker() {
    if (!window.Worker || !window.OffscreenCanvas || !window.WebAssembly || !canvas ||
        !canvas.transferControlToOffscreen) {
      return null;
    }
    var worker = new Worker('show-worker.js');
    var offscreen = canvas.transferControlToOffscreen();
    worker.postMessage({ type: 'start', canvas: offscreen }, [offscreen]);
    worker.onmessage = function (event) { receive(event.data); };
    worker.onerror = function (event) {
      event.preventDefault();
      abort(event.message || 'show-worker.js did not load beside this page');
    };
    // The wasm is compiled here, from the request that the page's preload has already made.
    var wasm = fetch('vexor-advert.wasm');
    var compiled = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(wasm)
                                                : wasm.then(function (response) { return response.arrayBuffer(); })
                                                      .then(WebAssembly.compile);
    compiled.then(function (module) {
      worker.postMessage({ type: 'wasm', module: module });
    }, function (error) {
      abort('vexor-advert.wasm does not load: ' + error.message);
    });
    canvas.dataset.thread = 'worker';
    return function (message) { worker.postMessage(message); };
  }

  // The show's code on the page itself; its messages wait until it is there.
  function startOnPage() {
    var pending = [];
    page.vexorLink = { post: function (message) { receive(message); } };
    var script = document.createElement('script');
    script.src = 'vexor-advert.js';
    script.onload = function () {
      pending.forEach(page.receive);
      pending = null;
    };
    script.onerror = function () {
      abort('vexor-advert.js is missing beside this page');
    };
    document.body.appendChild(script);
    if (canvas) canvas.dataset.thread = 'page';
    return function (message) {
      if (pending) {
        pending.push(message);
      } else {
        page.receive(message);
      }
    };
  }

  function abort(what) {
    if (page.onAbort) page.onAbort(what);
  }

  // The replies to the page's questions, by their number.
  var questions = {};
  var lastQuestion = 0;
  function ask(request) {
    return new Promise(function (resolve) {
      lastQuestion += 1;
      questions[lastQuestion] = resolve;
      request.type = 'request';
      request.id = lastQuestion;
      send(request);
    });
  }

  function receive(message) {
    switch (message.type) {
      case 'place':
        place(message);
        break;
      case 'tone':
        sound(message);
        break;
      case 'refused':
        if (message.hint && page.onEscRefused) page.onEscRefused(message.hint);
        break;
      case 'ended':
        running = false;
        keepAwake(false);
        if (page.onShowEnded) page.onShowEnded(message.status);
        break;
      case 'reply':
        questions[message.id](message.value);
        delete questions[message.id];
        break;
      case 'print':
        page.print(message.text);
        break;
      case 'printErr':
        page.printErr(message.text);
        break;
      case 'abort':
        abort(message.what);
        break;
    }
  }

  // Puts the canvas where the show has laid the picture out, in the stage's device pixels.
  function place(rect) {
    var ratio = window.devicePixelRatio || 1;
    var style = canvas.style;
    style.margin = '0';
    style.right = style.bottom = 'auto';
    style.left = rect.x / ratio + 'px';
    style.top = rect.y / ratio + 'px';
    style.width = rect.width / ratio + 'px';
    style.height = rect.height / ratio + 'px';
    style.imageRendering = rect.imageRendering;
    canvas.dataset.sourceWidth = rect.sourceWidth;
    canvas.dataset.sourceHeight = rect.sourceHeight;
    canvas.dataset.renderer = rect.renderer;
    if (!placed) performance.mark('vexor-first-picture');
    placed = true;
  }

  // Sounds a tone's samples after its delay, unless the page is muted.
  function sound(tone) {
    if (!audio || audio.state !== 'running' || muted) return;
    var buffer = audio.createBuffer(1, tone.samples.length, tone.rate);
    buffer.getChannelData(0).set(tone.samples);
    var source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.start(audio.currentTime + tone.delay);
  }

  function sendStage() {
    var ratio = window.devicePixelRatio || 1;
    send({ type: 'stage', width: Math.round(stage.clientWidth * ratio), height: Math.round(stage.clientHeight * ratio) });
  }

  // The rate the page sounds at, for the show to make its tones at: 0 until a gesture has let it
  // sound, and while it is suspended.
  function sendAudio() {
    send({ type: 'audio', rate: audio && audio.state === 'running' ? audio.sampleRate : 0 });
  }

  // Whether the page runs on a device whose main input is a touch screen, with no keyboard.
  function touchOnly() {
    return !!(window.matchMedia && window.matchMedia('(hover: none) and (pointer: coarse)').matches);
  }

  // Keeps the screen from dimming while the show runs, where the browser has a wake lock; the
  // browser lets the lock go while the page is hidden, so it is taken again when it shows.
  var awake = false;
  var wakeLock = null;
  function keepAwake(on) {
    awake = on;
    if (!on) {
      if (wakeLock) wakeLock.release().catch(function () {});
      wakeLock = null;
      return;
    }
    if (!navigator.wakeLock || (wakeLock && !wakeLock.released)) return;
    navigator.wakeLock.request('screen').then(function (lock) {
      if (awake) {
        wakeLock = lock;
      } else {
        lock.release().catch(function () {});
      }
    }, function () {
      // Refused (a hidden page, a saving mode): the screen may dim as it would anyway.
    });
  }

  // A key press for the show. The show takes a plain Esc, which ends it, and no other key of the
  // page's: the page keeps the browser from acting on that one, as it must decide at once.
  function onKeyDown(event) {
    // The show names keys by the codes of the key-name table; a key that a layout turns into
    // Esc counts as Esc.
    var code = event.key === 'Escape' ? 'Escape' : event.code || '';
    // A page's script can make up events with codes of any length; none of a real keyboard's
    // is longer than a few words.
    if (!running || typeof code !== 'string' || code.length > longestKeyCode) return;
    var key = { type: 'key', code: code, shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey,
                numLock: event.getModifierState('NumLock'), capsLock: event.getModifierState('CapsLock'),
                scrollLock: event.getModifierState('ScrollLock') };
    send(key);
    if (code === 'Escape' && !key.shift && !key.ctrl && !key.alt && !key.numLock && !key.capsLock) {
      event.preventDefault();
    }
  }

  // On a device with a touch screen and no keyboard, a tap is the plain Esc that ends the show.
  function onTap(event) {
    if (!running || event.pointerType !== 'touch' || !touchOnly()) return;
    send({ type: 'key', code: 'Escape', shift: false, ctrl: false, alt: false, numLock: false, capsLock: false,
           scrollLock: false });
    event.preventDefault();
  }

  // Browsers let a page sound only after a click or a key press, so the speaker comes on then.
  function onGesture() {
    var activation = navigator.userActivation;
    if (activation && !activation.isActive) return;
    if (!audio) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio = new Context();
      audio.addEventListener('statechange', sendAudio);
    }
    if (audio.state === 'suspended' && !paused) audio.resume();
    sendAudio();
  }

  var send = startWorker() || startOnPage();
  send({ type: 'scaleMode', mode: scaleModeNumber(page.scaleMode) });
  send({ type: 'hidden', hidden: document.visibilityState === 'hidden' });
  sendStage();
  if (window.ResizeObserver && stage !== document.body) {
    new ResizeObserver(sendStage).observe(stage);
  } else {
    window.addEventListener('resize', sendStage);
  }
  document.addEventListener('visibilitychange', function () {
    var hidden = document.visibilityState === 'hidden';
    send({ type: 'hidden', hidden: hidden });
    if (!hidden) keepAwake(awake);
  });
  window.addEventListener('keydown', onKeyDown);
  stage.addEventListener('pointerup', onTap);
  ['pointerdown', 'pointerup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, onGesture, true);
  });
  keepAwake(true);

  // Holds the show where it is, its picture and its sound, or lets it go on.
  page.setPaused = function (on) {
    if (on === paused) return;
    paused = on;
    if (audio && on && audio.state === 'running') audio.suspend();
    if (audio && !on && audio.state === 'suspended') audio.resume();
    send({ type: 'paused', paused: on });
  };
  page.setMuted = function (on) {
    muted = on;
  };
  // The same show again, from a new random start, after it has ended.
  page.playAgain = function () {
    running = true;
    keepAwake(true);
    send({ type: 'playAgain' });
  };
  // The screen's own picture: width, height and RGBA bytes; null before the first.
  page.picture = function () {
    return ask({ what: 'picture' });
  };
  // The page's picture in a mode ('sharp', 'integer' or 'nearest') as the core's Scaler draws it
  // in an output of width x height device pixels, bars and all: the desktop's picture in a window
  // of that size, for checking the page's own drawing against.
  page.scaledByCore = function (mode, width, height) {
    return ask({ what: 'scaledByCore', mode: scaleModeNumber(mode), width: width, height: height });
  };
})();
