// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Keeps the whole site in the browser for play without a network: every file
// of the site is fetched when this worker is installed, and answered from the
// browser's cache from then on. tools/build-web writes the list of files and
// the site's version (a digest of them all) below, so a page added to the
// site is kept without a change here, and any changed file makes a new
// worker: the browser installs it beside the old one when it is served,
// fetching every file afresh, and it takes over at once, dropping the old
// version's files. A page already open keeps playing what it has loaded and
// gets the new version when it is loaded again. The saves are not here: they
// stay in IndexedDB.
const VERSION = 'unbuilt';
const FILES = [];

const CACHE = `kingsgate-${VERSION}`;
const CACHE_PREFIX = 'kingsgate-';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache, so no file of an older version is kept
    // under the new one.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The site's own files come from the cache, a page of the site whatever its
// query (the mode to play); anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    return kept || fetch(request);
  })());
});
