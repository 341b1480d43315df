// The offline copy of the game: every file of this build in a cache named after the build, so a new build
// replaces it whole. Scripts for scripted runs, the time service and anything else pass straight through.
const VERSION = "__QUINTARO_VERSION__";
const FILES = __QUINTARO_FILES__;
const CACHE = "quintaro-" + VERSION;
const SCOPE = new URL(self.registration.scope);
const CACHED_PATHS = new Set(FILES.map((f) => new URL(f, SCOPE).pathname));

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Revalidated against the server: files the page just downloaded come from the HTTP cache as 304s.
    await cache.addAll(FILES.map((f) => new Request(new URL(f, SCOPE), { cache: "no-cache" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("quintaro-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET") return;
  const url = new URL(req.url);
  if (url.origin !== SCOPE.origin) return;
  let path = url.pathname;
  if (path === SCOPE.pathname) path = new URL("index.html", SCOPE).pathname;
  if (!CACHED_PATHS.has(path)) return;  // never cached: scripts, the time service, anything unknown
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's query (?script=...&seed=...) does not pick a different file.
    const hit = await cache.match(new URL(path, SCOPE).href, { ignoreSearch: true });
    return hit || fetch(req);
  })());
});
