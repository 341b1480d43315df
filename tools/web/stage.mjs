#!/usr/bin/env node
// Puts the browser build together as a site folder: the compiled module (quintaro.js, .wasm, .data), the
// page shell from web/, the home-screen icons, and a service worker whose cache is named after a hash of
// every file (so each new build replaces the offline copy whole). Large files get precompressed twins
// (NAME.br, NAME.gz) that web/serve.mjs sends as they are.
//
//   node tools/web/stage.mjs --build DIR --icons DIR --out DIR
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

const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith("--")) acc.push([a.slice(2), all[i + 1]]);
  return acc;
}, []));
for (const k of ["build", "icons", "out"]) {
  if (!args[k]) {
    console.error("usage: node tools/web/stage.mjs --build DIR --icons DIR --out DIR");
    process.exit(2);
  }
}

const files = [
  [path.join(args.build, "quintaro.js"), "quintaro.js"],
  [path.join(args.build, "quintaro.wasm"), "quintaro.wasm"],
  [path.join(args.build, "quintaro.data"), "quintaro.data"],
  [path.join(webDir, "index.html"), "index.html"],
  [path.join(webDir, "loader.js"), "loader.js"],
  [path.join(webDir, "manifest.webmanifest"), "manifest.webmanifest"],
  [path.join(args.icons, "icon-192.png"), "icon-192.png"],
  [path.join(args.icons, "icon-512.png"), "icon-512.png"],
];
const COMPRESS = new Set([".js", ".wasm", ".data", ".html", ".webmanifest"]);

await fsp.rm(args.out, { recursive: true, force: true });
await fsp.mkdir(args.out, { recursive: true });
const hash = createHash("sha256");
const sizes = [];
for (const [from, name] of files) {
  const bytes = await fsp.readFile(from).catch(() => {
    console.error(`stage: missing ${from}`);
    process.exit(1);
  });
  hash.update(name).update(bytes);
  sizes.push([name, bytes.length]);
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
  .replace("__QUINTARO_FILES__", JSON.stringify(sizes));
await fsp.writeFile(path.join(args.out, "sw.js"), sw);
console.log(`staged ${args.out} (build ${version})`);
