// The offline copy of the game: every file of this build in a cache named after the build, so a new build
// replaces it whole. Scripts for scripted runs, the time service and anything else pass straight through.
const VERSION = "__QUINTARO_VERSION__";
const FILES = __QUINTARO_FILES__;  // [name, bytes] of this build

const CACHE = "quintaro-" + VERSION;
const SCOPE = new URL(self.registration.scope);
const CACHED_PATHS = new Set(FILES.map(([f]) => new URL(f, SCOPE).pathname));
const TOTAL = FILES.reduce((n, [, bytes]) => n + bytes, 0);

// The page shows the download on its loading screen.
async function report(loaded) {
  for (const c of await self.clients.matchAll({ includeUncontrolled: true, type: "window" }))
    c.postMessage({ quintaro: "install-progress", loaded, total: TOTAL });
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    let loaded = 0;
    await Promise.all(FILES.map(async ([name]) => {
      const url = new URL(name, SCOPE);
      const res = await fetch(url, { cache: "no-cache" });
      if (!res.ok) throw new Error(`${url.pathname}: HTTP status ${res.status}`);
      const reader = res.body.getReader();
      const chunks = [];
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        loaded += value.length;
        report(loaded);
      }
      const headers = new Headers(res.headers);
      for (const h of ["Content-Encoding", "Content-Length"]) headers.delete(h);  // stored decoded
      await cache.put(url, new Response(new Blob(chunks), { status: 200, headers }));
    }));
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
