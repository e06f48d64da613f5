// The show's worker: runs the show's code (vexor-advert.js and its wasm) away from the page's
// main thread, drawing on the canvas that the page hands over as an OffscreenCanvas. The page
// sends the canvas first and then the wasm, which it has compiled from the request its preload
// made; everything else goes both ways in the messages that browser.js describes. The show's
// script loads at once, while those first messages are on their way; the show starts once the
// wasm is there, and so after the canvas.
'use strict';

var wasmModule = null;
var onWasm = null;

function post(message, transfer) {
  self.postMessage(message, transfer || []);
}

var Module = {
  canvas: null,
  vexorLink: { post: post },
  // The show's lines of text and its failures go to the page, which shows them.
  print: function (text) { post({ type: 'print', text: text }); },
  printErr: function (text) { post({ type: 'printErr', text: text }); },
  onAbort: function (what) { post({ type: 'abort', what: String(what) }); },
  instantiateWasm: function (imports, receiveInstance) {
    onWasm = function () {
      WebAssembly.instantiate(wasmModule, imports).then(function (instance) {
        receiveInstance(instance, wasmModule);
      }, function (error) {
        post({ type: 'abort', what: 'vexor-advert.wasm does not start: ' + error.message });
      });
    };
    if (wasmModule) onWasm();
    return {};
  },
};

self.onmessage = function (event) {
  var message = event.data;
  if (message.type === 'start') {
    Module.canvas = message.canvas;
  } else if (message.type === 'wasm') {
    wasmModule = message.module;
    if (onWasm) onWasm();
  } else {
    // The show's script has defined Module.receive by then: no message comes while it loads.
    Module.receive(message);
  }
};

importScripts('vexor-advert.js');
