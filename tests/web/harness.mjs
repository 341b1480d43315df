// What the browser tests and the page benchmarks share: a test site made from the built one (its test page
// and the scripts beside it, on one origin), the game served by its own server (quintaro-server) behind a
// front that counts bytes and can play a slow or dead link, Debian's headless Chromium through
// puppeteer-core, and scripted runs in the page.
import { execFile, spawn } from "node:child_process";
import { existsSync, promises as fsp } from "node:fs";
import { once } from "node:events";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

// The value after `--name` on the command line, or `dflt`.
export function option(name, dflt) {
  const argv = process.argv.slice(2);
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : dflt;
}

// Where the test site keeps the scripts (beside the pages: a scripted run takes them from its own origin).
export const SCRIPTS = "test-scripts";

// A copy of the built site with the test page, and the end-to-end and browser-test scripts under SCRIPTS/.
// The caller removes it.
export async function testSite(siteDir) {
  const out = await fsp.mkdtemp(path.join(os.tmpdir(), "quintaro-test-site-"));
  await promisify(execFile)(process.execPath, [path.join(repo, "tools/web/stage.mjs"), "--build", siteDir,
                                               "--icons", siteDir, "--out", out, "--test-page"]);
  await fsp.cp(path.join(repo, "tests/e2e"), path.join(out, SCRIPTS, "e2e"), { recursive: true });
  await fsp.cp(path.join(repo, "tests/web/scripts"), path.join(out, SCRIPTS, "web"), { recursive: true });
  return out;
}

// Holds a response to a slow link: `latencyMs` before its first byte, then all responses together at
// `bitsPerSecond` (the writes are queued and released in time; the file streams wait for each).
function slowLink(res, link) {
  const write = res.write.bind(res), end = res.end.bind(res);
  let queue = new Promise((r) => setTimeout(r, link.latencyMs));
  const later = (at, fn) => { queue = queue.then(() => new Promise((r) => setTimeout(r, Math.max(0, at - Date.now())))).then(fn); };
  res.write = (chunk, encoding, cb) => {
    const bytes = Buffer.byteLength(chunk, typeof encoding === "string" ? encoding : undefined);
    link.freeAt = Math.max(link.freeAt, Date.now()) + (bytes * 8000) / link.bitsPerSecond;
    later(link.freeAt, () => { if (!res.destroyed) write(chunk, encoding, cb); res.emit("drain"); });
    return false;
  };
  res.end = (chunk, encoding, cb) => {
    if (chunk && typeof chunk !== "function") res.write(chunk, encoding);
    later(0, () => end(typeof chunk === "function" ? chunk : cb));
    return res;
  };
}

// The game's own server on a loopback port of its own, serving `root`, with a throw-away data folder. Rate
// limits are off: every browser context of the tests is a new player from 127.0.0.1.
async function startGameServer(root) {
  const bin = option("--server", path.join(repo, "build/release/server/quintaro-server"));
  const data = await fsp.mkdtemp(path.join(os.tmpdir(), "quintaro-server-data-"));
  const child = spawn(bin, ["--site", root, "--host", "127.0.0.1", "--port", "0", "--data", data,
                            "--rate-player", "0", "--rate-address", "0"], { stdio: ["ignore", "pipe", "pipe"] });
  let out = "";
  const port = await new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => {
      out += d;
      const m = /listening on http:\/\/[^:]+:(\d+)/.exec(out);
      if (m) resolve(Number(m[1]));
    });
    child.stderr.on("data", (d) => { out += d; });
    child.on("error", reject);
    child.on("exit", (code) => reject(new Error(`quintaro-server ended (${code}): ${out}`)));
  });
  return {
    port,
    stop: async () => {
      if (child.exitCode === null) {
        child.kill("SIGTERM");
        await once(child, "exit");
      }
      await fsp.rm(data, { recursive: true, force: true });
    },
  };
}

