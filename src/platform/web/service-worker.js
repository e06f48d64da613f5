// Makes the page playable offline: it keeps a copy of the page's files, and every request of the
// page goes to the network first, so that a page online always gets the files as served, and a
// page offline the copies from its last visit.
'use strict';

const cacheName = 'vexor-advert';
const pageFiles = ['./', 'index.html', 'page.js', 'show-worker.js', 'vexor-advert.js', 'vexor-advert.wasm',
                   'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(pageFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(cacheName).then((cache) => cache.put(request, copy)));
    }
    return response;
  }, () => caches.match(request, { ignoreSearch: true }).then((kept) => kept || Response.error())));
});
