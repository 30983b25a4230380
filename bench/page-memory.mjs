// Where the web process's memory goes with a document shown: for each document, the viewer is
// started on it, left to settle, and then the whole tree's PSS, the web process's PSS by kind of
// mapping (smaps), and the page's JavaScript heap (the engine's GC log: the heap's size when
// its last collection ended) are printed. The viewer runs as a user starts it, not under
// WebDriver, whose sessions keep software compositing on. Figures to read; asserts nothing.
// Run through bench/page-memory.sh (private X and D-Bus).
//   node bench/page-memory.mjs [--runs N] [--only readme,big,sections]
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { webProcessesOf } from "../tests/e2e/lib/app.mjs";
import { launch } from "./lib/launch.mjs";
import { sectionedDocument } from "../tests/e2e/lib/large-document.mjs";
import { settledTreePss } from "./lib/pss.mjs";
import { execFileSync } from "node:child_process";

const options = { runs: { type: "string", default: "3" }, only: { type: "string", default: "readme,big,sections" } };
const { values } = parseArgs({ options });
const runs = Number(values.runs);

const folder = mkdtempSync(path.join(os.tmpdir(), "orvelle-bench-memory-"));
execFileSync("node", [path.join(import.meta.dirname, "gen_docs.mjs"), folder]);
writeFileSync(path.join(folder, "sections.md"), sectionedDocument(2500));
const documents = { readme: "readme.md", big: "big.md", sections: "sections.md" };

/** PSS of one process in MB, by kind of mapping: the JS and malloc heaps are anonymous. */
function pssByKind(pid) {
  const kinds = new Map();
  let kind = "";
  for (const line of readFileSync(`/proc/${pid}/smaps`, "utf8").split("\n")) {
    const mapping = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (mapping) {
      const name = mapping[1];
      kind = name === "" ? "anonymous" : name.startsWith("/memfd:") ? "memfd" : name.startsWith("/") ? (name.includes(".so") ? "libraries" : "other files") : name;
      continue;
    }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (pss) kinds.set(kind, (kinds.get(kind) ?? 0) + (Number(pss[1]) * 1024) / 1e6);
  }
  return [...kinds].filter(([, mb]) => mb >= 0.5).sort((a, b) => b[1] - a[1]);
}

/** The largest anonymous mappings of a process (size and PSS in MB), for a closer look. */
function largestAnonymous(pid) {
  const found = [];
  let current;
  for (const line of readFileSync(`/proc/${pid}/smaps`, "utf8").split("\n")) {
    const mapping = /^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (mapping) {
      current = mapping[4] === "" ? { size: (parseInt(mapping[2], 16) - parseInt(mapping[1], 16)) / 1e6, perms: mapping[3], at: mapping[1] } : undefined;
      if (current) found.push(current);
      continue;
    }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (pss && current) current.pss = (Number(pss[1]) * 1024) / 1e6;
  }
  return found
    .sort((a, b) => b.pss - a.pss)
    .slice(0, 15)
    .map((m) => `  ${m.at} ${m.perms} size ${m.size.toFixed(1)} pss ${m.pss.toFixed(1)}`)
    .join("\n");
}

/** The page's JS heap after its latest collection, from the GC log on the web process's stderr. */
function heapAfterLastCollection(lines) {
  const ended = lines.map((line) => /=> (\d+)kb, .*END\]$/.exec(line.text)).filter(Boolean);
  return { mb: ended.length ? Number(ended.at(-1)[1]) / 1000 : NaN, collections: ended.length };
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const results = {};
for (let run = 1; run <= runs; run++) {
  for (const name of values.only.split(",")) {
    const binary = process.env.ORVELLE_BINARY ?? "build/orvelle";
    const app = launch(binary, [path.join(folder, documents[name])], { env: { JSC_logGC: "true", ORVELLE_TRACE: "1" } });
    try {
      await app.waitFor(/ document-rendered$/, 180_000);
      const tree = await settledTreePss(app.child.pid);
      const [web] = webProcessesOf(app.child.pid);
      const heap = heapAfterLastCollection(app.lines);
      const kinds = pssByKind(web);
      const webMb = kinds.reduce((sum, [, mb]) => sum + mb, 0);
      (results[name] ??= []).push({ tree: tree.mb, web: webMb, heapMb: heap.mb });
      console.log(
        `${name} run ${run}: tree ${tree.mb.toFixed(0)} MB (settled after ${tree.settledAfterS.toFixed(0)} s), web process ${webMb.toFixed(0)} MB, ` +
          `JS heap after the last of ${heap.collections} collections ${heap.mb.toFixed(1)} MB; load ${os.loadavg()[0].toFixed(1)}`,
      );
      console.log(`  web process by mapping: ${kinds.map(([kind, mb]) => `${kind} ${mb.toFixed(1)}`).join(", ")}`);
      if (process.env.SHOW_MAPPINGS) console.log(largestAnonymous(web));
    } finally {
      await app.stop();
    }
  }
}
for (const [name, list] of Object.entries(results)) {
  const line = (key) => `${median(list.map((r) => r[key])).toFixed(0)} (${Math.min(...list.map((r) => r[key])).toFixed(0)}–${Math.max(...list.map((r) => r[key])).toFixed(0)})`;
  console.log(`${name}: median over ${list.length} runs: tree ${line("tree")} MB, web process ${line("web")} MB, JS heap ${line("heapMb")} MB`);
}
