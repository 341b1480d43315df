#!/usr/bin/env node
// The local web server for the browser build: serves a folder (the built site) compressed, answers the
// trusted-time path the game asks (so daily claims can be tried), and runs in the foreground until it is
// stopped (ending its process group ends it).
//
//   node web/serve.mjs --root DIR [--host 127.0.0.1] [--port 8000] [--quiet]
//
// Files with a precompressed twin (NAME.br, NAME.gz, made when the site is staged) are sent as that twin
// when the browser accepts it; other text files are compressed on the fly. Any origin may read the files
// (CORS), so scripts for scripted runs can come from a second server on this machine. The browser tests use
// it; the game itself is served by quintaro-server (./setup.sh web).
import { createServer } from "node:http";
import { createReadStream, promises as fsp } from "node:fs";
import path from "node:path";
import { pipeline } from "node:stream";
import zlib from "node:zlib";

function parseArgs(argv) {
  const o = { root: process.cwd(), host: "127.0.0.1", port: 8000, quiet: false };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === "--root") o.root = value();
    else if (a === "--host") o.host = value();
    else if (a === "--port") {
      o.port = Number(value());
      if (!Number.isInteger(o.port) || o.port < 0 || o.port > 65535) throw new Error("--port wants 0..65535");
    } else if (a === "--quiet") o.quiet = true;
    else throw new Error(`unknown option ${a}`);
  }
  o.root = path.resolve(o.root);
  return o;
}

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json; charset=utf-8",
  ".webmanifest": "application/manifest+json; charset=utf-8", ".png": "image/png", ".svg": "image/svg+xml",
  ".css": "text/css; charset=utf-8", ".script": "text/plain; charset=utf-8", ".txt": "text/plain; charset=utf-8",
  ".ico": "image/x-icon",
};
const COMPRESSIBLE = new Set([".html", ".js", ".mjs", ".wasm", ".data", ".json", ".webmanifest", ".svg", ".css", ".script", ".txt"]);

// The plain-text time report the game reads (its third line carries the time).
export function timeReport(now = new Date(), clientIp = "127.0.0.1") {
  const iso = now.toISOString().replace("Z", "").replace(/\.(\d{3})$/, ".$1000") + "+00:00";
  const unix = Math.floor(now.getTime() / 1000);
  return `abbreviation: UTC\nclient_ip: ${clientIp}\ndatetime: ${iso}\nday_of_week: ${now.getUTCDay()}\n` +
    `timezone: Etc/UTC\nunixtime: ${unix}\n`;
}

const TIME_PATH = "/api/timezone/Etc/UTC.txt";

function pickEncoding(accept) {
  const a = String(accept || "");
  if (/\bbr\b/.test(a)) return "br";
  if (/\bgzip\b/.test(a)) return "gzip";
  return "";
}

// The headers of every answer. The page may fetch from other servers of this machine (the scripts' origin).
const SECURITY = {
  "Content-Security-Policy": "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'unsafe-hashes' " +
    "'sha256-cwPror8N/Ds4hiaerviPOQ1rJd1zjNrEPnNZvr5x7Z8='; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; " +
    "media-src 'self' blob:; worker-src 'self'; manifest-src 'self'; connect-src 'self' http://127.0.0.1:* " +
    "http://localhost:*; object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'",
  "X-Content-Type-Options": "nosniff",
  "Referrer-Policy": "no-referrer",
  "Cross-Origin-Opener-Policy": "same-origin",
};

// The real file inside the real root, or null (a symlink out of the root, a missing or odd file).
async function insideRoot(realRoot, file) {
  try {
    const real = await fsp.realpath(file);
    if (!real.startsWith(realRoot + path.sep)) return null;
    return (await fsp.stat(real)).isFile() ? real : null;
  } catch { return null; }
}

