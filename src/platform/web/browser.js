// The page's side of the web platform: the canvas, the keyboard, Web Audio and the animation
// frames. The page hands over its canvas as Module.canvas and may set Module.onShowEnded.
mergeInto(LibraryManager.library, {
  $vexorPage: {
    context: null,
    audio: null,
    onKeyDown: null,
    onGesture: null,
    // The show's latest picture at its own size, and how it is scaled to the page.
    source: null,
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
    // Lays the picture out in the stage at its size in device pixels: in the sharp mode the
    // canvas holds the picture a whole number of times bigger (drawn with nearest pixels) and the
    // browser smooths it the rest of the way, so every pixel shows the same size to within one
    // blended device pixel at its edge; integer and nearest show the picture's own pixels,
    // unsmoothed, at whole-number factors or fitted to the 4:3 box.
    fit: function () {
      var source = vexorPage.source;
      var context = vexorPage.context;
      if (!source || !context) return;
      var canvas = context.canvas;
      var stage = canvas.parentElement || document.body;
      var ratio = window.devicePixelRatio || 1;
      var top = stackSave();
      var out = stackAlloc(24);
      _vexorScaledRect(vexorPage.scaleMode, source.width, source.height,
                       Math.round(stage.clientWidth * ratio), Math.round(stage.clientHeight * ratio), out);
      var rect = HEAP32.slice(out >> 2, (out >> 2) + 6);
      stackRestore(top);
      if (rect[2] <= 0 || rect[3] <= 0) return;
      // The page's style fits the 4:3 box at once on any resize; only whole-number factors need
      // a size of their own.
      var integer = vexorPage.scaleMode === 1;
      canvas.style.width = integer ? rect[2] / ratio + 'px' : '';
      canvas.style.height = integer ? rect[3] / ratio + 'px' : '';
      canvas.style.imageRendering = vexorPage.scaleMode === 0 ? 'auto' : 'pixelated';
      var width = source.width * rect[4];
      var height = source.height * rect[5];
      if (canvas.width !== width) canvas.width = width;
      if (canvas.height !== height) canvas.height = height;
      canvas.dataset.sourceWidth = source.width;
      canvas.dataset.sourceHeight = source.height;
      context.imageSmoothingEnabled = false;
      context.drawImage(source, 0, 0, width, height);
    },
  },

  // Finds the canvas and listens for key presses; returns 0 when there is nothing to draw on.
  vexorPageAttach__deps: ['$vexorPage'],
  vexorPageAttach: function (platform) {
    var canvas = Module['canvas'];
    var context = canvas && canvas.getContext ? canvas.getContext('2d') : null;
    if (!context) return 0;
    vexorPage.context = context;
    vexorPage.scaleMode = vexorPage.scaleModeNumber(Module['scaleMode']);
    if (window.ResizeObserver && canvas.parentElement) {
      new ResizeObserver(function () { vexorPage.fit(); }).observe(canvas.parentElement);
    } else {
      window.addEventListener('resize', function () { vexorPage.fit(); });
    }
    vexorPage.onKeyDown = function (event) {
      // The show names keys by the codes of the key-name table; a key that a layout turns into
      // Esc counts as Esc.
      var code = event.key === 'Escape' ? 'Escape' : event.code || '';
      // A page's script can make up events with codes of any length; none of a real keyboard's
      // is longer than a few words, and a longer one would not fit on the stack it is passed on.
      if (typeof code !== 'string' || code.length > vexorPage.longestKeyCode) return;
      var top = stackSave();
      var consumed = _vexorKeyDown(platform, allocateUTF8OnStack(code),
                                   event.shiftKey, event.ctrlKey, event.altKey,
                                   event.getModifierState('NumLock'),
                                   event.getModifierState('CapsLock'),
                                   event.getModifierState('ScrollLock'));
      stackRestore(top);
      if (consumed) event.preventDefault();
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
      if (vexorPage.audio.state === 'suspended') vexorPage.audio.resume();
    };
    window.addEventListener('keydown', vexorPage.onKeyDown);
    ['pointerdown', 'pointerup', 'keydown'].forEach(function (type) {
      window.addEventListener(type, vexorPage.onGesture, true);
    });
    return 1;
  },

  // Stops handing key presses to the show, which has ended; the speaker stays for tones in flight.
  vexorPageDetach__deps: ['$vexorPage'],
  vexorPageDetach: function () {
    window.removeEventListener('keydown', vexorPage.onKeyDown);
    ['pointerdown', 'pointerup', 'keydown'].forEach(function (type) {
      window.removeEventListener(type, vexorPage.onGesture, true);
    });
  },

  // Sleeps until the page's next animation frame and returns its time stamp in milliseconds.
  // While the tab is hidden no frame comes, so the show waits.
  vexorNextFrame__sig: 'd',
  vexorNextFrame: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      requestAnimationFrame(function (timeStamp) {
        wakeUp(timeStamp);
      });
    });
  },

  // Puts a picture of red, green, blue and opacity bytes on the canvas, scaled to the page.
  vexorDrawPicture__deps: ['$vexorPage'],
  vexorDrawPicture: function (rgba, width, height) {
    var source = vexorPage.source;
    if (!source) source = vexorPage.source = document.createElement('canvas');
    if (source.width !== width) source.width = width;
    if (source.height !== height) source.height = height;
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    source.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    vexorPage.fit();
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
    if (!audio || audio.state !== 'running' || count <= 0) return;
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
