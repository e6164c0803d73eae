// Keeps the page's files, so that after one visit the page plays with the network gone. Each
// build's files go into a store named after their digest (the build writes it here): a new
// build's worker fills its own store, takes over and removes the stores of the builds before.
'use strict';
const store = 'kolumbra-@SITE_VERSION@';
const files = [@SITE_FILES@];

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(store)
        .then((cache) => cache.addAll(files.map((file) => new Request(file, {cache: 'reload'}))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names
            .filter((name) => name.startsWith('kolumbra-') && name !== store)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The kept files first, for a start as quick as the network's, even offline; the network for
// anything else. The browser looks for a new worker at each visit: a new build's takes over
// once it has kept its files, and the page then says that a reload plays the new build.
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    event.respondWith(caches.open(store)
        .then((cache) => cache.match(event.request, {ignoreSearch: true}))
        .then((kept) => kept || fetch(event.request)));
});
