// The page's side of the web platform: the canvas, the keyboard, Web Audio and the animation
// frames. The page hands over its canvas as Module.canvas and may set Module.onShowEnded.
mergeInto(LibraryManager.library, {
  $vexorPage: {
    // How the picture is drawn (vexorGlScreen or vexorCanvasScreen), and the picture it has.
    screen: null,
    picture: null,
    reach: null,
    audio: null,
    onKeyDown: null,
    onGesture: null,
    scaleMode: 0,
    // Longer than any KeyboardEvent.code a keyboard sends ("NumpadMemorySubtract" has 20).
    longestKeyCode: 32,
    // The scale mode's number as the core counts them, from its name in the page's address; a
    // name that is not a mode (including those every object has, such as "constructor") gets the
    // default, sharp, with one line saying so.
    scaleModeNumber: function (name) {
      var modes = ['sharp', 'integer', 'nearest'];
      var number = modes.indexOf(name);
      if (name === undefined || name === null || name === '') return 0;
      if (number >= 0) return number;
      console.warn('?scale=' + JSON.stringify(String(name).slice(0, 40)) +
                   ' is not a scale mode (sharp, integer or nearest): the page shows sharp.');
      return 0;
    },
    // The picture's bytes: in the show's memory while it runs (whose buffer may have been replaced
    // since they were handed over), a copy of the page's own once it has ended.
    pictureBytes: function () {
      var picture = vexorPage.picture;
      if (picture.copy) return picture.copy;
      return HEAPU8.subarray(picture.pixels, picture.pixels + picture.width * picture.height * 4);
    },
    // Lays the picture out in the stage, in device pixels, where the core's scaledRect puts it
    // (the 4:3 letterbox, or whole-number factors in the integer mode), and draws it there. Runs
    // when the picture's size or the stage's changes, not at every refresh.
    fit: function () {
      var screen = vexorPage.screen;
      var picture = vexorPage.picture;
      if (!screen || !picture) return;
      var canvas = screen.canvas;
      var stage = canvas.parentElement || document.body;
      var ratio = window.devicePixelRatio || 1;
      var top = stackSave();
      var out = stackAlloc(24);
      _vexorScaledRect(vexorPage.scaleMode, picture.width, picture.height,
                       Math.round(stage.clientWidth * ratio), Math.round(stage.clientHeight * ratio), out);
      var rect = HEAP32.slice(out >> 2, (out >> 2) + 6);
      stackRestore(top);
      if (rect[2] <= 0 || rect[3] <= 0) return;
      var style = canvas.style;
      style.margin = '0';
      style.right = style.bottom = 'auto';
      style.left = rect[0] / ratio + 'px';
      style.top = rect[1] / ratio + 'px';
      style.width = rect[2] / ratio + 'px';
      style.height = rect[3] / ratio + 'px';
      canvas.dataset.sourceWidth = picture.width;
      canvas.dataset.sourceHeight = picture.height;
      screen.layout(rect[2], rect[3], vexorPage.scaleMode, rect[4], rect[5]);
      vexorPage.findReach(rect[2], rect[3]);
      screen.draw();
    },
    // For each source row, the canvas rows it shows in: the core's rule for the picture's
    // rectangle, worked out when the layout changes.
    findReach: function (width, height) {
      var picture = vexorPage.picture;
      var out = _malloc(picture.height * 8);
      _vexorRowReach(vexorPage.scaleMode, picture.width, picture.height, width, height, out);
      vexorPage.reach = HEAP32.slice(out >> 2, (out >> 2) + picture.height * 2);
      _free(out);
    },
    // The runs of changed rows, [first, count] each, from one byte a row (1: changed).
    changedRuns: function (changedRows, height) {
      var runs = [];
      for (var y = 0; y < height; ++y) {
        if (!HEAPU8[changedRows + y]) continue;
        var last = runs[runs.length - 1];
        if (last && last[0] + last[1] === y) {
          last[1] += 1;
        } else {
          runs.push([y, 1]);
        }
      }
      return runs;
    },
    // Holds the show where it is, its clock, its picture and its sound, or lets it go on.
    paused: false,
    pausedAt: 0,
    pausedMs: 0,
    frameOnResume: null,
    muted: false,
    setPaused: function (paused) {
      if (paused === vexorPage.paused) return;
      vexorPage.paused = paused;
      var audio = vexorPage.audio;
      if (paused) {
        vexorPage.pausedAt = performance.now();
        if (audio && audio.state === 'running') audio.suspend();
        return;
      }
      vexorPage.pausedMs += performance.now() - vexorPage.pausedAt;
      if (audio && audio.state === 'suspended') audio.resume();
      var frame = vexorPage.frameOnResume;
      vexorPage.frameOnResume = null;
      if (frame) requestAnimationFrame(frame);
    },
    // Whether the page runs on a device whose main input is a touch screen, with no keyboard.
    touchOnly: function () {
      return !!(window.matchMedia && window.matchMedia('(hover: none) and (pointer: coarse)').matches);
    },
    // Keeps the screen from dimming while the show runs, where the browser has a wake lock; the
    // browser lets the lock go while the page is hidden, so it is taken again when it shows.
    awake: false,
    wakeLock: null,
    keepAwake: function (on) {
      vexorPage.awake = on;
      if (!vexorPage.watchingVisibility) {
        vexorPage.watchingVisibility = true;
        document.addEventListener('visibilitychange', function () {
          if (document.visibilityState === 'visible') vexorPage.keepAwake(vexorPage.awake);
        });
      }
      if (!on) {
        if (vexorPage.wakeLock) vexorPage.wakeLock.release().catch(function () {});
        vexorPage.wakeLock = null;
        return;
      }
      if (!navigator.wakeLock || (vexorPage.wakeLock && !vexorPage.wakeLock.released)) return;
      navigator.wakeLock.request('screen').then(function (lock) {
        if (vexorPage.awake) {
          vexorPage.wakeLock = lock;
        } else {
          lock.release().catch(function () {});
        }
      }, function () {
        // Refused (a hidden page, a saving mode): the screen may dim as it would anyway.
      });
    },
    // Hands the whole picture to the screen again, after WebGL lost and regained its context.
    restore: function () {
      if (!vexorPage.picture) return;
      var picture = vexorPage.picture;
      vexorPage.screen.upload(vexorPage.pictureBytes(), picture.width, picture.height, [[0, picture.height]], true);
      vexorPage.fit();
    },
  },

  // Finds the canvas and listens for key presses; returns 0 when there is nothing to draw on.
  vexorPageAttach__deps: ['$vexorPage', '$vexorGlScreen', '$vexorCanvasScreen'],
  vexorPageAttach: function (platform) {
    var canvas = Module['canvas'];
    if (!canvas || !canvas.getContext) return 0;
    // A show played again draws with what the first one made.
    var screen = vexorPage.screen || vexorGlScreen(canvas, vexorPage.restore) || vexorCanvasScreen(canvas);
    if (!screen) return 0;
    vexorPage.screen = screen;
    canvas.dataset.renderer = screen.kind;
    // The page's picture in a mode ('sharp', 'integer' or 'nearest') as the core's Scaler draws it
    // in an output of width x height device pixels, bars and all: the desktop's picture in a
    // window of that size, for checking the page's own drawing against.
    Module['scaledByCore'] = function (mode, width, height) {
      var picture = vexorPage.picture;
      if (!picture) return null;
      var bytes = vexorPage.pictureBytes();
      var source = _malloc(bytes.length);
      HEAPU8.set(bytes, source);
      var out = _malloc(width * height * 4);
      _vexorScaledByCore(vexorPage.scaleModeNumber(mode), source, picture.width, picture.height, width, height, out);
      var scaled = HEAPU8.slice(out, out + width * height * 4);
      _free(out);
      _free(source);
      return scaled;
    };
    // The player's side, for the page's own keys: pausing, muting, and the picture for saving.
    Module['setPaused'] = vexorPage.setPaused;
    Module['setMuted'] = function (muted) {
      vexorPage.muted = muted;
    };
    Module['picture'] = function () {
      var picture = vexorPage.picture;
      return picture && { width: picture.width, height: picture.height, rgba: vexorPage.pictureBytes().slice() };
    };
    vexorPage.scaleMode = vexorPage.scaleModeNumber(Module['scaleMode']);
    if (!vexorPage.watchingSize) {
      vexorPage.watchingSize = true;
      if (window.ResizeObserver && canvas.parentElement) {
        new ResizeObserver(function () { vexorPage.fit(); }).observe(canvas.parentElement);
      } else {
        window.addEventListener('resize', function () { vexorPage.fit(); });
      }
    }
    // Hands a key press to the show; returns whether the show took it.
    function press(code, shift, ctrl, alt, numLock, capsLock, scrollLock) {
      var top = stackSave();
      var consumed = _vexorKeyDown(platform, allocateUTF8OnStack(code), shift, ctrl, alt, numLock, capsLock, scrollLock);
      stackRestore(top);
      return consumed;
    }
    vexorPage.onKeyDown = function (event) {
      // The show names keys by the codes of the key-name table; a key that a layout turns into
      // Esc counts as Esc.
      var code = event.key === 'Escape' ? 'Escape' : event.code || '';
      // A page's script can make up events with codes of any length; none of a real keyboard's
      // is longer than a few words, and a longer one would not fit on the stack it is passed on.
      if (typeof code !== 'string' || code.length > vexorPage.longestKeyCode) return;
      if (press(code, event.shiftKey, event.ctrlKey, event.altKey, event.getModifierState('NumLock'),
                event.getModifierState('CapsLock'), event.getModifierState('ScrollLock'))) {
        event.preventDefault();
      } else if (code === 'Escape' && Module['onEscRefused']) {
        Module['onEscRefused'](event);
      }
    };
    // On a device with a touch screen and no keyboard, a tap is the plain Esc that ends the show.
    vexorPage.onTap = function (event) {
      if (event.pointerType !== 'touch' || !vexorPage.touchOnly()) return;
      if (press('Escape', 0, 0, 0, 0, 0, 0)) event.preventDefault();
    };
    // Browsers let a page sound only after a click or a key press, so the speaker comes on then.
    vexorPage.onGesture = function () {
      var activation = navigator.userActivation;
      if (activation && !activation.isActive) return;
      if (!vexorPage.audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        vexorPage.audio = new Context();
      }
      if (vexorPage.audio.state === 'suspended' && !vexorPage.paused) vexorPage.audio.resume();
    };
    window.addEventListener('keydown', vexorPage.onKeyDown);
    (canvas.parentElement || window).addEventListener('pointerup', vexorPage.onTap);
    ['pointerdown', 'pointerup', 'keydown'].forEach(function (type) {
      window.addEventListener(type, vexorPage.onGesture, true);
    });
    vexorPage.keepAwake(true);
    return 1;
  },

  // Stops handing key presses to the show, which has ended; the speaker stays for tones in flight.
  vexorPageDetach__deps: ['$vexorPage'],
  vexorPageDetach: function () {
    // The show's memory is about to be given back: the picture stays for redrawing the page.
    if (vexorPage.picture) vexorPage.picture.copy = vexorPage.pictureBytes().slice();
    window.removeEventListener('keydown', vexorPage.onKeyDown);
    (Module['canvas'].parentElement || window).removeEventListener('pointerup', vexorPage.onTap);
    ['pointerdown', 'pointerup', 'keydown'].forEach(function (type) {
      window.removeEventListener(type, vexorPage.onGesture, true);
    });
    vexorPage.keepAwake(false);
  },

  // Sleeps until the page's next animation frame and returns its time stamp in milliseconds.
  // While the tab is hidden no frame comes, so the show waits.
  vexorNextFrame__sig: 'd',
  // While the page holds the show paused, no frame reaches it, and the time paused is taken out
  // of the time stamps, so that the show goes on where it stopped.
  vexorNextFrame__deps: ['$vexorPage'],
  vexorNextFrame: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      function frame(timeStamp) {
        if (vexorPage.paused) {
          vexorPage.frameOnResume = frame;
          return;
        }
        wakeUp(timeStamp - vexorPage.pausedMs);
      }
      requestAnimationFrame(frame);
    });
  },

  // Takes a width x height picture of red, green, blue and opacity bytes whose changed rows have
  // a 1 in `changedRows` (every row when `whole`), and shows it scaled to the page.
  vexorShowPicture__deps: ['$vexorPage'],
  vexorShowPicture: function (rgba, width, height, changedRows, whole) {
    var last = vexorPage.picture;
    var resized = !last || last.width !== width || last.height !== height;
    vexorPage.picture = { pixels: rgba, width: width, height: height };
    var runs = whole || resized ? [[0, height]] : vexorPage.changedRuns(changedRows, height);
    vexorPage.screen.upload(vexorPage.pictureBytes(), width, height, runs, whole || resized);
    if (resized) {
      vexorPage.fit();
    } else {
      vexorPage.screen.draw(runs, vexorPage.reach);
    }
  },

  // The sample rate the page sounds at, or 0 while it may not make sound.
  vexorAudioRate__deps: ['$vexorPage'],
  vexorAudioRate: function () {
    var audio = vexorPage.audio;
    return audio && audio.state === 'running' ? audio.sampleRate : 0;
  },

  // Sounds count 16-bit samples at the page's rate after a delay: the tone as the show made it.
  vexorPlaySamples__deps: ['$vexorPage'],
  vexorPlaySamples: function (samples, count, rateHz, delaySeconds) {
    var audio = vexorPage.audio;
    if (!audio || audio.state !== 'running' || count <= 0 || vexorPage.muted) return;
    var buffer = audio.createBuffer(1, count, rateHz);
    var channel = buffer.getChannelData(0);
    var first = samples >> 1;
    for (var i = 0; i < count; ++i) channel[i] = HEAP16[first + i] / 32768;
    var source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.start(audio.currentTime + delaySeconds);
  },

  // Tells the page that the show has ended with this exit status.
  vexorShowEnded: function (status) {
    if (Module['onShowEnded']) Module['onShowEnded'](status);
  },
});
