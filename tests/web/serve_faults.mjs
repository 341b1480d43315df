#!/usr/bin/env node
// The browser tests' server (web/serve.mjs) against the faults of an open web server: malformed targets,
// abandoned downloads leaking files, a symlink out of the root, missing security headers.
import { promises as fsp, readdirSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { startServer } from "../../web/serve.mjs";

const root = await fsp.mkdtemp(path.join(os.tmpdir(), "serve-faults-"));
await fsp.writeFile(path.join(root, "index.html"), "<!doctype html>");
await fsp.writeFile(path.join(root, "quintaro.data"), Buffer.alloc(24 << 20, 120));
await fsp.symlink("/etc/passwd", path.join(root, "passwd"));
const server = await startServer({ root, host: "127.0.0.1", port: 0, quiet: true });
const port = server.address().port;
let failed = 0;
const check = (ok, what) => { if (!ok) { failed++; console.error(`FAIL ${what}`); } };

// Sends raw bytes; resolves with the status and the headers once they arrive, or when the server closes.
function exchange(target, { leaveAfterFirstBytes = false } = {}) {
  return new Promise((resolve) => {
    const s = net.connect(port, "127.0.0.1", () => s.write(`GET ${target} HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n`));
    let data = "";
    s.on("data", (d) => {
      data += d.toString("latin1");
      if (leaveAfterFirstBytes || data.includes("\r\n\r\n")) { s.destroy(); resolve(data); }
    });
    s.on("error", () => resolve(data));
    s.on("close", () => resolve(data));
  });
}
const status = (a) => Number((/^HTTP\/1\.1 (\d+)/.exec(a) || [0, 0])[1]);

for (const t of ["//[::1/", "http://a:99999/", "/%", "/..%2f..%2fetc%2fpasswd", "/%00"]) {
  const s = status(await exchange(t));
  check(s === 400 || s === 404, `${t} answered ${s}`);
}
check(status(await exchange("/")) === 200, "the server still answers after malformed targets");
check(status(await exchange("/passwd")) === 404, "a symlink out of the root is refused");
const head = await exchange("/");
for (const h of ["content-security-policy:", "x-content-type-options: nosniff", "referrer-policy:", "cross-origin-opener-policy:"])
  check(head.toLowerCase().includes(h), `header ${h}`);
check(head.includes("frame-ancestors 'none'"), "frame-ancestors");

const openFiles = () => readdirSync("/proc/self/fd").length;
const before = openFiles();
for (let i = 0; i < 300; ++i) await exchange("/quintaro.data", { leaveAfterFirstBytes: true });
let after = openFiles();
for (let i = 0; i < 50 && after > before + 2; ++i) {
  await new Promise((r) => setTimeout(r, 100));
  after = openFiles();
}
check(after <= before + 2, `open files ${before} before 300 abandoned downloads, ${after} after`);

server.close();
await fsp.rm(root, { recursive: true, force: true });
console.log(failed ? `serve_faults: ${failed} failed` : "serve_faults: all held");
process.exit(failed ? 1 : 0);
