#!/usr/bin/env node
// Large documents in the viewer built in build/ (or ORVELLE_BINARY): for each document, the
// median over --runs launches of the first screen and the complete rendering (ms since exec,
// from the viewer's trace), the page's stages, the longest slice of page work and the longest
// time between two frames from the open until the complete document was painted (each long gap
// is listed on stderr with the page work that ran in it); for each document also the whole
// process tree's PSS once it is complete. Run it through bench/progressive.sh (a private X
// server and D-Bus session).
//
//   node bench/progressive.mjs [--runs N] [--only NAME] [--file DOCUMENT]... [--gaps MS]
//
// `--file` (repeatable) times the documents given instead of the built-in ones; `--gaps` lists
// the gaps of at least that many ms (100 unless given). Each run's trace is kept beside its
// document in bench/out/progressive/.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { bigDocument } from "./gen_docs.mjs";
import { makePrograms } from "./lib/programs.mjs";
import { parseTrace } from "./lib/shown_once.mjs";
import { sleep } from "./lib/launch.mjs";
import { treePss } from "./lib/pss.mjs";
import { fmt, median } from "./lib/stats.mjs";

const bench = path.dirname(fileURLToPath(import.meta.url));
const out = path.join(bench, "out", "progressive");
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const runs = Number(option("--runs", 3));
const only = option("--only", null);
const listedGapMs = Number(option("--gaps", 100));

mkdirSync(out, { recursive: true });
const big = bigDocument();
const table = (rows) =>
  "# Table\n\n| # | name | value | note |\n|---:|---|---:|---|\n" +
  Array.from({ length: rows }, (_, i) => `| ${i + 1} | item ${i} | ${(i * 37) % 1000} | row ${i} of the table |`).join("\n") +
  "\n\nlast paragraph\n";
const files = process.argv.flatMap((arg, at) => (process.argv[at - 1] === "--file" ? [arg] : []));
const documents = files.length
  ? Object.fromEntries(files.map((file) => [path.basename(file), readFileSync(file, "utf8")]))
  : {
      "1 MiB benchmark document": big,
      "20 MB (the benchmark document 20 times)": big.repeat(20),
      "100,000-row table": table(100_000),
    };

const programs = makePrograms({
  floorBinary: "/bin/false",
  orvelleBinary: process.env.ORVELLE_BINARY ?? path.join(bench, "..", "build", "orvelle"),
});

const rows = [];
for (const [name, text] of Object.entries(documents)) {
  if (only && !name.includes(only)) continue;
  const file = path.join(out, `${name.split(" ")[0].replace(/\W/g, "")}.md`);
  writeFileSync(file, text);
  const figures = {};
  const add = (key, value) => value !== undefined && (figures[key] ??= []).push(value);
  let pss;
  for (let run = 0; run < runs; run++) {
    const running = programs.orvelle(file);
    try {
      await running.reported().catch((error) => {
        console.error(running.traceLines().join("\n"));
        throw error;
      });
      // A progressive rendering tells its frame gaps once the complete document has been painted.
      if (running.traceLines().some((line) => / first-screen$/.test(line))) {
        await running.run.waitFor(/^trace \S+ arrival-painted$/, 60_000);
      }
      writeFileSync(`${file}.run${run + 1}.trace`, running.traceLines().join("\n") + "\n");
      const { marks, stages } = parseTrace(running.traceLines());
      const gaps = Object.entries(stages).filter(([stage, ms]) => stage.startsWith("gap@") && ms >= listedGapMs);
      console.error(`${name}, run ${run + 1}: gaps of ${listedGapMs} ms or more (ms into the arrival: work in the gap):`);
      for (const [stage, ms] of gaps) console.error(`  ${Math.round(ms)} ms  ${stage.slice(4)}`);
      add("first screen", marks["first-screen"] ?? marks["document-rendered"]);
      add("complete", marks["document-rendered"]);
      for (const [stage, ms] of Object.entries(stages)) add(stage, ms);
      if (run === runs - 1) {
        await sleep(2000);
        pss = treePss(running.pid).mb;
      }
    } finally {
      await running.stop();
      await sleep(300);
    }
  }
  const m = (key) => (figures[key] ? fmt(median(figures[key]), " ms") : "—");
  const stages = ["markdown", "sanitize", "post", "insert"].map((s) => `${s} ${m(s)}`).join(", ");
  rows.push([name, `${(Buffer.byteLength(text) / 1e6).toFixed(1)} MB`, m("first screen"), m("complete"), m("slice"), m("frame-gap"), stages, pss ? fmt(pss, " MB") : ""]);
}
const header = ["document", "size", "first screen", "complete", "longest slice", "longest frame gap", "page stages", "PSS"];
for (const row of [header, header.map(() => "---"), ...rows]) console.log(`| ${row.join(" | ")} |`);
