#!/usr/bin/env node
// Browser tests of the web build, in Debian's headless Chromium:
//   - a representative set of the end-to-end scripted runs, played in the page unchanged (the scripts come
//     from a second origin, as the page allows), and runs that must fail with the desktop's message;
//   - coins survive a reload at once after a win, and a tab killed a second after one;
//   - the installed app starts and plays with its server stopped;
//   - the download (as the server sends it, compressed; the service worker's own fetches included) is at
//     most 12 MB.
//
//   node tests/web/run.mjs [--site DIR] [--only NAME,...] [--jobs N]
import { promises as fsp } from "node:fs";
import os from "node:os";
import path from "node:path";
import { freshPage, launch, option, repo, runInPage, scriptUrl, serve, waitFirstFrame, waitOfflineCopy } from "./harness.mjs";

const siteDir = path.resolve(option("--site", path.join(repo, "build/web/site")));
const only = option("--only", "") ? new Set(option("--only").split(",")) : null;
const jobs = Math.max(1, Number(option("--jobs", Math.min(3, os.cpus().length))));

// Bytes of one cold load: at most 12 MB (decimal), everything the server sends.
const SIZE_LIMIT = 12_000_000;

// The scripted runs played in the page: each part of the game once, the service stand-ins, typed input,
// the keyboard, runs over two starts (restart = a new page over the same storage) and the time service.
const E2E = [
  "first_start", "navigation", "hub_daily_gift", "hub_rewarded_video", "claim_refresh", "audio_toggles",
  "poker_winning_round", "poker_doubleup_colour", "poker_typed_bet", "poker_keyboard",
  "blackjack_winning_hand", "slots_winning_spin", "slots_free_spins", "slots_bonus_game",
  "wheel_spin", "shop_confirm", "share_balance", "tiers_refused",
];

// A winning video-poker round that leaves 1070 coins (tests/e2e/poker_winning_round.script).
const WIN_SCRIPT = "e2e/poker_winning_round.script";
const WIN_COINS = 1070;

async function e2eParts(name) {
  const dir = path.join(repo, "tests/e2e");
  const files = await fsp.readdir(dir);
  if (files.includes(`${name}.script`)) return [`e2e/${name}.script`];
  const parts = [];
  for (let n = 1; files.includes(`${name}.${n}.script`); ++n) {
    if (files.includes(`${name}.${n}.sh`)) throw new Error(`${name}: runs with shell hooks cannot play in a page`);
    parts.push(`e2e/${name}.${n}.script`);
  }
  if (!parts.length) throw new Error(`no scripted run ${name}`);
  return parts;
}

