#!/usr/bin/env node
// Browser tests of the web build, in Debian's headless Chromium, on a test site made from the built one
// (its test page, the scripts on the same origin):
//   - a representative set of the end-to-end scripted runs, played in the test page unchanged, and runs
//     that must fail with the desktop's message;
//   - a crafted link (a script from elsewhere, settings in the address) changes nothing on the player's page;
//   - the phone's keyboard: keydown 229 then the text, an IME composition, desktop keys, select-on-focus;
//   - coins survive a reload or a closed tab at 0, 50 and 100 ms after a purchase and after a win, and a tab
//     killed a second after one; two tabs never both write, the second one takes over on request;
//   - a first visit over a slow link downloads the game once; the portrait notice;
//   - the installed app starts and plays with its server stopped;
//   - the download (as the server sends it, compressed; the service worker's own fetches included) is at
//     most 12 MB.
//
//   node tests/web/run.mjs [--site DIR] [--only NAME,...] [--jobs N]
import { promises as fsp } from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { freshPage, launch, option, repo, runInPage, SCRIPTS, scriptUrl, serve, siteFiles, testSite,
         waitFirstFrame, waitOfflineCopy } from "./harness.mjs";

const siteDir = path.resolve(option("--site", path.join(repo, "build/web/site")));
const only = option("--only", "") ? new Set(option("--only").split(",")) : null;
const shots = option("--shots", "");  // a folder for the screenshots of the download line, when given
const jobs = Math.max(1, Number(option("--jobs", Math.min(3, os.cpus().length))));

// Bytes of one cold load: at most 12 MB (decimal), everything the server sends.
const SIZE_LIMIT = 12_000_000;

// The scripted runs played in the page: each part of the game once, the service stand-ins, typed input,
// the keyboard, runs over two starts (restart = a new page over the same storage) and the time service.
const E2E = [
  "first_start", "navigation", "hub_daily_gift", "hub_rewarded_video", "claim_refresh", "audio_toggles",
  "poker_winning_round", "poker_doubleup_colour", "poker_typed_bet", "poker_keyboard",
  "blackjack_winning_hand", "slots_winning_spin", "slots_free_spins", "slots_bonus_game",
  "wheel_spin", "shop_confirm", "share_balance", "tiers_refused", "poker_bet_over_balance", "blackjack_large_stake",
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

// The preferences the page's data folder `dir` holds in IndexedDB, as "key|value" lines (read with sqlite3
// from a copy of its files).
async function storedPrefs(page, dir) {
  const files = await page.evaluate((dir) => new Promise((resolve, reject) => {
    const open = indexedDB.open(dir);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) return resolve({});
      const store = db.transaction("FILE_DATA").objectStore("FILE_DATA");
      const out = {};
      store.openCursor().onsuccess = (e) => {
        const c = e.target.result;
        if (!c) return resolve(out);
        if (/prefs\.sqlite3(-wal)?$/.test(c.key) && c.value.contents) out[c.key.split("/").pop()] = Array.from(c.value.contents);
        c.continue();
      };
    };
  }), dir);
  if (!files["prefs.sqlite3"]) return "";
  const tmp = await fsp.mkdtemp(path.join(os.tmpdir(), "quintaro-prefs-"));
  try {
    for (const [name, bytes] of Object.entries(files)) await fsp.writeFile(path.join(tmp, name), Buffer.from(bytes));
    const { stdout } = await promisify(execFile)("sqlite3", [path.join(tmp, "prefs.sqlite3"), "SELECT key, value FROM prefs ORDER BY key;"]);
    return stdout.trim();
  } finally {
    await fsp.rm(tmp, { recursive: true, force: true });
  }
}

