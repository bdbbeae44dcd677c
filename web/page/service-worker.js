// Keeps the page, its code and its data package for offline starts. Network
// first: a page online always gets the current build, and every answer
// refreshes the copy kept; offline, the kept copy answers. The page names the
// program it runs ("?program=index" or "index-mt", the threaded one): only
// that one's files are fetched ahead.
const CACHE = 'kelvara';
const program = new URL(self.location).searchParams.get('program') === 'index-mt' ? 'index-mt' : 'index';
const pageFiles = ['manifest.webmanifest', 'favicon.ico', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
const programFiles = program === 'index-mt'
  ? ['index-mt.js', 'index-mt.wasm', 'index-mt.worker.js', 'index-mt.data']
  : ['index.js', 'index.wasm', 'index.data'];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(['./', 'index.html', 'host.js', ...pageFiles, ...programFiles])),
  );
  self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') {
    return;
  }
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, { ignoreSearch: true })),
  );
});
