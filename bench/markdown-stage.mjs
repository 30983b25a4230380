// Times the page's markdown stage alone (Markdown in, HTML out: markdown-it with its plug-ins,
// highlighting and math), in Node and in WebKit's own JavaScript engine, cold (a fresh
// process or page: the first rendering after the renderer is built) and warm (the same text
// rendered again in the same one), and checks that the HTML is the same in every run and build.
//
//   bench/markdown-stage.sh [options]     (under a private X server, for WebKit)
//     --runs N        cold runs per document, engine and build (default 5)
//     --warm N        warm renderings after each cold one; the median is reported (default 3)
//     --docs a,b      documents, or folders of them (default bench/out/big.md,bench/out/readme.md)
//     --against REV   also build the stage of git revision REV; both run interleaved, round by
//                     round, and their HTML is compared document by document
//     --engines x,y   node, webkit or both (default node,webkit)
//     --profile DIR   Node only: write a CPU profile of each cold run to DIR and print where the
//                     time went (self time by function, the heaviest first)
//     --summary       print only whether the HTML came out the same everywhere
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import { loadavg } from "node:os";
import { join, resolve } from "node:path";
import { parseArgs } from "node:util";
import { buildForBench, documents } from "./lib/page_builds.mjs";

const { values } = parseArgs({
  options: {
    runs: { type: "string", default: "5" },
    warm: { type: "string", default: "3" },
    docs: { type: "string", default: "bench/out/big.md,bench/out/readme.md" },
    against: { type: "string" },
    engines: { type: "string", default: "node,webkit" },
    profile: { type: "string" },
    summary: { type: "boolean", default: false },
  },
});
const runs = Number(values.runs);
const warm = Number(values.warm);
const engines = values.engines.split(",");
const ROOT = resolve(import.meta.dirname, "..");

/** Builds the stage script of the working tree, or of a revision's page sources; answers its path. */
function buildStage(revision) {
  return join(buildForBench(ROOT, "markdown-stage", revision), "bench/out/markdown-stage/stage.js");
}

/** A short digest of a text (FNV-1a), to compare the HTML of builds and runs. */
function digest(text) {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193);
  return `${(hash >>> 0).toString(16)}/${text.length}`;
}

// One cold run with its warm repeats, in whatever engine evaluates it: `MarkdownStage` is
// the stage script's global. The page's one-pass path drops a leading byte-order mark first.
function oneRun(text, warmRuns) {
  const source = text.startsWith("\uFEFF") ? text.slice(1) : text;
  const build = MarkdownStage.build();
  const cold = MarkdownStage.render(source);
  const again = [];
  let html = cold.html;
  for (let i = 0; i < warmRuns; i++) {
    const rendered = MarkdownStage.render(source);
    again.push(rendered.ms);
    // a rendering again (with whatever the first one left cached) must give the same HTML
    if (rendered.html !== cold.html) html = `${cold.html}\nrendered again: ${rendered.html}`;
  }
  return { build, cold: cold.ms, warm: again, html };
}

if (values.docs.includes("bench/out/") && !existsSync(join(ROOT, "bench/out/big.md"))) {
  execFileSync("node", [join(ROOT, "bench/gen_docs.mjs")], { stdio: "inherit" });
}
const builds = [...(values.against ? [{ name: values.against, script: buildStage(values.against) }] : []), { name: "this tree", script: buildStage(null) }];
const docs = documents(values.docs).map((file) => ({ file, text: readFileSync(file, "utf8") }));

/** Node: a fresh process per cold run, so that nothing is compiled or cached yet. */
function runInNode(build, doc, round) {
  const profile = values.profile ? ["--cpu-prof", `--cpu-prof-dir=${resolve(values.profile)}`, `--cpu-prof-name=${round}-${builds.indexOf(build)}-${doc.file.replace(/\W/g, "_")}.cpuprofile`] : [];
  const program = `
    const { readFileSync } = require("node:fs");
    require("node:vm").runInThisContext(readFileSync(process.argv[1], "utf8"));
    const text = readFileSync(process.argv[2], "utf8");
    const result = (${oneRun})(text, ${warm});
    process.stdout.write(JSON.stringify(result));`;
  const output = execFileSync("node", [...profile, "-e", program, build.script, doc.file], { maxBuffer: 1 << 30 });
  return JSON.parse(output);
}

