#!/usr/bin/env node
// Figures of the browser build in Debian's headless Chromium on this machine, with the native release build
// measured in the same run for comparison:
//   - first frame after opening the page (ms since navigation start): cold (fresh storage, no offline copy)
//     and warm (the installed offline copy), median of three, with the CPU as is and throttled 4 and 6 times
//     (Chromium's CPU throttling: slow phones);
//   - frame cost of the same scripted scene (tests/web/scripts/frame_cost.script) in the page and in the
//     native window build (software renderer under a virtual X server).
//
//   node bench/web/page_figures.mjs [--site build/web/site] [--native build/release/quintaro]
import { spawn } from "node:child_process";
import { promises as fsp } from "node:fs";
import path from "node:path";
import { freshPage, launch, option, repo, runInPage, scriptUrl, serve, testSite, waitFirstFrame,
         waitOfflineCopy } from "../../tests/web/harness.mjs";

const siteDir = path.resolve(option("--site", path.join(repo, "build/web/site")));
const native = path.resolve(option("--native", path.join(repo, "build/release/quintaro")));
const script = path.join(repo, "tests/web/scripts/frame_cost.script");
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The native window build's work time per presented frame in the same phase (FrameTimes: update, draw and
// present of each frame, the 60 Hz pacing left out).
async function nativeFrameCost() {
  const data = await fsp.mkdtemp("/tmp/quintaro-bench-");
  const out = await new Promise((resolve, reject) => {
    const p = spawn("xvfb-run", ["-a", "-s", "-screen 0 1280x720x24", native, "--script", script, "--seed", "7",
                                 "--data-dir", data], { env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
    let text = "";
    p.stdout.on("data", (d) => { text += d; });
    p.stderr.on("data", (d) => { text += d; });
    p.on("error", reject);
    p.on("close", (code) => (code === 0 ? resolve(text) : reject(new Error(`native run exited ${code}: ${text}`))));
  });
  await fsp.rm(data, { recursive: true, force: true });
  const line = out.split("\n").find((l) => /^\S*spin\b/.test(l.trim()) || /\bspin\b/.test(l));
  if (!line) throw new Error(`no frame times for the spin phase in:\n${out}`);
  return line.trim();
}

const siteRoot = await testSite(siteDir);
const site = await serve(siteRoot);
const browser = await launch();
try {
  for (const rate of [1, 4, 6]) {
    const cold = [], warm = [];
    for (let i = 0; i < 3; ++i) {
      const { ctx, page } = await freshPage(browser);
      const cdp = await page.createCDPSession();
      await cdp.send("Emulation.setCPUThrottlingRate", { rate });
      await page.goto(`${site.origin}/index.html`);
      cold.push(await waitFirstFrame(page, 120000));
      await waitOfflineCopy(page, 120000);
      await page.goto(`${site.origin}/index.html`);
      warm.push(await waitFirstFrame(page, 120000));
      await ctx.close();
    }
    const runs = (xs) => xs.map((x) => x.toFixed(0)).join(", ");
    console.log(`first frame at ${rate}x CPU: cold ${median(cold).toFixed(0)} ms (runs ${runs(cold)}),` +
                ` warm (offline copy) ${median(warm).toFixed(0)} ms (runs ${runs(warm)})`);
  }

  const { ctx, page } = await freshPage(browser);
  const title = await runInPage(page, await scriptUrl(site, "web/frame_cost.script"));
  if (title !== "PASS") throw new Error(`frame-cost run: ${title}`);
  const web = await page.evaluate(() => window.quintaroFrameStats);
  await ctx.close();
  // A frame in the page: one engine step plus drawing and presenting its picture (WebGL, SwiftShader here).
  const step = web.frameMs / web.frames, show = web.showMs / web.shows;
  console.log(`frame cost, page, whole run: ${(step + show).toFixed(2)} ms a frame (step ${step.toFixed(2)} ms over ${web.frames} frames,` +
              ` draw+present ${show.toFixed(2)} ms over ${web.shows} pictures)`);
  // The spin phase alone, as the native figure below: scene entry and its texture uploads left out.
  const ph = web.phase, phStep = ph.frameMs / ph.frames, phShow = ph.showMs / ph.shows;
  console.log(`frame cost, page, spin phase: ${(phStep + phShow).toFixed(2)} ms a frame (step ${phStep.toFixed(2)} ms over ${ph.frames} frames,` +
              ` draw+present ${phShow.toFixed(2)} ms over ${ph.shows} pictures)`);
  console.log(`frame cost, native window (phase frames p50 p95 p99 max cpu% rss): ${await nativeFrameCost()}`);
} finally {
  await browser.close();
  await site.stop();
  await fsp.rm(siteRoot, { recursive: true, force: true });
}
