// The show's worker: runs the show's code (vexor-advert.js and its wasm) away from the page's
// main thread, drawing on the canvas that the page has handed over as an OffscreenCanvas. The page
// sends the canvas first and then the wasm, which it has compiled from the request its preload
// made; everything else goes both ways in the messages that browser.js describes.
'use strict';

var Module = null;
// The page's messages that came before the show's code was there to take them.
var pending = [];
var wasmModule = null;
var onWasm = null;

function post(message, transfer) {
  self.postMessage(message, transfer || []);
}

function start(canvas) {
  Module = {
    canvas: canvas,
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
  self.Module = Module;
  importScripts('vexor-advert.js');
  pending.forEach(Module.receive);
  pending = [];
}

self.onmessage = function (event) {
  var message = event.data;
  if (message.type === 'start') {
    start(message.canvas);
  } else if (message.type === 'wasm') {
    wasmModule = message.module;
    if (onWasm) onWasm();
  } else if (Module && Module.receive) {
    Module.receive(message);
  } else {
    pending.push(message);
  }
};
