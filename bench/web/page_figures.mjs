#!/usr/bin/env node
// Figures of the browser build in Debian's headless Chromium on this machine, with the native release build
// measured in the same run for comparison:
//   - first frame after opening the page (ms since navigation start): cold (fresh storage, no offline copy)
//     and warm (the installed offline copy), median of three;
//   - frame cost of the same scripted scene (tests/web/scripts/frame_cost.script) in the page and in the
//     native window build (software renderer under a virtual X server).
//
//   node bench/web/page_figures.mjs [--site build/web/site] [--native build/release/quintaro]
import { spawn } from "node:child_process";
import { promises as fsp } from "node:fs";
import path from "node:path";
import { freshPage, launch, repo, runInPage, serve, waitFirstFrame, waitOfflineCopy } from "../../tests/web/harness.mjs";

const argv = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : dflt;
};
const siteDir = path.resolve(opt("--site", path.join(repo, "build/web/site")));
const native = path.resolve(opt("--native", path.join(repo, "build/release/quintaro")));
const script = path.join(repo, "tests/web/scripts/frame_cost.script");
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function nativeFrameCost() {
  const data = await fsp.mkdtemp("/tmp/quintaro-bench-");
  const t0 = process.hrtime.bigint();
  const out = await new Promise((resolve, reject) => {
    const p = spawn("xvfb-run", ["-a", "-s", "-screen 0 1280x720x24", native, "--script", script, "--seed", "7",
                                 "--data-dir", data, "--report"], { env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
    let text = "";
    p.stdout.on("data", (d) => { text += d; });
    p.on("error", reject);
    p.on("close", (code) => (code === 0 ? resolve(text) : reject(new Error(`native run exited ${code}`))));
  });
  const wallMs = Number(process.hrtime.bigint() - t0) / 1e6;
  await fsp.rm(data, { recursive: true, force: true });
  const first = Number(/first-frame-ms ([\d.]+)/.exec(out)[1]);
  const [, run, drawn] = /frames-run (\d+) frames-drawn (\d+)/.exec(out).map(Number);
  // Everything after the first frame is the scripted scene (the program's exit is small beside it).
  return { frames: run, drawn, ms: wallMs - first };
}

const site = await serve(siteDir);
const scripts = await serve(path.dirname(script));
const browser = await launch();
try {
  const cold = [], warm = [];
  for (let i = 0; i < 3; ++i) {
    const { ctx, page } = await freshPage(browser);
    await page.goto(`${site.origin}/index.html`);
    cold.push(await waitFirstFrame(page));
    await waitOfflineCopy(page);
    await page.goto(`${site.origin}/index.html`);
    warm.push(await waitFirstFrame(page));
    await ctx.close();
  }
  console.log(`first frame, cold cache: ${median(cold).toFixed(0)} ms (runs ${cold.map((x) => x.toFixed(0)).join(", ")})`);
  console.log(`first frame, warm (offline copy): ${median(warm).toFixed(0)} ms (runs ${warm.map((x) => x.toFixed(0)).join(", ")})`);

  const { ctx, page } = await freshPage(browser);
  const title = await runInPage(page, `${site.origin}/index.html?script=${scripts.origin}/frame_cost.script&seed=7`);
  if (title !== "PASS") throw new Error(`frame-cost run: ${title}`);
  const web = await page.evaluate(() => window.quintaroFrameStats);
  await ctx.close();
  const nat = await nativeFrameCost();
  const perWeb = web.ms / web.frames, perNat = nat.ms / nat.frames;
  console.log(`frame cost, page: ${perWeb.toFixed(2)} ms a frame (${web.frames} frames, ${web.drawn} drawn)`);
  console.log(`frame cost, native: ${perNat.toFixed(2)} ms a frame (${nat.frames} frames, ${nat.drawn} drawn)`);
  console.log(`page / native: ${(perWeb / perNat).toFixed(2)}x`);
} finally {
  await browser.close();
  await site.stop();
  await scripts.stop();
}