async function main() {
  const siteRoot = await testSite(siteDir);
  const scriptDir = path.join(siteRoot, SCRIPTS, "web");
  const win = await fsp.readFile(path.join(repo, "tests", WIN_SCRIPT), "utf8");
  await fsp.writeFile(path.join(scriptDir, "win_then_stay.script"), win + "\n# Stays on the table.\nwait 600\n");
  await fsp.writeFile(path.join(scriptDir, "balance_after_win.script"),
    `# The balance the winning round left.\nframes 2\nexpect-coins ${WIN_COINS}\n`);
  let site = await serve(siteRoot);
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
        const title = await runInPage(page, await scriptUrl(site, part));
        if (title !== "PASS") throw new Error(`${part}: ${title}\n    ${page.quintaroLog.slice(-8).join("\n    ")}`);
      }
    } finally {
      await ctx.close();
    }
  };
  const check = async (page, file, what) => {
    const title = await runInPage(page, await scriptUrl(site, file));
    if (title !== "PASS") throw new Error(`${what}: ${title}\n    ${page.quintaroLog.slice(-6).join("\n    ")}`);
  };
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  // Small scripts of these tests, beside the others.
  const writeScript = (name, text) => fsp.writeFile(path.join(scriptDir, name), text);
  await writeScript("buy_then_stay.script", "# Buys the 5000 pack and stays.\nexpect-scene HomeScene\nframes 2\n" +
    "click BtnShop\nwait 1\npurchase-next confirm\nclick BtnPack5000\nwait 600\n");
  await writeScript("balance_after_buy.script", "# The balance the 5000 pack left.\nframes 2\nexpect-coins 6000\n");
  await writeScript("enter_games.script", "# Video poker, whose package comes on entry, then blackjack.\n" +
    "frames 2\nclick BtnVideoPoker\nframes 2\nexpect-scene JackOrBetter\nexpect-sound BG_VideoPoker\n" +
    "ad-next finished\nclick BtnHome\nframes 2\nexpect-scene HomeScene\nwait 1.2\n" +
    "click BtnBlackjack\nframes 2\nexpect-scene Blackjack\n");
  await writeScript("evil.script", "# What a crafted link would run.\nset-coins 777777\n");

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
        const bad = page.quintaroLog.filter((l) => /^(error|warning):|pageerror/.test(l)).concat(page.quintaroErrors);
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
        const title = await runInPage(page, await scriptUrl(site, "e2e/failed_check.fails"));
        if (title !== want) throw new Error(`expected title "${want}", got "${title}"`);
        if (!page.quintaroLog.includes(want)) throw new Error("the console does not carry the result");
      } finally {
        await ctx.close();
      }
    });

    await test("fails.unknown_command", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        const title = await runInPage(page, await scriptUrl(site, "web/unknown_command.script"));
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
        const title = await runInPage(page, await scriptUrl(site, WIN_SCRIPT));
        if (title !== "PASS") throw new Error(`the winning round: ${title}`);
        // Normal play is logged, not reported as errors.
        if (page.quintaroErrors.length) throw new Error(`console.error during a winning round: ${page.quintaroErrors.join("; ")}`);
        // At once: no waiting for anything after the result.
        const after = await runInPage(page, await scriptUrl(site, "web/balance_after_win.script"));
        if (after !== "PASS") throw new Error(`after the reload: ${after}`);
      } finally {
        await ctx.close();
      }
    });

    await test("storage.tab_killed_after_win", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        await page.goto(await scriptUrl(site, "web/win_then_stay.script"));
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
        const title = await runInPage(again, await scriptUrl(site, "web/balance_after_win.script"));
        if (title !== "PASS") throw new Error(`after the crash: ${title}`);
      } finally {
        await ctx.close();
      }
    });

    // The player's page runs no script and takes no setting from its address, whatever its origin; the test
    // page takes scripts from its own origin only. The player's stored preferences stay as they were.
    await test("page.crafted_link", async () => {
      const elsewhere = await serve(scriptDir);
      const { ctx, page } = await freshPage(browser);
      try {
        const open = async (url) => {
          await page.goto(url);
          await waitFirstFrame(page);
          await sleep(700);
          const title = await page.title();
          if (/^(PASS|FAIL)/.test(title)) throw new Error(`${url} ran a script: ${title}`);
        };
        // The player has 4321 coins (left in the quick mirror, as by a tab closed at once: the start takes it in).
        await page.goto(`${site.origin}/manifest.webmanifest`);
        await page.evaluate(() => localStorage.setItem("quintaro-unsaved:/quintaro",
                                                       JSON.stringify({ seq: 1, changes: { coins: [1, "i", 4321] } })));
        await open(`${site.origin}/index.html`);
        await page.evaluate(() => window.Module.quintaroSyncNow());
        await sleep(300);
        const before = await storedPrefs(page, "/quintaro");
        if (!/^coins\|4321$/m.test(before)) throw new Error(`the player's coins are not stored: ${before}`);
        page.quintaroLog.length = 0;
        await open(`${site.origin}/index.html?script=${elsewhere.origin}/evil.script&set=time.host=${elsewhere.origin}`);
        await open(`${site.origin}/index.html?script=/${SCRIPTS}/web/evil.script&set=prefs.checkpointPages=1&seed=1`);
        if (!page.quintaroLog.some((l) => /ignores script, set and seed/.test(l))) throw new Error("no word that the address was ignored");
        // A taken set=time.host would send the clock's request elsewhere (counted below) and name it in the log.
        if (page.quintaroLog.some((l) => l.includes(elsewhere.origin))) throw new Error("a set= parameter was taken");
        // The service client's own queue (online.*) moves with every start; everything else must stay.
        const played = (prefs) => prefs.split("\n").filter((l) => !l.startsWith("online.")).join("\n");
        const after = await storedPrefs(page, "/quintaro");
        if (played(after) !== played(before))
          throw new Error(`the stored preferences changed:\n${before}\n->\n${after}`);
        const title = await runInPage(page, `${site.origin}/test.html?script=${elsewhere.origin}/evil.script`);
        if (!/^FAIL .*own origin only/.test(title)) throw new Error(`the test page took a script from elsewhere: ${title}`);
        if (elsewhere.requests()) throw new Error(`${elsewhere.requests()} request(s) reached the other origin`);
        return `${before.split("\n").length} stored key(s) unchanged`;
      } finally {
        await ctx.close();
        await elsewhere.stop();
      }
    });

    // The phone's ways of typing into the bet field, each into a field that selects its text on focus: the
    // page pauses the game when the field is focused, types through Chromium's own input, then lets it go on.
    await test("keyboard.phone_input", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        await page.evaluateOnNewDocument(() => {
          const focus = HTMLElement.prototype.focus;
          HTMLElement.prototype.focus = function (...a) {
            focus.apply(this, a);
            if (this.tagName === "INPUT" && window.Module.pauseMainLoop) {
              window.Module.pauseMainLoop();
              window.quintaroTyping = "focused";
            }
          };
        });
        await page.goto(await scriptUrl(site, "web/keyboard_field.script"));
        const cdp = await page.createCDPSession();
        const keyDown229 = () => cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", windowsVirtualKeyCode: 229, key: "Unidentified" });
        const keyUp229 = () => cdp.send("Input.dispatchKeyEvent", { type: "keyUp", windowsVirtualKeyCode: 229, key: "Unidentified" });
        const rounds = [
          // An Android keyboard: keydown 229, then the text.
          async () => { for (const d of "10") { await keyDown229(); await cdp.send("Input.insertText", { text: d }); await keyUp229(); } },
          // An IME composes "2", commits it; then "5" the same way.
          async () => {
            for (const d of "25") {
              await keyDown229();
              await cdp.send("Input.imeSetComposition", { text: d, selectionStart: 1, selectionEnd: 1 });
              await cdp.send("Input.insertText", { text: d });
              await keyUp229();
            }
          },
          // A desktop keyboard (SDL's own keys) with a Backspace, through the same field.
          async () => { await page.keyboard.type("407"); await page.keyboard.press("Backspace"); },
        ];
        for (const round of rounds) {
          // A check that failed ends the run before the next focus.
          await page.waitForFunction(() => window.quintaroTyping === "focused" || /^(PASS|FAIL)/.test(document.title),
                                     { timeout: 60000, polling: 20 });
          if (/^FAIL/.test(await page.title())) break;
          await round();
          await page.keyboard.press("Enter");
          await page.evaluate(() => { window.quintaroTyping = ""; window.Module.resumeMainLoop(); });
        }
        await page.waitForFunction(() => /^(PASS|FAIL)/.test(document.title), { timeout: 60000, polling: 50 });
        const title = await page.title();
        if (title !== "PASS") throw new Error(`${title}\n    ${page.quintaroLog.slice(-6).join("\n    ")}`);
      } finally {
        await ctx.close();
      }
    });

    // Leaving right after a change keeps it: a reload (from inside the page, as a player's pull-to-refresh)
    // or a closed tab at 0, 50 and 100 ms after the wallet changed.
    await test("storage.quick_leave", async () => {
      const cases = [];
      for (const [what, script, coins, check] of [["purchase", "web/buy_then_stay.script", 6000, "web/balance_after_buy.script"],
                                                  ["win", "web/win_then_stay.script", WIN_COINS, "web/balance_after_win.script"]])
        for (const leave of ["reload", "close"]) for (const ms of [0, 50, 100]) cases.push({ what, script, coins, check, leave, ms });
      for (const c of cases) {
        const { ctx, page } = await freshPage(browser);
        try {
          const checkUrl = await scriptUrl(site, c.check);
          const paid = new RegExp(`^wallet: coins \\d+ -> ${c.coins}$`);
          if (c.leave === "reload") {
            await page.evaluateOnNewDocument((pattern, ms, url) => {
              const log = console.log;
              console.log = function (text, ...rest) {
                log.call(console, text, ...rest);
                if (new RegExp(pattern).test(String(text))) setTimeout(() => location.replace(url), ms);
              };
            }, paid.source, c.ms, checkUrl);
            await page.goto(await scriptUrl(site, c.script));
            await page.waitForFunction(() => /^(PASS|FAIL)/.test(document.title), { timeout: 120000, polling: 50 });
            const title = await page.title();
            if (title !== "PASS") throw new Error(`${c.what}, reload at ${c.ms} ms: ${title}`);
          } else {
            const changed = new Promise((resolve) => page.on("console", (m) => { if (paid.test(m.text())) resolve(); }));
            await page.goto(await scriptUrl(site, c.script));
            await changed;
            await sleep(c.ms);
            await page.close();
            const { page: again } = await freshPage(browser, ctx);
            const title = await runInPage(again, checkUrl);
            if (title !== "PASS") throw new Error(`${c.what}, tab closed at ${c.ms} ms: ${title}`);
          }
        } finally {
          await ctx.close();
        }
      }
      return `${cases.length} leaves`;
    });

    // Two tabs of one browser: the second waits with a notice and takes over on PLAY HERE; the first then
    // stops (its last change saved) and shows the notice itself. Never both writing.
    await test("tabs.one_writer", async () => {
      const { ctx, page: first } = await freshPage(browser);
      try {
        const bought = new Promise((resolve) => first.on("console", (m) => { if (/^wallet: coins 1000 -> 6000$/.test(m.text())) resolve(); }));
        await first.goto(await scriptUrl(site, "web/buy_then_stay.script"));
        await bought;
        const { page: second } = await freshPage(browser, ctx);
        await second.goto(await scriptUrl(site, "web/balance_after_buy.script"));
        await second.waitForSelector("#tabs button", { visible: true, timeout: 10000 });
        const text = await second.$eval("#tabs", (e) => e.textContent);
        if (!/Quintaro is open in another tab/.test(text)) throw new Error(`the notice reads "${text}"`);
        if (await second.evaluate(() => typeof window.quintaroFirstFrame === "number")) throw new Error("the second tab started the game");
        await second.click("#tabs button");
        await second.waitForFunction(() => /^(PASS|FAIL)/.test(document.title), { timeout: 60000, polling: 50 });
        const title = await second.title();
        if (title !== "PASS") throw new Error(`the tab that took over: ${title}`);
        await first.waitForSelector("#tabs button", { visible: true, timeout: 10000 });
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

    // A first visit: the home screen's package (with the page, the module and the worker) before the first
    // frame and no game's; once the home screen is up, each game's package once, into the offline copy.
    await test("packages.home_first", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        const files = await siteFiles(siteRoot);
        const onDemand = files.filter((f) => f[3] === "on-demand").map(([name]) => "/" + name);
        if (!onDemand.length) throw new Error("the site has no game packages");
        const from = site.paths().length;
        site.resetBytes();
        await page.goto(`${site.origin}/index.html`);
        await waitFirstFrame(page);
        const bytes = site.bytesSent();
        const first = site.paths().slice(from);
        const early = first.filter((p) => onDemand.includes(p));
        if (early.length) throw new Error(`before the first frame: ${early.join(", ")}`);
        if (!first.includes("/quintaro.data")) throw new Error(`no home package before the first frame: ${first.join(", ")}`);
        await waitOfflineCopy(page, 120000, files.length);
        const asked = site.paths().slice(from);
        for (const p of onDemand) {
          const n = asked.filter((a) => a === p).length;
          if (n !== 1) throw new Error(`${p} asked for ${n} times`);
        }
        const home = files.find(([name]) => name === "quintaro.data")[1];
        return `${bytes} bytes before the first frame, home package ${home} bytes, then ${onDemand.length} packages`;
      } finally {
        await ctx.close();
      }
    });

    // Entering a game whose package is not in: the home screen shows its download in bytes and keeps the tap,
    // and the game plays once it is in; a download that fails says so, the home screen keeps its taps, and the
    // retry brings the game.
    await test("packages.on_entry", async () => {
      const slow = await serve(siteRoot, { bitsPerSecond: 8_000_000, latencyMs: 50 });
      const { ctx, page } = await freshPage(browser);
      try {
        await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 1 });
        const lines = [];
        await page.exposeFunction("quintaroPackageLine", (t) => lines.push(t));
        await page.evaluateOnNewDocument(() => {
          new MutationObserver(() => {
            const box = document.getElementById("package");
            if (box) window.quintaroPackageLine(box.className + "|" + box.querySelector("p").textContent);
          }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
        });
        slow.refuse(/quintaro-blackjack\.data/);
        await page.goto(await scriptUrl(slow, `web/enter_games.script`), { waitUntil: "domcontentloaded" });
        await page.waitForSelector("#package:not(.failed)", { timeout: 120000 });
        await sleep(400);
        if (shots) await page.screenshot({ path: path.join(shots, "package_progress_915x412.png") });
        await page.waitForSelector("#package.failed button", { visible: true, timeout: 120000 });
        if (shots) await page.screenshot({ path: path.join(shots, "package_failed_915x412.png") });
        const taps = await page.evaluate(() => ["canvas", "canvas"].every((id, i) =>
          document.elementFromPoint(innerWidth * (i ? 0.1 : 0.5), innerHeight * 0.3).id === id));
        if (!taps) throw new Error("the download line takes the home screen's taps");
        if (/^(PASS|FAIL)/.test(await page.title())) throw new Error(`the run went on without blackjack: ${await page.title()}`);
        slow.refuse(null);
        await page.click("#package button");
        await page.waitForFunction(() => /^(PASS|FAIL)/.test(document.title), { timeout: 120000, polling: 100 });
        const title = await page.title();
        if (title !== "PASS") throw new Error(`${title}\n    ${page.quintaroLog.slice(-6).join("\n    ")}`);
        if (await page.$("#package")) throw new Error("the download line stays after the game came in");
        const poker = lines.filter((l) => /Video Poker/.test(l)).map((l) => Number(/(\d+)%/.exec(l)[1]));
        if (poker.length < 2 || poker.some((v, i) => i > 0 && v < poker[i - 1]))
          throw new Error(`the poker download read ${poker.join(", ")} %`);
        // The refused download is the browser's own error line besides the game's warning.
        const errors = page.quintaroErrors.filter((e) => !/^Failed to load resource/.test(e));
        if (errors.length) throw new Error(`console.error: ${errors.join("; ")}`);
        return `poker ${poker[0]} to ${poker[poker.length - 1]} % in ${poker.length} steps, blackjack after a retry`;
      } finally {
        await ctx.close();
        await slow.stop();
      }
    });

    // Entering each game on a slow phone (the CPU 6 times slower) decodes nothing inside a frame: every picture
    // comes from the browser's decoder before the scene is built, and the effects are decoded by the browser.
    // How long the page's tasks are is the page benchmark's to say (bench/web/entry_tasks.mjs).
    await test("page.entry_decodes_ahead", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 1 });
        const cdp = await page.createCDPSession();
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: 6 });
        await check(page, "web/enter_each_game.script", "the entry tour");
        const { pictures, sounds } = await page.evaluate(() => ({ pictures: window.quintaroPictureCounts,
                                                                 sounds: window.quintaroSoundsDecoded || 0 }));
        if (pictures.inFrame) throw new Error(`${pictures.inFrame} picture(s) decoded inside a frame: ` +
                                              pictures.inFramePaths.join(", "));
        if (pictures.byBrowser < 10) throw new Error(`only ${pictures.byBrowser} pictures came from the browser`);
        if (sounds < 3) throw new Error(`only ${sounds} effects decoded by the browser`);
        const late = page.quintaroLog.filter((l) => /is built before the browser decoded/.test(l));
        if (late.length) throw new Error(late.join("; "));
        return `${pictures.byBrowser} pictures and ${sounds} effects decoded by the browser`;
      } finally {
        await ctx.close();
      }
    });

    // A first visit over a slow phone link (2 Mbit/s, 150 ms before each answer, the CPU 4 times slower)
    // downloads each file once: the loader waits for the offline copy while it moves, and the game then
    // loads from it; the games' packages follow once the home screen is up. At most the bytes of one cold load
    // (every file as the server sends it) cross the link.
    await test("size.slow_first_visit", async () => {
      const slow = await serve(siteRoot, { bitsPerSecond: 2_000_000, latencyMs: 150 });
      const { ctx, page } = await freshPage(browser);
      try {
        const shipped = await siteFiles(siteRoot);
        let once = 0;
        for (const [name] of shipped) {
          const twin = path.join(siteRoot, name + ".br");
          once += (await fsp.stat(await fsp.access(twin).then(() => twin, () => path.join(siteRoot, name)))).size;
        }
        const cdp = await page.createCDPSession();
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
        const bar = [];
        await page.exposeFunction("quintaroBar", (w) => bar.push(w));
        await page.evaluateOnNewDocument(() => {
          addEventListener("DOMContentLoaded", () => {
            const fill = document.getElementById("fill");
            new MutationObserver(() => window.quintaroBar(parseFloat(fill.style.width) || 0)).observe(fill, { attributes: true });
          });
        });
        const t0 = Date.now();
        await page.goto(`${slow.origin}/index.html`);
        await waitFirstFrame(page, 240000);
        const seconds = (Date.now() - t0) / 1000;
        // Then every game's package in the background: the whole game offline, still each file once.
        await waitOfflineCopy(page, 240000, shipped.length);
        await sleep(300);
        const bytes = slow.bytesSent();
        // Headers and the site's small files not in the copy (icons the page asks for) on top.
        if (bytes > once * 1.05 + 100_000) throw new Error(`${bytes} bytes crossed the link, one load is ${once}`);
        const back = bar.findIndex((w, i) => i > 0 && w < bar[i - 1]);
        if (back >= 0) throw new Error(`the bar went back from ${bar[back - 1]} % to ${bar[back]} %`);
        return `${bytes} bytes for ${once} bytes of files, first frame at ${seconds.toFixed(1)} s`;
      } finally {
        await ctx.close();
        await slow.stop();
      }
    });

    // Portrait: phones and tablets get the turn notice, with the loading bar still in view; once turned the
    // game has the screen and its taps.
    await test("page.portrait", async () => {
      const found = [];
      for (const [width, height, dpr] of [[412, 915, 2.625], [1024, 1366, 2]]) {
        const { ctx, page } = await freshPage(browser);
        try {
          await page.setViewport({ width, height, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });
          await page.goto(`${site.origin}/index.html`, { waitUntil: "domcontentloaded" });
          const loading = await page.evaluate(() => {
            const bar = document.getElementById("bar").getBoundingClientRect();
            const top = document.elementFromPoint(bar.left + bar.width / 2, bar.top + bar.height / 2);
            return { turn: getComputedStyle(document.getElementById("turn")).display, bar: top && top.closest("#bar") !== null };
          });
          if (loading.turn === "none") throw new Error(`${width}x${height}: no turn notice`);
          if (!loading.bar) throw new Error(`${width}x${height}: the notice hides the loading bar`);
          await waitFirstFrame(page);
          await page.setViewport({ width: height, height: width, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });
          await sleep(200);
          const turned = await page.evaluate(() => {
            const top = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
            return { turn: getComputedStyle(document.getElementById("turn")).display, canvas: top && top.id === "canvas" };
          });
          if (turned.turn !== "none" || !turned.canvas) throw new Error(`${height}x${width}: the game does not get the taps`);
          found.push(`${width}x${height}`);
        } finally {
          await ctx.close();
        }
      }
      return found.join(", ");
    });

    // A new build with one changed file: the offline copy downloads that file (and the worker's own list),
    // not the game again.
    await test("offline.deploy_downloads_changes", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        await page.goto(`${site.origin}/index.html`);
        await waitFirstFrame(page);
        await waitOfflineCopy(page, 120000, (await siteFiles(siteRoot)).length);
        const loader = path.join(siteRoot, "loader.js");
        await fsp.writeFile(loader, (await fsp.readFile(loader, "utf8")) + "\n// the next build\n");
        await fsp.rm(loader + ".br", { force: true });
        await fsp.rm(loader + ".gz", { force: true });
        const swFile = path.join(siteRoot, "sw.js");
        const sw = await fsp.readFile(swFile, "utf8");
        const next = sw.replace(/\["loader\.js",(\d+),"[0-9a-f]+"\]/, '["loader.js",$1,"0000000000000000"]')
          .replace(/const VERSION = "[0-9a-f]+"/, 'const VERSION = "next"');
        if (next === sw) throw new Error("sw.js does not list loader.js as expected");
        await fsp.writeFile(swFile, next);
        site.resetBytes();
        await page.reload();
        await waitFirstFrame(page);
        await page.waitForFunction(async () => {
          const keys = await (await caches.open("quintaro-files")).keys();
          return keys.some((k) => k.url.endsWith("loader.js?v=0000000000000000")) && keys.length === new Set(keys.map((k) => k.url.split("?")[0])).size;
        }, { timeout: 60000, polling: 100 });
        // The page that still runs the old build offers the new one.
        await page.waitForSelector("#update button", { visible: true, timeout: 10000 });
        await sleep(300);
        const bytes = site.bytesSent();
        if (bytes > 300_000) throw new Error(`${bytes} bytes for a build that changed one small file`);
        return `${bytes} bytes for the new build`;
      } finally {
        await ctx.close();
      }
    });

    // Last: the game's server answers nothing but the scripts from here on. After one visit (the games'
    // packages come in the background) every scene plays offline.
    await test("offline.installed_app_plays", async () => {
      const { ctx, page } = await freshPage(browser);
      try {
        await page.goto(`${site.origin}/index.html`);
        await waitFirstFrame(page);
        await waitOfflineCopy(page, 120000, (await siteFiles(siteRoot)).length);
        site.offline(true);
        for (const script of [WIN_SCRIPT, "e2e/navigation.script"]) {
          const title = await runInPage(page, await scriptUrl(site, script));
          if (title !== "PASS") throw new Error(`${script} with only the script served: ${title}`);
        }
        if (page.quintaroErrors.length) throw new Error(`console.error: ${page.quintaroErrors.join("; ")}`);
      } finally {
        await ctx.close();
      }
    });
  } finally {
    await browser.close();
    await site.stop().catch(() => {});
    await fsp.rm(siteRoot, { recursive: true, force: true });
  }
  const failed = results.filter((r) => !r.ok);
  console.log(`\nbrowser tests: ${results.length - failed.length} passed, ${failed.length} failed`);
  process.exit(failed.length ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
