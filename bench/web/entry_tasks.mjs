#!/usr/bin/env node
// Long tasks (over 50 ms) of the browser build while a scripted tour (entry_tour.script) enters each game and
// spins once, at 1x and 6x CPU throttling in Debian's headless Chromium: the longest task of the start (up to
// the tour's first step) and of each step (its `bench-phase`, which marks the page's timeline).
//
//   node bench/web/entry_tasks.mjs [--site build/web/site] [--rates 1,6]
import path from "node:path";
import fsp from "node:fs/promises";
import { freshPage, launch, option, repo, runInPage, SCRIPTS, scriptUrl, serve, testSite } from "../../tests/web/harness.mjs";

const siteDir = path.resolve(option("--site", path.join(repo, "build/web/site")));
const rates = option("--rates", "1,6").split(",").map(Number);

// Scripted runs are taken only by the test page and only from its own origin: the tour goes beside the others.
const siteRoot = await testSite(siteDir);
await fsp.copyFile(path.join(repo, "bench/web/entry_tour.script"), path.join(siteRoot, SCRIPTS, "entry_tour.script"));
const site = await serve(siteRoot);
const browser = await launch();
try {
  for (const rate of rates) {
    const { ctx, page } = await freshPage(browser);
    await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(() => {
      window.quintaroTasks = [];
      new PerformanceObserver((l) => {
        for (const e of l.getEntries()) window.quintaroTasks.push({ t: e.startTime, ms: e.duration });
      }).observe({ type: "longtask", buffered: true });
    });
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate });
    const title = await runInPage(page, await scriptUrl(site, "entry_tour.script"), 600000);
    if (title !== "PASS") throw new Error(`tour at ${rate}x: ${title}`);
    const { tasks, marks } = await page.evaluate(() => ({
      tasks: window.quintaroTasks,
      marks: [{ t: 0, name: "start" }, ...performance.getEntriesByType("mark").map((m) => ({ t: m.startTime, name: m.name }))],
    }));
    await ctx.close();
    const longest = marks.filter((m) => m.name !== "end").map((m) => {
      const i = marks.indexOf(m);
      const end = i + 1 < marks.length ? marks[i + 1].t : Infinity;
      const inStep = tasks.filter((x) => x.t >= m.t && x.t < end).map((x) => x.ms);
      return `${m.name} ${inStep.length ? Math.max(...inStep).toFixed(0) : 0} ms (${inStep.length} long)`;
    });
    console.log(`${rate}x CPU: longest task of each step: ${longest.join(", ")}`);
  }
} finally {
  await browser.close();
  await site.stop();
  await fsp.rm(siteRoot, { recursive: true, force: true });
}
