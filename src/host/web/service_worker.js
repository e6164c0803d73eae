// Keeps the page's files, so that after one visit the page plays with the network gone. Each
// build's files go into a store named after their digest (the build writes it here, with each
// file's own digest): a new build's worker fetches its files, checks them, keeps them in its own
// store, takes over and removes the stores of the builds before.
'use strict';
const store = 'kolumbra-@SITE_VERSION@';
const digests = {@SITE_DIGESTS@};
const scope = self.registration.scope;
// The build's own addresses: its files, and the folder, which is its index.html. Whatever else
// the same address serves is left to the network, as if there were no worker.
const fileAt = new Map([[scope, 'index.html'],
                        ...Object.keys(digests).map((file) => [new URL(file, scope).href, file])]);

function hex(buffer) {
    return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0'))
        .join('');
}

// A file of the new build as the server sends it, once it is the one the build made.
async function checkedFile(file) {
    const response = await fetch(new Request(file, {cache: 'reload'}));
    if (!response.ok) throw new Error(`${file}: the server answered ${response.status}`);
    const body = await response.clone().arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', body)) !== digests[file]) {
        throw new Error(`${file} is not the file the build made (its digest differs)`);
    }
    if (file.endsWith('.wasm')) {
        try {
            await WebAssembly.compile(body);
        } catch (error) {
            throw new Error(`${file} does not compile (${error.message})`);
        }
    }
    return [file, response];
}

// Tells the console and the open pages; a failed install leaves the worker before in charge.
async function refuse(error) {
    const keptBefore = (await caches.keys()).some((name) => name.startsWith('kolumbra-'));
    const said = `kolumbra: a new build of the page is not kept: ${error.message}; ` +
        (keptBefore ? 'the build kept before plays on' : 'the page plays from the network');
    console.error(said);
    const pages = await self.clients.matchAll({type: 'window', includeUncontrolled: true});
    for (const page of pages) page.postMessage({refused: said});
    throw error;
}

self.addEventListener('install', (event) => {
    event.waitUntil(Promise.all(Object.keys(digests).map(checkedFile))
        .catch(refuse)
        .then(async (checked) => {
            const cache = await caches.open(store);
            await Promise.all(checked.map(([file, response]) => cache.put(file, response)));
            await self.skipWaiting();
        }));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names
            .filter((name) => name.startsWith('kolumbra-') && name !== store)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

function kept(file) {
    return caches.open(store).then((cache) => cache.match(file));
}

// The kept files first, for a start as quick as the network's, even offline; but the page itself
// from the network when it answers, since another site may be served at this address now. The
// browser looks for a new worker at each visit: a new build's takes over once it has kept its
// files, and the page then says that a reload plays the new build.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET') return;
    const address = new URL(request.url);
    address.search = '';
    address.hash = '';
    const file = fileAt.get(address.href);
    if (file === undefined) return;
    if (request.mode === 'navigate') {
        event.respondWith(fetch(request).catch(
            () => kept(file).then((response) => response || Response.error())));
    } else {
        event.respondWith(kept(file).then((response) => response || fetch(request)));
    }
});
