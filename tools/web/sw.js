// The service worker of the browser game (made by tools/web/pack.py): the game's files are kept in
// a cache named after this build, so that a visited game starts and plays without a network.
// Requests go to the network first (the browser's own cache and the server's ETag make that a few
// hundred bytes when nothing changed) and the kept copy answers when the network fails; a new
// build's worker fills its own cache and removes the old ones.
'use strict';
const CACHE = 'pushrun-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('pushrun-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Only the game's own files: the remote configuration and the game-centre routes go to the network
// as they are (the game handles their failure itself).
function kept(url) {
  if (url.origin !== self.location.origin) return false;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
  return FILES.includes(name) || url.pathname.endsWith('/fonts/wqy-microhei.ttc') || url.pathname.endsWith('/');
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (!kept(url)) return;
  // The page's address may carry the game's arguments: one kept copy answers them all.
  const key = url.origin + url.pathname;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      // Kept again only when it changed (a visit that got 304s writes nothing).
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.match(key).then((hit) => {
        const tag = copy.headers.get('ETag');
        if (!hit || !tag || hit.headers.get('ETag') !== tag) return cache.put(key, copy);
      }));
    }
    return response;
  }).catch(() => caches.open(CACHE).then((cache) => cache.match(key)).then((hit) => {
    if (hit) return hit;
    return new Response('offline, and this file was never kept: ' + url.pathname, { status: 503 });
  })));
});
