// The page's two ways of drawing the show's picture on its canvas, both with the same four calls:
// upload(bytes, width, height, runs, whole) takes the picture's changed rows (runs of
// [first, count] source rows, or all of them when `whole`), layout(width, height, mode,
// prescaleX, prescaleY) sizes the canvas for the picture's rectangle in device pixels,
// draw(runs, reach) shows those source rows again (all of them without `runs`), and canvas is
// the canvas drawn on: the page's, or an OffscreenCanvas in a worker. `reach` holds, two by two,
// the first canvas row and the number of rows that each source row shows in.
mergeInto(LibraryManager.library, {
  // The picture as a small texture that WebGL scales in a fragment shader, with the core Scaler's
  // own arithmetic: each output pixel works out, in whole numbers, which source pixels it takes
  // and in how many 256ths it mixes them, so the page shows the desktop's picture exactly. Only
  // the changed rows go to the GPU, and no work on the main thread grows with the window's size.
  // Returns null where the browser has no WebGL.
  $vexorGlScreen: function (canvas, onRestored) {
    // The drawing is kept between frames: most frames draw nothing new, and a copy of the canvas
    // (a screenshot, a check of what it shows) then still finds the picture in it.
    var attributes = { alpha: false, antialias: false, depth: false, stencil: false,
                       premultipliedAlpha: false, preserveDrawingBuffer: true, powerPreference: 'low-power' };
    var gl = canvas.getContext('webgl', attributes);
    if (!gl) return null;
    var vertexSource =
      'attribute vec2 corner;\n' +
      'void main() { gl_Position = vec4(corner, 0.0, 1.0); }\n';
    // The taps are the Scaler's (src/picture/scaler.cpp): output pixel j's centre lies at source
    // position (2j + 1) n / 2L; nearest takes the pixel under it, sharp the two beside the
    // nearest source edge, the second by 128 + 256 p offset / 2L 256ths, rounded. A half added
    // before each floor makes the float division of whole numbers exact.
    var fragmentSource = [
      'precision highp float;',
      'uniform sampler2D picture;',
      'uniform vec2 sourceSize;',
      'uniform vec2 outputSize;',
      'uniform vec2 prescale;',
      'uniform bool sharp;',
      'vec2 tap(float j, float n, float size, float p) {',
      '  float doubleSize = 2.0 * size;',
      '  float position = (2.0 * j + 1.0) * n;',
      '  if (!sharp) return vec2(min(floor((position + 0.5) / doubleSize), n - 1.0), 0.0);',
      '  float edge = floor((position + size + 0.5) / doubleSize);',
      '  if (edge <= 0.0) return vec2(0.0, 0.0);',
      '  if (edge >= n) return vec2(n - 1.0, 0.0);',
      '  float scaled = 256.0 * p * (position - edge * doubleSize);',
      '  float rounded = floor((abs(scaled) + size + 0.5) / doubleSize);',
      '  float weight = 128.0 + (scaled < 0.0 ? -rounded : rounded);',
      '  if (weight >= 256.0) return vec2(edge, 0.0);',
      '  return vec2(edge - 1.0, max(weight, 0.0));',
      '}',
      'vec3 texel(float x, float y) {',
      '  return floor(texture2D(picture, (vec2(x, y) + 0.5) / sourceSize).rgb * 255.0 + 0.5);',
      '}',
      'vec3 mixed(vec3 a, vec3 b, float weight) {',
      '  return floor((a * (256.0 - weight) + b * weight + 128.0) / 256.0);',
      '}',
      'vec3 across(vec2 column, float y) {',
      '  vec3 a = texel(column.x, y);',
      '  if (column.y == 0.0) return a;',
      '  return mixed(a, texel(column.x + 1.0, y), column.y);',
      '}',
      'void main() {',
      '  vec2 pixel = vec2(floor(gl_FragCoord.x), outputSize.y - 1.0 - floor(gl_FragCoord.y));',
      '  vec2 column = tap(pixel.x, sourceSize.x, outputSize.x, prescale.x);',
      '  vec2 row = tap(pixel.y, sourceSize.y, outputSize.y, prescale.y);',
      '  vec3 colour = across(column, row.x);',
      '  if (row.y > 0.0) colour = mixed(colour, across(column, row.x + 1.0), row.y);',
      '  gl_FragColor = vec4(colour / 255.0, 1.0);',
      '}',
    ].join('\n');

    var state = { program: null, texture: null, uniforms: {}, sourceWidth: 0, sourceHeight: 0,
                  mode: 0, prescaleX: 1, prescaleY: 1, lost: false };

    function compile(type, source) {
      var shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS) && !gl.isContextLost()) {
        throw new Error('the page\'s WebGL shader does not compile: ' + gl.getShaderInfoLog(shader));
      }
      return shader;
    }

    // The program, the triangle that covers the canvas and the picture's texture: made at the
    // start and again after the browser has taken the context away and given it back.
    function build() {
      var program = gl.createProgram();
      gl.attachShader(program, compile(gl.VERTEX_SHADER, vertexSource));
      gl.attachShader(program, compile(gl.FRAGMENT_SHADER, fragmentSource));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS) && !gl.isContextLost()) {
        throw new Error('the page\'s WebGL program does not link: ' + gl.getProgramInfoLog(program));
      }
      gl.useProgram(program);
      var corners = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, corners);
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
      var corner = gl.getAttribLocation(program, 'corner');
      gl.enableVertexAttribArray(corner);
      gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
      var texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      state.program = program;
      state.texture = texture;
      ['picture', 'sourceSize', 'outputSize', 'prescale', 'sharp'].forEach(function (name) {
        state.uniforms[name] = gl.getUniformLocation(program, name);
      });
      gl.uniform1i(state.uniforms.picture, 0);
      state.sourceWidth = state.sourceHeight = 0;
    }

    canvas.addEventListener('webglcontextlost', function (event) {
      // Asking for the context back: the show goes on and its picture returns with it.
      event.preventDefault();
      state.lost = true;
    });
    canvas.addEventListener('webglcontextrestored', function () {
      state.lost = false;
      build();
      onRestored();
    });
    build();

    function setUniforms() {
      gl.uniform2f(state.uniforms.sourceSize, state.sourceWidth, state.sourceHeight);
      gl.uniform2f(state.uniforms.outputSize, canvas.width, canvas.height);
      gl.uniform2f(state.uniforms.prescale, state.prescaleX, state.prescaleY);
      gl.uniform1i(state.uniforms.sharp, state.mode === 0 ? 1 : 0);
    }

    return {
      canvas: canvas,
      kind: 'webgl',
      upload: function (bytes, width, height, runs, whole) {
        if (state.lost) return;
        if (whole || width !== state.sourceWidth || height !== state.sourceHeight) {
          gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                        bytes.subarray(0, width * height * 4));
          state.sourceWidth = width;
          state.sourceHeight = height;
          return;
        }
        runs.forEach(function (run) {
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, run[0], width, run[1], gl.RGBA, gl.UNSIGNED_BYTE,
                           bytes.subarray(run[0] * width * 4, (run[0] + run[1]) * width * 4));
        });
      },
      layout: function (width, height, mode, prescaleX, prescaleY) {
        if (canvas.width !== width) canvas.width = width;
        if (canvas.height !== height) canvas.height = height;
        state.mode = mode;
        state.prescaleX = prescaleX;
        state.prescaleY = prescaleY;
      },
      // Only the canvas rows that changed source rows show in are drawn again: the canvas keeps
      // the rest from before.
      draw: function (runs, reach) {
        if (state.lost || state.sourceWidth === 0) return;
        gl.viewport(0, 0, canvas.width, canvas.height);
        setUniforms();
        if (!runs || !reach) {
          gl.disable(gl.SCISSOR_TEST);
          gl.drawArrays(gl.TRIANGLES, 0, 3);
          return;
        }
        gl.enable(gl.SCISSOR_TEST);
        runs.forEach(function (run) {
          var last = run[0] + run[1] - 1;
          var first = reach[2 * run[0]];
          var end = reach[2 * last] + reach[2 * last + 1];
          if (end <= first) return;
          // Counted from the canvas's bottom.
          gl.scissor(0, canvas.height - end, canvas.width, end - first);
          gl.drawArrays(gl.TRIANGLES, 0, 3);
        });
      },
    };
  },

  // The picture on a small 2D canvas of its own, where the page has no WebGL: drawn onto the
  // page's canvas with nearest pixels, a whole number of times bigger in the sharp mode, and the
  // browser scales that the rest of the way (smoothed in the sharp mode, unsmoothed otherwise: the
  // page sets that on its canvas).
  // Returns null where the canvas has no 2D context either.
  $vexorCanvasScreen: function (canvas) {
    var context = canvas.getContext('2d', { alpha: false });
    if (!context) return null;
    // In a worker there is no document to make a canvas with.
    var source = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(0, 0) : document.createElement('canvas');
    var sourceContext = source.getContext('2d');
    return {
      canvas: canvas,
      kind: '2d',
      upload: function (bytes, width, height, runs, whole) {
        if (whole || source.width !== width || source.height !== height) {
          source.width = width;
          source.height = height;
          runs = [[0, height]];
        }
        runs.forEach(function (run) {
          var rows = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset + run[0] * width * 4, run[1] * width * 4);
          sourceContext.putImageData(new ImageData(rows, width, run[1]), 0, run[0]);
        });
      },
      layout: function (width, height, mode, prescaleX, prescaleY) {
        var canvasWidth = source.width * prescaleX;
        var canvasHeight = source.height * prescaleY;
        if (canvas.width !== canvasWidth) canvas.width = canvasWidth;
        if (canvas.height !== canvasHeight) canvas.height = canvasHeight;
      },
      // Each source row is a whole number of the canvas's rows here.
      draw: function (runs) {
        if (source.width === 0) return;
        var rowsPerRow = canvas.height / source.height;
        context.imageSmoothingEnabled = false;
        (runs || [[0, source.height]]).forEach(function (run) {
          context.drawImage(source, 0, run[0], source.width, run[1],
                            0, run[0] * rowsPerRow, canvas.width, run[1] * rowsPerRow);
        });
      },
    };
  },
});
