// What the browser tests and the page benchmarks share: the local servers (the built site, and a second
// origin for scripts), Debian's headless Chromium through puppeteer-core, and scripted runs in the page.
import { existsSync, promises as fsp } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { startServer } from "../../web/serve.mjs";

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

// The value after `--name` on the command line, or `dflt`.
export function option(name, dflt) {
  const argv = process.argv.slice(2);
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : dflt;
}

// A server that counts the bytes it puts on the wire (headers and bodies, as sent), and can be stopped
// with its open connections.
export async function serve(root) {
  const server = await startServer({ root, host: "127.0.0.1", port: 0, quiet: true });
  const sockets = new Set();
  let closedBytes = 0;
  server.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => { closedBytes += s.bytesWritten; sockets.delete(s); });
  });
  return {
    root,
    origin: `http://127.0.0.1:${server.address().port}`,
    bytesSent: () => closedBytes + [...sockets].reduce((n, s) => n + s.bytesWritten, 0),
    resetBytes: () => { closedBytes = -[...sockets].reduce((n, s) => n + s.bytesWritten, 0); },
    stop: () => new Promise((resolve) => {
      for (const s of sockets) s.destroy();
      server.close(() => resolve());
    }),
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
  page.on("console", (m) => page.quintaroLog.push(m.text()));
  page.on("pageerror", (e) => page.quintaroLog.push("pageerror: " + e.message));
  return { ctx, page };
}

// The page address of a scripted run (`scripts`: the server of the scripts, {origin, root}): the script's "# args: --set k=v ..." line becomes set= parameters.
export async function scriptUrl(site, scripts, file, seed = 7) {
  const text = await fsp.readFile(path.join(scripts.root, file), "utf8");
  const params = new URLSearchParams();
  params.set("script", `${scripts.origin}/${file}`);
  params.set("seed", String(seed));
  const args = (/^# args: (.*)$/m.exec(text) || [, ""])[1].trim().split(/\s+/).filter(Boolean);
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === "--set" && i + 1 < args.length) params.append("set", args[++i]);
    else throw new Error(`${file}: the page takes only --set arguments, got ${args[i]}`);
  }
  return `${site}/index.html?${params}`;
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

// Waits until the service worker controls the page and holds this build's files.
export async function waitOfflineCopy(page, timeoutMs = 60000) {
  await page.waitForFunction(async () => {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    for (const n of names) {
      const cache = await caches.open(n);
      if ((await cache.keys()).length >= 8) return true;
    }
    return false;
  }, { timeout: timeoutMs, polling: 100 });
}
