#!/usr/bin/env node
// Splits the asset folder into the browser build's packages by the list in asset_packages.json: the home
// folder (every file no package names, plus packages.json, the index the page reads) that the module
// preloads, and one quintaro-<name>.data per package in the packages folder (its files one after another;
// the index says where), which tools/web/stage.mjs puts on the site beside quintaro.data.
//
//   node tools/web/pack_assets.mjs --assets DIR --home DIR --packages DIR
import { promises as fsp } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const arg = (k) => { const i = argv.indexOf("--" + k); return i >= 0 ? argv[i + 1] : undefined; };
const assets = arg("assets"), home = arg("home"), out = arg("packages");
if (!assets || !home || !out) {
  console.error("usage: node tools/web/pack_assets.mjs --assets DIR --home DIR --packages DIR");
  process.exit(2);
}
const fail = (what) => { console.error("pack_assets: " + what); process.exit(1); };

const rule = JSON.parse(await fsp.readFile(path.join(here, "asset_packages.json"), "utf8"));
const inPackage = new Map();
for (const p of rule.packages)
  for (const f of p.files) {
    if (inPackage.has(f)) fail(`${f} is in two packages (${inPackage.get(f)}, ${p.name})`);
    inPackage.set(f, p.name);
  }

async function walk(dir, rel = "") {
  const names = [];
  for (const e of await fsp.readdir(path.join(dir, rel), { withFileTypes: true })) {
    const r = rel ? rel + "/" + e.name : e.name;
    if (e.isDirectory()) names.push(...await walk(dir, r));
    else names.push(r);
  }
  return names.sort();
}
const all = await walk(assets).catch((e) => fail(`${assets}: ${e.message}`));
for (const f of inPackage.keys()) if (!all.includes(f)) fail(`${f} is listed but not in ${assets}`);

await fsp.rm(home, { recursive: true, force: true });
await fsp.mkdir(out, { recursive: true });
for (const f of await fsp.readdir(out)) if (/^quintaro-.*\.data$/.test(f)) await fsp.rm(path.join(out, f));
for (const f of all.filter((f) => !inPackage.has(f))) {
  await fsp.mkdir(path.dirname(path.join(home, f)), { recursive: true });
  await fsp.copyFile(path.join(assets, f), path.join(home, f));
}
const index = { packages: [] };
for (const p of rule.packages) {
  const parts = [], files = [];
  let at = 0;
  for (const f of p.files) {
    const bytes = await fsp.readFile(path.join(assets, f));
    files.push({ path: f, start: at, end: at + bytes.length });
    parts.push(bytes);
    at += bytes.length;
  }
  const data = `quintaro-${p.name}.data`;
  await fsp.writeFile(path.join(out, data), Buffer.concat(parts));
  index.packages.push({ name: p.name, title: p.title, scenes: p.scenes, data, bytes: at, files });
}
await fsp.writeFile(path.join(home, "packages.json"), JSON.stringify(index, null, 1));
console.log(`packed ${home}: home ${all.length - inPackage.size} files, ${rule.packages.length} packages`);
