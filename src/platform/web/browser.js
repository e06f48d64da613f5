// The show's side of the web platform: it draws on Module.canvas (the page's canvas, or the
// OffscreenCanvas that the page handed to the worker the show runs in), sleeps until animation
// frames, and talks with the page's side (page.js) in messages, the same ones whether it runs in
// a worker or on the page itself. Module.vexorLink.post(message, transfer) sends one to the page;
// the page's come in through Module.receive(message).
//
// From the page: stage (the stage's size in device pixels), scaleMode (the core's number), key
// (a key press: its code and modifier and lock states), audio (the sample rate the page sounds at,
// 0 while it may not), paused, hidden, playAgain, and request (picture, scaledByCore) with an id.
// To the page: place (where the picture's rectangle goes, in device pixels), tone (samples to
// sound), refused (an Esc the show did not take, and why), ended (the exit status), and reply.
mergeInto(LibraryManager.library, {
  $vexorPage__postset: "Module['receive'] = function (message) { vexorPage.receive(message); };",
  $vexorPage: {
    // How the picture is drawn (vexorGlScreen or vexorCanvasScreen), and the picture it has.
    screen: null,
    picture: null,
    reach: null,
    // The show's platform while it runs, which key presses go to.
    platform: 0,
    // What the page has said: its stage's size, the scale mode, its sound's rate.
    stage: null,
    scaleMode: 0,
    audioRate: 0,
    // Longer than any KeyboardEvent.code a keyboard sends ("NumpadMemorySubtract" has 20).
    longestKeyCode: 32,
    post: function (message, transfer) {
      Module['vexorLink'].post(message, transfer || []);
    },
    receive: function (message) {
      switch (message.type) {
        case 'stage':
          vexorPage.stage = { width: message.width, height: message.height };
          vexorPage.fit();
          break;
        case 'scaleMode':
          vexorPage.scaleMode = message.mode;
          vexorPage.fit();
          break;
        case 'key':
          vexorPage.press(message);
          break;
        case 'audio':
          vexorPage.audioRate = message.rate;
          break;
        case 'paused':
        case 'hidden':
          vexorPage.hold(message.type, message[message.type]);
          break;
        case 'playAgain':
          Module['callMain']([]);
          break;
        case 'request':
          vexorPage.answer(message);
          break;
      }
    },
    // The picture's bytes: in the show's memory while it runs (whose buffer may have been replaced
    // since they were handed over), a copy of its own once it has ended.
    pictureBytes: function () {
      var picture = vexorPage.picture;
      if (picture.copy) return picture.copy;
      return HEAPU8.subarray(picture.pixels, picture.pixels + picture.width * picture.height * 4);
    },
    // Lays the picture out in the stage, in device pixels, where the core's scaledRect puts it
    // (the 4:3 letterbox, or whole-number factors in the integer mode), draws it there and tells
    // the page where the canvas goes. Runs when the picture's size or the stage's changes, not at
    // every refresh.
    fit: function () {
      var screen = vexorPage.screen;
      var picture = vexorPage.picture;
      var stage = vexorPage.stage;
      if (!screen || !picture || !stage) return;
      var top = stackSave();
      var out = stackAlloc(24);
      _vexorScaledRect(vexorPage.scaleMode, picture.width, picture.height, stage.width, stage.height, out);
      var rect = HEAP32.slice(out >> 2, (out >> 2) + 6);
      stackRestore(top);
      if (rect[2] <= 0 || rect[3] <= 0) return;
      screen.layout(rect[2], rect[3], vexorPage.scaleMode, rect[4], rect[5]);
      vexorPage.findReach(rect[2], rect[3]);
      screen.draw();
      vexorPage.post({ type: 'place', x: rect[0], y: rect[1], width: rect[2], height: rect[3],
                       sourceWidth: picture.width, sourceHeight: picture.height, renderer: screen.kind,
                       // The 2D canvas holds a whole-number pre-scale that the browser smooths the
                       // rest of the way in the sharp mode; WebGL's canvas is the device's pixels.
                       imageRendering: screen.kind === '2d' && vexorPage.scaleMode === 0 ? 'auto' : 'pixelated' });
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
    // Hands a key press to the show; an Esc it does not take goes back to the page with the
    // reason, in the core's words.
    press: function (key) {
      var platform = vexorPage.platform;
      var code = key.code;
      if (!platform || typeof code !== 'string' || code.length > vexorPage.longestKeyCode) return;
      var top = stackSave();
      var consumed = _vexorKeyDown(platform, allocateUTF8OnStack(code), key.shift, key.ctrl, key.alt, key.numLock,
                                   key.capsLock, key.scrollLock);
      stackRestore(top);
      if (consumed || code !== 'Escape') return;
      vexorPage.post({ type: 'refused', hint: UTF8ToString(_vexorEscHint(key.shift, key.ctrl, key.alt, key.numLock,
                                                                         key.capsLock)) });
    },
    // The page's questions: the picture (for saving it), and the core Scaler's drawing of it in
    // an output of width x height pixels in a mode (for checking the page's drawing against).
    answer: function (request) {
      var picture = vexorPage.picture;
      var value = null;
      if (picture && request.what === 'picture') {
        value = { width: picture.width, height: picture.height, rgba: vexorPage.pictureBytes().slice() };
      } else if (picture && request.what === 'scaledByCore') {
        var bytes = vexorPage.pictureBytes();
        var source = _malloc(bytes.length);
        HEAPU8.set(bytes, source);
        var out = _malloc(request.width * request.height * 4);
        _vexorScaledByCore(request.mode, source, picture.width, picture.height, request.width, request.height, out);
        value = HEAPU8.slice(out, out + request.width * request.height * 4);
        _free(out);
        _free(source);
      }
      var transfer = !value ? [] : value.rgba ? [value.rgba.buffer] : [value.buffer];
      vexorPage.post({ type: 'reply', id: request.id, value: value }, transfer);
    },
    // Holds the show where it is, its clock and its picture, while the page is paused or hidden,
    // or lets it go on. The time paused is taken out of the frames' time stamps, so that the show
    // goes on where it stopped; a hidden page's frames just stop, and the show clock's bounded
    // step makes it wait.
    paused: false,
    hidden: false,
    pausedAt: 0,
    pausedMs: 0,
    frameOnResume: null,
    hold: function (why, on) {
      if (why === 'paused' && on !== vexorPage.paused) {
        if (on) {
          vexorPage.pausedAt = performance.now();
        } else {
          vexorPage.pausedMs += performance.now() - vexorPage.pausedAt;
        }
      }
      vexorPage[why] = on;
      var frame = vexorPage.frameOnResume;
      if (vexorPage.paused || vexorPage.hidden || !frame) return;
      vexorPage.frameOnResume = null;
      vexorPage.requestFrame(frame);
    },
    // The next animation frame: the page's, or the worker's own where it has them; a timer at the
    // show's 70 refreshes a second otherwise.
    requestFrame: function (frame) {
      if (typeof requestAnimationFrame === 'function') {
        requestAnimationFrame(frame);
      } else {
        setTimeout(function () { frame(performance.now()); }, 1000 / 70);
      }
    },
    // Hands the whole picture to the screen again, after WebGL lost and regained its context.
    restore: function () {
      if (!vexorPage.picture) return;
      var picture = vexorPage.picture;
      vexorPage.screen.upload(vexorPage.pictureBytes(), picture.width, picture.height, [[0, picture.height]], true);
      vexorPage.fit();
    },
  },

  // Finds the canvas and takes key presses for this platform; returns 0 when there is nothing
  // to draw on.
  vexorPageAttach__deps: ['$vexorPage', '$vexorGlScreen', '$vexorCanvasScreen'],
  vexorPageAttach: function (platform) {
    var canvas = Module['canvas'];
    if (!canvas || !canvas.getContext) return 0;
    // A show played again draws with what the first one made.
    var screen = vexorPage.screen || vexorGlScreen(canvas, vexorPage.restore) || vexorCanvasScreen(canvas);
    if (!screen) return 0;
    vexorPage.screen = screen;
    vexorPage.platform = platform;
    return 1;
  },

  // Stops handing key presses to the show, which has ended.
  vexorPageDetach__deps: ['$vexorPage'],
  vexorPageDetach: function () {
    // The show's memory is about to be given back: the picture stays for redrawing the page.
    if (vexorPage.picture) vexorPage.picture.copy = vexorPage.pictureBytes().slice();
    vexorPage.platform = 0;
  },

  // Sleeps until the next animation frame and returns its time stamp in milliseconds. While the
  // page holds the show paused or is hidden, no frame reaches it.
  vexorNextFrame__sig: 'd',
  vexorNextFrame__deps: ['$vexorPage'],
  vexorNextFrame: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      function frame(timeStamp) {
        if (vexorPage.paused || vexorPage.hidden) {
          vexorPage.frameOnResume = frame;
          return;
        }
        wakeUp(timeStamp - vexorPage.pausedMs);
      }
      vexorPage.requestFrame(frame);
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
    return vexorPage.audioRate;
  },

  // Hands the page count 16-bit samples at rateHz to sound after a delay: the tone as the show
  // made it.
  vexorPlaySamples__deps: ['$vexorPage'],
  vexorPlaySamples: function (samples, count, rateHz, delaySeconds) {
    if (count <= 0) return;
    var levels = new Float32Array(count);
    var first = samples >> 1;
    for (var i = 0; i < count; ++i) levels[i] = HEAP16[first + i] / 32768;
    vexorPage.post({ type: 'tone', samples: levels, rate: rateHz, delay: delaySeconds }, [levels.buffer]);
  },

  // Tells the page that the show has ended with this exit status.
  vexorShowEnded__deps: ['$vexorPage'],
  vexorShowEnded: function (status) {
    vexorPage.post({ type: 'ended', status: status });
  },
});
