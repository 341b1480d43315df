// The offline copy of the game: every file of this build in one cache, each under its name and the hash of
// its bytes, so a new build downloads only the files that changed and the old copies go once it is active.
// The games' asset packages ("on-demand") are not fetched at install: each is kept as the page first fetches it
// (on entry to its game, or in the background once the home screen is up). Scripts for scripted runs, the time
// service and anything else pass straight through.
const VERSION = "__QUINTARO_VERSION__";
const FILES = __QUINTARO_FILES__;  // [name, bytes, hash, "on-demand"?] of this build

const CACHE = "quintaro-files";
const SCOPE = new URL(self.registration.scope);
const HASH_OF_PATH = new Map(FILES.map(([f, , h]) => [new URL(f, SCOPE).pathname, h]));
const ON_DEMAND = new Set(FILES.filter((f) => f[3] === "on-demand").map(([f]) => new URL(f, SCOPE).pathname));
// The cache key of a file of this build.
const keyOf = (path, hash) => new URL(path + "?v=" + hash, SCOPE).href;

// The page shows the download on its loading screen.
async function report(loaded, total) {
  for (const c of await self.clients.matchAll({ includeUncontrolled: true, type: "window" }))
    c.postMessage({ quintaro: "install-progress", loaded, total, version: VERSION });
}

// A response as the cache keeps it: its body decoded, so without the headers of the encoded one.
function decoded(res, body) {
  const headers = new Headers(res.headers);
  for (const h of ["Content-Encoding", "Content-Length"]) headers.delete(h);
  return new Response(body, { status: 200, headers });
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const missing = [];
    for (const [name, bytes, hash, when] of FILES) {
      if (when === "on-demand") continue;
      const path = new URL(name, SCOPE).pathname;
      if (!(await cache.match(keyOf(path, hash)))) missing.push([name, bytes, hash]);
    }
    const total = missing.reduce((n, [, bytes]) => n + bytes, 0);
    let loaded = 0;
    report(0, total);
    await Promise.all(missing.map(async ([name, , hash]) => {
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
        report(loaded, total);
      }
      await cache.put(keyOf(url.pathname, hash), decoded(res, new Blob(chunks)));
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    // Copies of earlier builds: whole caches of the old layout, and files this build no longer lists.
    for (const name of await caches.keys())
      if (name.startsWith("quintaro-") && name !== CACHE) await caches.delete(name);
    const cache = await caches.open(CACHE);
    const kept = new Set(FILES.map(([f, , h]) => keyOf(new URL(f, SCOPE).pathname, h)));
    for (const req of await cache.keys()) if (!kept.has(req.url)) await cache.delete(req);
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
  const hash = HASH_OF_PATH.get(path);
  if (!hash) return;  // never cached: scripts, the time service, anything unknown
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's query (?script=...&seed=...) does not pick a different file.
    const key = keyOf(path, hash);
    const hit = await cache.match(key);
    if (hit) return hit;
    const res = await fetch(req);
    // An on-demand file is kept as it streams to the page (the one download serves both).
    if (res.ok && ON_DEMAND.has(path)) event.waitUntil(res.clone().blob().then((b) => cache.put(key, decoded(res, b))));
    return res;
  })());
});
