// The service worker that makes the game an app that plays offline. It keeps every file of one version of
// the site in one cache, named after the version (build-web.sh writes the version, a digest of the files,
// and the file list into this script). A page is served by one version from start to end: a new version
// is fetched in the background when the page opens, waits while any page of the old one is open, and
// takes over at the next start, dropping the old cache, so old code never meets new data.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `runedash-${VERSION}`;

self.addEventListener('install', (event) => {
  // 'reload' skips the browser's HTTP cache, so the cache holds exactly this version's files.
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('runedash-') && k !== CACHE).map((k) => caches.delete(k))))
      // The first visit's page is served from the cache from now on, so it plays on if the network goes.
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(async (cache) => {
      // The page's address may carry choices (?scene=…&seed=…): it is still the cached page.
      const cached = await cache.match(request, { ignoreSearch: true });
      return cached || fetch(request);
    }));
});

self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.source) event.source.postMessage({ version: VERSION });
});
