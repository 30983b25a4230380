#!/usr/bin/env node
// Runs the benchmark figures and prints one table. Run it through bench/run.sh, which prepares
// everything and provides the private X server and D-Bus session.
//
//   node bench/run.mjs [--runs N] [--only 1,5,6,8]
//   ROUNDS=N         the same as --runs
//   SKIP=a,b         leave out programs or parts: "untuned floor", "ghostwriter", "apostrophe",
//                    "ReText, web-engine preview", "ReText, text preview"; "big", "growth", "table"
//   GROWTH_MB=0.1,1  the growth figure's document sizes (default 0.1,1,10,100)
//   MEMORY_ROUNDS=N  rounds of the memory figure (default max(3, runs / 2))
import { copyFileSync, existsSync, mkdirSync, symlinkSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { makePrograms } from "./lib/programs.mjs";
import { writeFloorPage } from "./lib/floor_page.mjs";
import { viewerContentHtml } from "./lib/viewer_dom.mjs";
import { printTable } from "./lib/stats.mjs";
import { parseSkip } from "./lib/skip.mjs";
import { startupFigure } from "./figures/startup.mjs";
import { largeFigure } from "./figures/large.mjs";
import { renderFigure } from "./figures/render.mjs";
import { exportFigure } from "./figures/exports.mjs";
import { memoryFigure } from "./figures/memory.mjs";
import { sizeFigure } from "./figures/size.mjs";

const bench = path.dirname(fileURLToPath(import.meta.url));
const repo = path.dirname(bench);
const out = path.join(bench, "out");

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
}

const runs = Number(option("--runs", process.env.ROUNDS ?? process.env.BENCH_RUNS ?? "5"));
const only = new Set(option("--only", "1,2,3,4,5,6,8").split(",").map(Number));
const skip = parseSkip(process.env.SKIP);
const buildDir =
  process.env.ORVELLE_BUILD_DIR ??
  (process.env.ORVELLE_BINARY ? path.dirname(path.resolve(process.env.ORVELLE_BINARY)) : path.join(out, "app-build"));
const orvelleBinary = path.resolve(process.env.ORVELLE_BINARY ?? path.join(buildDir, "orvelle"));
process.env.ORVELLE_BINARY = orvelleBinary; // read by the end-to-end helpers on import
const screens = path.join(out, "screens");
mkdirSync(screens, { recursive: true });

/** A copy of a document in a peer's own folder (with the images beside it): editors may save. */
function copyFor(name, file) {
  const dir = path.join(out, `peer-${name}`);
  mkdirSync(dir, { recursive: true });
  if (!existsSync(path.join(dir, "images"))) symlinkSync(path.join(out, "images"), path.join(dir, "images"));
  const copy = path.join(dir, path.basename(file));
  copyFileSync(file, copy);
  return copy;
}

const files = {
  readme: path.join(out, "readme.md"),
  big: path.join(out, "big.md"),
  readmeFloor: path.join(out, "readme.floor.html"),
  bigFloor: path.join(out, "big.floor.html"),
  readmeCopy: (name) => copyFor(name, path.join(out, "readme.md")),
  bigCopy: (name) => copyFor(name, path.join(out, "big.md")),
};

const ctx = {
  repo,
  out,
  screens,
  skip,
  runs,
  files,
  buildDir,
  orvelleBinary,
  programs: makePrograms({ floorBinary: path.join(out, "floor"), orvelleBinary }),
};

const figures = [
  [1, startupFigure],
  [2, renderFigure],
  [3, exportFigure], // also figure 4: the app session is shared
  [5, memoryFigure],
  [6, sizeFigure],
  [8, largeFigure],
];

// The floor shows the same final HTML with the viewer's own stylesheet (from the built bundle).
// The document is the viewer's own rendering, taken from it; failing that, the same libraries'.
for (const name of ["readme", "big"]) {
  let content;
  try {
    content = await viewerContentHtml(repo, files[name]);
  } catch (error) {
    process.stderr.write(`bench: the floor shows its own rendering of ${name}.md: ${error.message}\n`);
  }
  writeFloorPage(repo, buildDir, files[name], files[`${name}Floor`], content);
}

const rows = [];
const data = {};
for (const [number, figure] of figures) {
  if (!only.has(number) && !(number === 3 && only.has(4))) continue;
  process.stderr.write(`bench: figure ${number}, ${new Date().toISOString()}…\n`);
  const loadBefore = os.loadavg()[0];
  const startedAt = Date.now();
  try {
    const result = await figure(ctx);
    rows.push(...result.rows);
    data[number] = result.data;
  } catch (error) {
    rows.push([number, "failed", "n/a", String(error?.message ?? error).split("\n")[0].slice(0, 160)]);
  }
  const minutes = ((Date.now() - startedAt) / 60_000).toFixed(1);
  rows.push([number, "(machine while measured)", `load ${loadBefore.toFixed(1)} → ${os.loadavg()[0].toFixed(1)}`, `${minutes} min`]);
  // Each figure's rows as soon as it is done: a long run can be read (or cut short) as it goes.
  printTable(rows.filter((row) => row[0] === number || (number === 3 && row[0] === 4)), process.stderr);
  writeFileSync(path.join(out, "results.partial.json"), JSON.stringify({ date: new Date().toISOString(), runs, rows, data }, null, 2));
}

const machine = `${os.cpus().length} cores (${os.cpus()[0]?.model ?? "?"}), load ${os.loadavg().map((l) => l.toFixed(1)).join(" ")}`;
console.log(`\nOrvelle benchmark, ${new Date().toISOString()}, ${machine}, ${runs} rounds, medians\n`);
rows.sort((a, b) => a[0] - b[0]); // stable: each figure's rows keep their order
printTable(rows);
writeFileSync(path.join(out, "results.json"), JSON.stringify({ date: new Date().toISOString(), machine, runs, rows, data }, null, 2));