// A front on the game's server that counts the bytes it puts on the wire (headers and bodies, as sent), and
// can be stopped with its open connections. offline(true) makes it drop every request but the scripts' (the
// game's files must then come from the offline copy); `link` ({bitsPerSecond, latencyMs}) makes it a slow one.
export async function serve(root, link = null) {
  const game = await startGameServer(root);
  const handler = (req, res) => {
    const up = http.request({ host: "127.0.0.1", port: game.port, path: req.url, method: req.method,
                              headers: req.headers }, (answer) => {
      res.writeHead(answer.statusCode, answer.headers);
      answer.pipe(res);
    });
    up.on("error", () => res.destroy());
    res.on("close", () => up.destroy());
    req.pipe(up);
  };
  const server = http.createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  let offline = false;
  const shared = link && { ...link, freeAt: 0 };
  let requests = 0, refused = null;
  const asked = [];
  server.on("request", (req, res) => {
    ++requests;
    asked.push(req.url.split("?")[0]);
    if (offline && !req.url.startsWith(`/${SCRIPTS}/`)) return res.destroy();
    if (refused && refused.test(req.url)) return res.destroy();
    if (shared) slowLink(res, shared);
    handler(req, res);
  });
  const sockets = new Set();
  let closedBytes = 0;
  server.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => { closedBytes += s.bytesWritten; sockets.delete(s); });
  });
  return {
    root,
    origin: `http://127.0.0.1:${server.address().port}`,
    offline: (on) => { offline = on; },
    // Drops the requests whose address matches (null: none), as a failing link would.
    refuse: (pattern) => { refused = pattern; },
    requests: () => requests,
    paths: () => asked.slice(),  // every path asked for, in order
    bytesSent: () => closedBytes + [...sockets].reduce((n, s) => n + s.bytesWritten, 0),
    resetBytes: () => { closedBytes = -[...sockets].reduce((n, s) => n + s.bytesWritten, 0); },
    stop: async () => {
      for (const s of sockets) s.destroy();
      await new Promise((resolve) => server.close(() => resolve()));
      await game.stop();
    },
  };
}

export function chromiumPath() {
  for (const p of [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (p && existsSync(p)) return p;
  throw new Error("no Chromium found (install Debian's chromium package or set CHROMIUM)");
}

export async function launch() {
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    // WebGL through SwiftShader: these machines have no GPU.
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
           "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
           "--disable-backgrounding-occluded-windows", "--no-first-run", "--no-default-browser-check"],
  });
}

// A page in a context of its own (fresh storage, no service worker), landscape phone-like size.
export async function freshPage(browser, context) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  page.quintaroLog = [];
  page.quintaroErrors = [];  // what reached console.error
  page.on("console", (m) => {
    page.quintaroLog.push(m.text());
    if (m.type() === "error") page.quintaroErrors.push(m.text());
  });
  page.on("pageerror", (e) => page.quintaroLog.push("pageerror: " + e.message));
  return { ctx, page };
}

// The test page's address of a scripted run of SCRIPTS/`file` on `site` (the test site's server): the
// script's "# args: --set k=v ..." line becomes set= parameters.
export async function scriptUrl(site, file, seed = 7) {
  const text = await fsp.readFile(path.join(site.root, SCRIPTS, file), "utf8");
  const params = new URLSearchParams();
  params.set("script", `${site.origin}/${SCRIPTS}/${file}`);
  params.set("seed", String(seed));
  const args = (/^# args: (.*)$/m.exec(text) || [, ""])[1].trim().split(/\s+/).filter(Boolean);
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === "--set" && i + 1 < args.length) params.append("set", args[++i]);
    else throw new Error(`${file}: the page takes only --set arguments, got ${args[i]}`);
  }
  return `${site.origin}/test.html?${params}`;
}

// Opens the address and waits for the run's outcome in the title ("PASS" or "FAIL ...").
export async function runInPage(page, url, timeoutMs = 180000) {
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await page.waitForFunction(() => /^(PASS|FAIL)/.test(document.title), { timeout: timeoutMs, polling: 100 });
  return page.title();
}

export async function waitFirstFrame(page, timeoutMs = 60000) {
  await page.waitForFunction(() => typeof window.quintaroFirstFrame === "number", { timeout: timeoutMs, polling: 20 });
  return page.evaluate(() => window.quintaroFirstFrame);
}

// Waits until the service worker controls the page and holds this build's files (at least `files` of them:
// the games' packages join the copy as they are fetched).
export async function waitOfflineCopy(page, timeoutMs = 60000, files = 8) {
  await page.waitForFunction(async (files) => {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    for (const n of names) {
      const cache = await caches.open(n);
      if ((await cache.keys()).length >= files) return true;
    }
    return false;
  }, { timeout: timeoutMs, polling: 100 }, files);
}

// The files the site's service worker lists: [name, bytes, hash, "on-demand"?].
export async function siteFiles(root) {
  return JSON.parse(/const FILES = (\[.*\]);/.exec(await fsp.readFile(path.join(root, "sw.js"), "utf8"))[1]);
}
