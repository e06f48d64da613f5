// The page's side of the web platform: the canvas, the keyboard, Web Audio and the animation
// frames. The page hands over its canvas as Module.canvas and may set Module.onShowEnded.
mergeInto(LibraryManager.library, {
  $vexorPage: {
    context: null,
    audio: null,
    onKeyDown: null,
    onGesture: null,
  },

  // Finds the canvas and listens for key presses; returns 0 when there is nothing to draw on.
  vexorPageAttach__deps: ['$vexorPage'],
  vexorPageAttach: function (platform) {
    var canvas = Module['canvas'];
    var context = canvas && canvas.getContext ? canvas.getContext('2d') : null;
    if (!context) return 0;
    vexorPage.context = context;
    vexorPage.onKeyDown = function (event) {
      // The show names keys by the codes of the key-name table; a key that a layout turns into
      // Esc counts as Esc.
      var code = event.key === 'Escape' ? 'Escape' : event.code || '';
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

  // Puts a picture of red, green, blue and opacity bytes on the canvas, resizing it to fit.
  vexorDrawPicture__deps: ['$vexorPage'],
  vexorDrawPicture: function (rgba, width, height) {
    var context = vexorPage.context;
    var canvas = context.canvas;
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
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
