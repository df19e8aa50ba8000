// Keeps the built site for offline use: on install every file of the build is cached under a
// name made of the site's address and the build's version, and requests are answered from that
// cache first. A new build has another version (finish-site.mjs fills both lists in), so its
// worker installs beside the old one, takes over and removes the old cache. Paths are relative
// to the worker's scope, so the site works from any folder of any static host.
'use strict';

const VERSION = '@SITE_VERSION@';
const FILES = ['@SITE_FILES@'];
const PREFIX = `morilo:${self.registration.scope}:`;
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE)
        .then((cache) => cache.addAll(FILES.map((name) => new Request(name, { cache: 'reload' }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names
            .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    // The link's part after # never reaches the worker; a query string is ignored, so that
    // any address of the page opens offline.
    event.respondWith(caches.open(CACHE)
        .then((cache) => cache.match(request, { ignoreSearch: true }))
        .then((hit) => hit || fetch(request)));
});