async function main() {
  // Scripts are served from their own origin; a few are made here.
  const scriptRoot = await fsp.mkdtemp(path.join(os.tmpdir(), "quintaro-web-scripts-"));
  await fsp.cp(path.join(repo, "tests/e2e"), path.join(scriptRoot, "e2e"), { recursive: true });
  await fsp.cp(path.join(repo, "tests/web/scripts"), path.join(scriptRoot, "web"), { recursive: true });
  const win = await fsp.readFile(path.join(repo, "tests", WIN_SCRIPT), "utf8");
  await fsp.writeFile(path.join(scriptRoot, "web/win_then_stay.script"), win + "\n# Stays on the table.\nwait 600\n");
  await fsp.writeFile(path.join(scriptRoot, "web/balance_after_win.script"),
    `# The balance the winning round left.\nframes 2\nexpect-coins ${WIN_COINS}\n`);
  const scripts = await serve(scriptRoot);
  let site = await serve(siteDir);
  const browser = await launch();
  const results = [];
  const record = (name, ok, detail) => {
    results.push({ name, ok, detail });
    console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
  };
  const test = async (name, fn) => {
    if (only && !only.has(name)) return;
    const t0 = Date.now();
    try {
      const detail = await fn();
      record(name, true, `${detail ? detail + ", " : ""}${((Date.now() - t0) / 1000).toFixed(1)} s`);
    } catch (e) {
      record(name, false, e.message);
    }
  };
  // Runs the parts in order over one storage, like tests/e2e/run.sh over one data folder.
  const playParts = async (parts) => {
    const { ctx, page } = await freshPage(browser);
    try {
      for (const part of parts) {
        const title = await runInPage(page, await scriptUrl(site.origin, scripts, part));
        if (title !== "PASS") throw new Error(`${part}: ${title}\n    ${page.quintaroLog.slice(-8).join("\n    ")}`);
      }
    } finally {
      await ctx.close();
    }
  };

  try {
    // --- scripted runs, a few at a time ---
    const queue = [...E2E];
    await Promise.all(Array.from({ length: jobs }, async () => {
      while (queue.length) {
        const name = queue.shift();
        await test(`e2e.${name}`, async () => playParts(await e2eParts(name)));
      }
    }));

    // Every picture, font and sound the home screen needs loads in the page (the web libraries are built
    // with only the formats the game uses: a new format must be added there).
    await test("boot.loads_cleanly", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        await page.goto(`${site.origin}/index.html`);
        await waitFirstFrame(page);
        await new Promise((r) => setTimeout(r, 500));
        const bad = page.quintaroLog.filter((l) => /^(error|warning):|pageerror/.test(l));
        if (bad.length) throw new Error(bad.join("; "));
      } finally {
        await ctx.close();
      }
    });

    await test("fails.failed_check", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        const text = await fsp.readFile(path.join(repo, "tests/e2e/failed_check.fails"), "utf8");
        const want = "FAIL " + /^# expect: (.*)$/m.exec(text)[1].replace("FILE", "/scripts/failed_check.fails");
        const title = await runInPage(page, await scriptUrl(site.origin, scripts, "e2e/failed_check.fails"));
        if (title !== want) throw new Error(`expected title "${want}", got "${title}"`);
        if (!page.quintaroLog.includes(want)) throw new Error("the console does not carry the result");
      } finally {
        await ctx.close();
      }
    });

    await test("fails.unknown_command", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        const title = await runInPage(page, await scriptUrl(site.origin, scripts, "web/unknown_command.script"));
        if (!/^FAIL .*summon-dragon/.test(title)) throw new Error(`expected a FAIL naming the command, got "${title}"`);
        // The game never takes the title back once the result is in it.
        await new Promise((r) => setTimeout(r, 500));
        if ((await page.title()) !== title) throw new Error("the title changed after the result");
      } finally {
        await ctx.close();
      }
    });

    await test("storage.reload_after_win", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        const title = await runInPage(page, await scriptUrl(site.origin, scripts, WIN_SCRIPT));
        if (title !== "PASS") throw new Error(`the winning round: ${title}`);
        // At once: no waiting for anything after the result.
        const after = await runInPage(page, await scriptUrl(site.origin, scripts, "web/balance_after_win.script"));
        if (after !== "PASS") throw new Error(`after the reload: ${after}`);
      } finally {
        await ctx.close();
      }
    });

    await test("storage.tab_killed_after_win", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        await page.goto(await scriptUrl(site.origin, scripts, "web/win_then_stay.script"));
        await waitFirstFrame(page);
        // The wallet logs each change; one second after the last one of the round the tab dies, with no
        // chance to save on the way out (no pagehide).
        const paid = new RegExp(`^wallet: coins \\d+ -> ${WIN_COINS}$`);
        const t0 = Date.now();
        while (!page.quintaroLog.some((l) => paid.test(l))) {
          if (Date.now() - t0 > 120000) throw new Error("the winning round never reached its balance");
          await new Promise((r) => setTimeout(r, 20));
        }
        await new Promise((r) => setTimeout(r, 1000));
        const cdp = await page.createCDPSession();
        const crashed = new Promise((resolve) => page.once("error", resolve));
        cdp.send("Page.crash").catch(() => {});  // never answers: the page is gone
        await Promise.race([crashed, new Promise((r) => setTimeout(r, 5000))]);
        const { page: again } = await freshPage(browser, ctx);
        const title = await runInPage(again, await scriptUrl(site.origin, scripts, "web/balance_after_win.script"));
        if (title !== "PASS") throw new Error(`after the crash: ${title}`);
      } finally {
        await ctx.close();
      }
    });

    await test("size.cold_load", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        site.resetBytes();
        await page.goto(`${site.origin}/index.html`);
        await waitFirstFrame(page);
        await waitOfflineCopy(page);
        await new Promise((r) => setTimeout(r, 300));
        const bytes = site.bytesSent();
        const mb = (bytes / 1e6).toFixed(2);
        if (bytes > SIZE_LIMIT) throw new Error(`${bytes} bytes (${mb} MB) sent for one cold load, over the ${SIZE_LIMIT / 1e6} MB limit`);
        return `${bytes} bytes (${mb} MB) sent`;
      } finally {
        await ctx.close();
      }
    });

    // Last: it stops the game's server.
    await test("offline.installed_app_plays", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        await page.goto(`${site.origin}/index.html`);
        await waitFirstFrame(page);
        await waitOfflineCopy(page);
        await site.stop();
        const title = await runInPage(page, await scriptUrl(site.origin, scripts, WIN_SCRIPT));
        if (title !== "PASS") throw new Error(`with the server stopped: ${title}`);
      } finally {
        await ctx.close();
      }
    });
  } finally {
    await browser.close();
    await scripts.stop();
    await site.stop().catch(() => {});
    await fsp.rm(scriptRoot, { recursive: true, force: true });
  }
  const failed = results.filter((r) => !r.ok);
  console.log(`\nbrowser tests: ${results.length - failed.length} passed, ${failed.length} failed`);
  process.exit(failed.length ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