let browser;
let stopWebKit = async () => {};
async function startWebKit() {
  const { startMiniBrowser } = await import("./lib/minibrowser.mjs");
  const server = createServer((request, response) => {
    const index = /^\/(\d+)\/stage\.js$/.exec(request.url)?.[1];
    if (index !== undefined && builds[Number(index)]) {
      response.writeHead(200, { "content-type": "text/javascript" }).end(readFileSync(builds[Number(index)].script));
    } else {
      const script = /^\/(\d+)\//.exec(request.url)?.[1] ?? "0";
      response.writeHead(200, { "content-type": "text/html" }).end(`<!doctype html><meta charset="utf-8"><script src="/${script}/stage.js"></script>`);
    }
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const session = await startMiniBrowser();
  browser = session.browser;
  browser.pageOf = (build) => `http://127.0.0.1:${server.address().port}/${builds.indexOf(build)}/`;
  stopWebKit = async () => {
    await session.stop();
    server.close();
  };
}

/** WebKit: a fresh page per cold run. */
async function runInWebKit(build, doc) {
  await browser.url(browser.pageOf(build));
  return browser.execute(`return (${oneRun})(arguments[0], ${warm});`, doc.text);
}

const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const readings = new Map(); // "engine|build|doc" → { build, cold, warm } lists
const outputs = new Map(); // doc → build name → the digests of its HTML
const load = [];
try {
  if (engines.includes("webkit")) await startWebKit();
  for (let round = 0; round < runs; round++) {
    for (const doc of docs) {
      for (const engine of engines) {
        // the builds' order rotates, so that none always runs first
        for (let i = 0; i < builds.length; i++) {
          const build = builds[(i + round) % builds.length];
          const result = engine === "node" ? runInNode(build, doc, round) : await runInWebKit(build, doc);
          const key = `${engine}|${build.name}|${doc.file}`;
          if (!readings.has(key)) readings.set(key, { build: [], cold: [], warm: [] });
          const entry = readings.get(key);
          entry.build.push(result.build);
          entry.cold.push(result.cold);
          if (result.warm.length) entry.warm.push(median(result.warm));
          if (!outputs.has(doc.file)) outputs.set(doc.file, new Map());
          const seen = outputs.get(doc.file);
          if (!seen.has(build.name)) seen.set(build.name, new Set());
          seen.get(build.name).add(digest(result.html));
        }
      }
    }
    load.push(loadavg()[0]);
  }
} finally {
  await stopWebKit();
}

const figure = (list) => (list.length ? `${median(list).toFixed(0)} (${Math.min(...list).toFixed(0)}–${Math.max(...list).toFixed(0)})` : "–");
console.log(`runs ${runs}, warm ${warm}, load average ${Math.min(...load).toFixed(1)}–${Math.max(...load).toFixed(1)}; ms, median (min–max)`);
if (!values.summary) {
  for (const doc of docs) {
    console.log(`\n${doc.file} (${(doc.text.length / 1024).toFixed(0)} K code units)`);
    console.log(["".padEnd(24), ...builds.map((build) => build.name.padStart(24))].join(""));
    for (const engine of engines) {
      for (const kind of ["build", "cold", "warm"]) {
        const cells = builds.map((build) => figure(readings.get(`${engine}|${build.name}|${doc.file}`)[kind]).padStart(24));
        console.log(`${engine}, ${kind === "build" ? "renderer built" : kind}`.padEnd(24) + cells.join(""));
      }
    }
  }
}
const differing = [...outputs].filter(([, seen]) => new Set([...seen.values()].flatMap((set) => [...set])).size > 1);
console.log(
  differing.length
    ? `the HTML DIFFERS between runs or builds for: ${differing.map(([file]) => file).join(", ")}`
    : `the HTML: the same in every run and build (${outputs.size} documents)`,
);
if (values.profile) printProfiles(values.profile);

/** Self time by function in the profiles of each build and document, the heaviest first. */
function printProfiles(folder) {
  const groups = new Map(); // "build|document" → function → microseconds
  for (const name of readdirSync(folder).filter((file) => file.endsWith(".cpuprofile"))) {
    const [, build, doc] = /^\d+-(\d+)-(.*)\.cpuprofile$/.exec(name) ?? [];
    if (build === undefined) continue;
    const group = `${builds[Number(build)]?.name ?? build}, ${doc}`;
    if (!groups.has(group)) groups.set(group, new Map());
    const self = groups.get(group);
    const profile = JSON.parse(readFileSync(join(folder, name), "utf8"));
    const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
    profile.samples.forEach((id, index) => {
      const { functionName, url, lineNumber } = nodes.get(id).callFrame;
      const key = `${functionName || "(anonymous)"} ${url.split("/").pop()}:${lineNumber + 1}`;
      self.set(key, (self.get(key) ?? 0) + (profile.timeDeltas[index] ?? 0));
    });
  }
  for (const [group, self] of groups) {
    const total = [...self.values()].reduce((a, b) => a + b, 0);
    console.log(`\nNode CPU profiles, ${group}: ${(total / 1000).toFixed(0)} ms sampled over the runs; self time, the heaviest 25:`);
    for (const [key, spent] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 25)) {
      console.log(`${(spent / 1000).toFixed(1).padStart(9)} ms  ${key}`);
    }
  }
}
