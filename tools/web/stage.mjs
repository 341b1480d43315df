#!/usr/bin/env node
// Puts the browser build together as a site folder: the compiled module (quintaro.js, .wasm, .data: the home
// screen's assets), the games' asset packages (quintaro-<game>.data, fetched on entry), the
// page shell from web/, the home-screen icons, and a service worker that lists every file with a hash of its
// bytes (a new build downloads only the files whose hash changed; the games' packages are marked to be cached
// as they are fetched, not at install, so a first visit starts on the home screen's files). Large files get
// precompressed twins (NAME.br, NAME.gz) that quintaro-server sends as they are.
//
// --test-page adds test.html, the page scripted runs play on (the player's page takes no script): the same
// page with a marker no link can set, over a data folder of its own. Only test sites have it. --build and
// --icons may name a staged site, so a test site can be made from a player's one.
//
//   node tools/web/stage.mjs --build DIR --icons DIR --out DIR [--test-page]
import { createHash } from "node:crypto";
import { promises as fsp } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { promisify } from "node:util";

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = path.resolve(here, "../../web");
const brotli = promisify(zlib.brotliCompress);
const gzip = promisify(zlib.gzip);

const argv = process.argv.slice(2);
const testPage = argv.includes("--test-page");
const args = Object.fromEntries(argv.filter((a) => a !== "--test-page").reduce((acc, a, i, all) => {
  if (a.startsWith("--")) acc.push([a.slice(2), all[i + 1]]);
  return acc;
}, []));
for (const k of ["build", "icons", "out"]) {
  if (!args[k]) {
    console.error("usage: node tools/web/stage.mjs --build DIR --icons DIR --out DIR [--test-page]");
    process.exit(2);
  }
}

const files = [
  [path.join(args.build, "quintaro.js"), "quintaro.js"],
  [path.join(args.build, "quintaro.wasm"), "quintaro.wasm"],
  [path.join(args.build, "quintaro.data"), "quintaro.data"],
  [path.join(webDir, "index.html"), "index.html"],
  [path.join(webDir, "loader.js"), "loader.js"],
  [path.join(webDir, "pictures.js"), "pictures.js"],
  [path.join(webDir, "manifest.webmanifest"), "manifest.webmanifest"],
  [path.join(args.icons, "icon-192.png"), "icon-192.png"],
  [path.join(args.icons, "icon-512.png"), "icon-512.png"],
];
const packages = (await fsp.readdir(args.build)).filter((f) => /^quintaro-.+\.data$/.test(f)).sort();
for (const name of packages) files.push([path.join(args.build, name), name]);
const COMPRESS = new Set([".js", ".wasm", ".data", ".html", ".webmanifest"]);

// Read everything before the output is cleared: --build may be the folder staged before.
const staged = [];
for (const [from, name] of files) {
  const bytes = await fsp.readFile(from).catch(() => {
    console.error(`stage: missing ${from}`);
    process.exit(1);
  });
  staged.push([name, bytes]);
}
if (testPage) {
  const index = staged.find(([name]) => name === "index.html")[1].toString("utf8");
  const marked = index.replace('<meta charset="utf-8">',
    '<meta charset="utf-8">\n<meta name="quintaro-test-run" content="yes">');
  if (marked === index) throw new Error("stage: index.html has no charset line to mark the test page after");
  staged.push(["test.html", Buffer.from(marked)]);
}

await fsp.rm(args.out, { recursive: true, force: true });
await fsp.mkdir(args.out, { recursive: true });
const hash = createHash("sha256");
const listed = [];
for (const [name, bytes] of staged) {
  hash.update(name).update(bytes);
  const entry = [name, bytes.length, createHash("sha256").update(bytes).digest("hex").slice(0, 16)];
  listed.push(packages.includes(name) ? [...entry, "on-demand"] : entry);
  await fsp.writeFile(path.join(args.out, name), bytes);
  if (COMPRESS.has(path.extname(name))) {
    const [br, gz] = await Promise.all([
      brotli(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 6, [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
                                [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }),
      gzip(bytes, { level: 9 }),
    ]);
    await fsp.writeFile(path.join(args.out, name + ".br"), br);
    await fsp.writeFile(path.join(args.out, name + ".gz"), gz);
  }
}
const version = hash.digest("hex").slice(0, 16);
const sw = (await fsp.readFile(path.join(webDir, "sw.js"), "utf8"))
  .replace("__QUINTARO_VERSION__", version)
  .replace("__QUINTARO_FILES__", JSON.stringify(listed));
await fsp.writeFile(path.join(args.out, "sw.js"), sw);
console.log(`staged ${args.out} (build ${version}${testPage ? ", with the test page" : ""})`);