export async function startServer(options) {
  const { root, host, port, quiet } = options;
  const realRoot = await fsp.realpath(root);
  const server = createServer(async (req, res) => {
    const common = { "Access-Control-Allow-Origin": "*", ...SECURITY };
    let url;
    try {
      url = new URL(req.url, "http://localhost");
      if (!req.url.startsWith("/") || req.url.startsWith("//")) throw new Error("not a path");
    } catch {
      res.writeHead(400, { ...common, "Content-Type": "text/plain; charset=utf-8" });
      return res.end("bad request\n");
    }
    const log = (status) => { if (!quiet) console.log(`${req.method} ${url.pathname} ${status}`); };
    if (req.method === "OPTIONS") {
      res.writeHead(204, { ...common, "Access-Control-Allow-Methods": "GET, HEAD", "Access-Control-Max-Age": "600" });
      return res.end();
    }
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { ...common, Allow: "GET, HEAD" });
      return res.end();
    }
    if (url.pathname === TIME_PATH || url.pathname === "/unavailable" + TIME_PATH) {
      const ok = url.pathname === TIME_PATH;
      const body = ok ? timeReport() : "unavailable\n";
      res.writeHead(ok ? 200 : 503, { ...common, "Content-Type": "text/plain; charset=utf-8", "Cache-Control": "no-store" });
      log(ok ? 200 : 503);
      return res.end(req.method === "HEAD" ? undefined : body);
    }
    // Only files inside the root, never a path that climbs out of it or names a hidden file.
    let rel;
    try { rel = decodeURIComponent(url.pathname); } catch { rel = "\0"; }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(realRoot, "." + rel);
    const inside = file.startsWith(realRoot + path.sep) && !rel.includes("\0") && !/\/\./.test(rel);
    const real = inside ? await insideRoot(realRoot, file) : null;
    const stat = real ? await fsp.stat(real) : null;
    if (!stat) {
      res.writeHead(404, { ...common, "Content-Type": "text/plain; charset=utf-8" });
      log(404);
      return res.end("not found\n");
    }
    const ext = path.extname(file);
    const headers = {
      ...common,
      "Content-Type": TYPES[ext] || "application/octet-stream",
      // Always revalidated: the service worker's versioned cache is what makes repeat visits fast.
      "Cache-Control": "no-cache",
      "ETag": `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`,
      "Vary": "Accept-Encoding",
    };
    if (req.headers["if-none-match"] === headers.ETag) {
      res.writeHead(304, headers);
      log(304);
      return res.end();
    }
    const enc = COMPRESSIBLE.has(ext) ? pickEncoding(req.headers["accept-encoding"]) : "";
    let source = real, onTheFly = null;
    if (enc) {
      const twin = await insideRoot(realRoot, file + (enc === "br" ? ".br" : ".gz"));
      if (twin) source = twin;
      else onTheFly = enc === "br" ? zlib.createBrotliCompress({ params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 5 } })
                                   : zlib.createGzip({ level: 6 });
      headers["Content-Encoding"] = enc;
    }
    if (!enc) headers["Content-Length"] = stat.size;
    else if (!onTheFly) headers["Content-Length"] = (await fsp.stat(source)).size;
    res.writeHead(200, headers);
    log(200);
    if (req.method === "HEAD") return res.end();
    // pipeline closes the file when the client leaves half way.
    const done = () => {};
    if (onTheFly) pipeline(createReadStream(source), onTheFly, res, done);
    else pipeline(createReadStream(source), res, done);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}` || process.argv[1]?.endsWith("serve.mjs")) {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`serve.mjs: ${e.message}`);
    console.error("usage: node web/serve.mjs --root DIR [--host 127.0.0.1] [--port 8000] [--quiet]");
    process.exit(2);
  }
  startServer(options).then((server) => {
    const { port } = server.address();
    const shown = options.host === "0.0.0.0" || options.host === "::" ? "<this machine's address>" : options.host;
    console.log(`Quintaro is served at http://${shown}:${port}/ (Ctrl+C stops the server)`);
    for (const sig of ["SIGINT", "SIGTERM"]) process.on(sig, () => { server.close(); process.exit(0); });
  }, (e) => {
    console.error(`serve.mjs: cannot listen on ${options.host}:${options.port}: ${e.message}`);
    process.exit(1);
  });
}
