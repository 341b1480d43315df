#!/usr/bin/env node
// The studio's dashboard in headless Chromium: a quintaro-server gets a few players' events, the page opens
// with the studio key through its form and draws every chart without an error under its own
// Content-Security-Policy.
//   node tests/web/dashboard.mjs [--server build/release/server/quintaro-server] [--shot FILE]
import { spawn } from "node:child_process";
import { promises as fsp } from "node:fs";
import os from "node:os";
import path from "node:path";
import { freshPage, launch, option, repo } from "./harness.mjs";

const serverBin = option("--server", path.join(repo, "build/release/server/quintaro-server"));
const dir = await fsp.mkdtemp(path.join(os.tmpdir(), "dashboard-"));
const key = "studio-key-for-the-dashboard-test";
await fsp.writeFile(path.join(dir, "key"), key);
const server = spawn(serverBin, ["--port", "0", "--data", path.join(dir, "data"), "--dashboard-token",
  `file:${path.join(dir, "key")}`, "--rate-player", "0", "--rate-address", "0"], { stdio: ["ignore", "pipe", "ignore"] });
const origin = await new Promise((resolve, reject) => {
  let out = "";
  server.stdout.on("data", (d) => {
    out += d;
    const m = /listening on (http:\/\/[^/\s]+)\//.exec(out);
    if (m) resolve(m[1]);
  });
  server.on("exit", () => reject(new Error("quintaro-server ended: " + out)));
});

async function call(method, p, token, body) {
  const res = await fetch(origin + p, { method, headers: { "Content-Type": "application/json",
    ...(token ? { Authorization: `Bearer ${token}` } : {}) }, body: body && JSON.stringify(body) });
  return { status: res.status, body: await res.json() };
}

let failed = 0;
const check = (ok, what) => { if (!ok) { failed++; console.error(`FAIL ${what}`); } };
let browser;
try {
  const now = new Date().toISOString();
  for (let p = 0; p < 3; ++p) {
    const { body: { token } } = await call("POST", "/api/v1/players", null, {});
    const events = [{ name: "session_start", time: now, session: `s${p}`, params: {} }];
    for (const game of ["poker", "blackjack", "slots1", "slots2"])
      events.push({ name: "round", time: now, session: `s${p}`, params: { game, stake: 10, paid: 9 + p } });
    events.push({ name: "coins", time: now, session: `s${p}`, params: { source: "wheel", amount: 500 } });
    events.push({ name: "coins", time: now, session: `s${p}`, params: { source: "shop", amount: -100 } });
    check((await call("POST", "/api/v1/events", token, { batchId: `b${p}`, events })).status === 200, "events stored");
  }
  browser = await launch();
  const { page } = await freshPage(browser);
  await page.goto(origin + "/dashboard");
  check((await page.$("input[name=token]")) !== null, "the dashboard asks for the studio key");
  await page.type("input[name=token]", key);
  await Promise.all([page.waitForNavigation(), page.click("button")]);
  await page.waitForFunction(() => /ready/.test(document.title), { timeout: 30000 });
  const charts = await page.$$eval("svg", (s) => s.length);
  check(charts === 6, `six charts drawn, got ${charts}`);
  const table = await page.$$eval("td", (cells) => cells.map((c) => c.textContent));
  check(table.includes("99.54 %"), "video poker's exact return shown");
  const problems = page.quintaroLog.filter((l) => /pageerror|Content Security Policy|Refused/.test(l));
  check(problems.length === 0, `no page errors: ${problems.join("; ")}`);
  const shot = option("--shot", "");
  if (shot) await page.screenshot({ path: shot, fullPage: true });
} finally {
  if (browser) await browser.close();
  server.kill();
  await fsp.rm(dir, { recursive: true, force: true });
}
console.log(failed ? `dashboard: ${failed} failed` : "dashboard: all held");
process.exit(failed ? 1 : 0);
