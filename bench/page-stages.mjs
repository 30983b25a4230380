// Times the page's rendering stages inside WebKit itself (JavaScriptCore and WebCore differ
// from Node and jsdom): the pipeline and the viewer's stylesheet, built by page-stages/, loaded
// afresh in WebKit's MiniBrowser for every run, driven through WebKitWebDriver.
//
//   bench/page-stages.sh [options]      (builds the pages, then runs this under a private X server)
//     --runs N        runs per document and page (default 5)
//     --docs a,b      documents, or folders of them (default bench/out/big.md,bench/out/readme.md)
//     --detail        also time the markdown stage's parts (core rules, renderer, highlight, math)
//     --against REV   also build the page of git revision REV and compare: both run interleaved,
//                     round by round, so that the comparison shares the machine's drift
//     --summary       print only whether #content came out the same everywhere
// The script compares digests of #content and of its layout after every run: a speed-up must
// change neither.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import { loadavg } from "node:os";
import { join, resolve } from "node:path";
import { parseArgs } from "node:util";
import { buildForBench, documents } from "./lib/page_builds.mjs";
import { startMiniBrowser } from "./lib/minibrowser.mjs";


const { values } = parseArgs({
  options: {
    runs: { type: "string", default: "5" },
    docs: { type: "string", default: "bench/out/big.md,bench/out/readme.md" },
    detail: { type: "boolean", default: false },
    against: { type: "string" },
    summary: { type: "boolean", default: false },
  },
});
const runs = Number(values.runs);
const ROOT = resolve(import.meta.dirname, "..");

/** Builds the stage page of the working tree, or of a revision's page sources, and answers its folder. */
function buildPage(revision) {
  return join(buildForBench(ROOT, "page-stages", revision), "bench/out/page-stages");
}

if (values.docs.includes("bench/out/") && !existsSync(join(ROOT, "bench/out/big.md"))) {
  execFileSync("node", [join(ROOT, "bench/gen_docs.mjs")], { stdio: "inherit" });
}
const pageDirs = [...(values.against ? [buildPage(values.against)] : []), buildPage(null)];
const docs = documents(values.docs).map((file) => ({ file, path: resolve(file), text: readFileSync(file, "utf8") }));

// Module scripts do not load from file: addresses; each page is served on 127.0.0.1 instead.
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
const server = createServer((request, response) => {
  const [, index, rest] = /^\/(\d+)(\/.*)$/.exec(request.url.split("?")[0]) ?? [];
  try {
    const file = resolve(pageDirs[Number(index)], "." + decodeURIComponent(rest === "/" ? "/index.html" : rest));
    if (!file.startsWith(pageDirs[Number(index)])) throw new Error("outside");
    const type = TYPES[file.slice(file.lastIndexOf("."))] ?? "application/octet-stream";
    const body = readFileSync(file);
    response.writeHead(200, { "content-type": type }).end(body);
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const pages = pageDirs.map((_, i) => `http://127.0.0.1:${server.address().port}/${i}/`);

const { browser, stop: stopBrowser } = await startMiniBrowser();

async function once(page, doc, kind) {
  await browser.url(page);
  await browser.waitUntil(() => browser.execute(() => document.documentElement.dataset.ready === "true"));
  return browser.execute(
    (fn, text, path) => window[fn](text, path),
    kind,
    doc.text,
    doc.path,
  );
}

const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const kinds = values.detail ? ["pipeline", "markdownDetail"] : ["pipeline"];
const readings = new Map(); // "page|doc|kind" → list of stage maps
const outputs = new Map(); // doc → the digests of #content seen in all its runs on every page
const load = [];
try {
  await browser.setWindowSize(1000, 800).catch(() => {});
  for (let round = 0; round < runs; round++) {
    for (const doc of docs) {
      for (const kind of kinds) {
        // the pages' order rotates, so none always runs first
        for (let i = 0; i < pages.length; i++) {
          const page = pages[(i + round) % pages.length];
          const key = `${page}|${doc.file}|${kind}`;
          if (!readings.has(key)) readings.set(key, []);
          const { stages, output } = await once(page, doc, kind);
          readings.get(key).push(stages);
          if (output !== undefined) {
            if (!outputs.has(doc.file)) outputs.set(doc.file, new Set());
            outputs.get(doc.file).add(output);
            if (process.env.SHOW_OUTPUTS) console.log(`${doc.file} page ${pages.indexOf(page) + 1}: ${output}`);
          }
        }
      }
    }
    load.push(loadavg()[0]);
  }
} finally {
  await stopBrowser();
  server.close();
}

console.log(`runs ${runs}, load average ${Math.min(...load).toFixed(1)}–${Math.max(...load).toFixed(1)}; ms, median (min–max)`);
for (const doc of values.summary ? [] : docs) {
  for (const kind of kinds) {
    console.log(`\n${doc.file} (${(doc.text.length / 1024).toFixed(0)} K code units), ${kind}`);
    const names = [...new Set(pages.flatMap((page) => readings.get(`${page}|${doc.file}|${kind}`).flatMap(Object.keys)))];
    const header = ["stage".padEnd(22), ...pages.map((_, i) => `page ${i + 1}`.padStart(22))];
    console.log(header.join(""));
    for (const name of [...names, "total"]) {
      const cells = pages.map((page) => {
        const list = readings.get(`${page}|${doc.file}|${kind}`).map((stages) =>
          name === "total" ? Object.values(stages).reduce((a, b) => a + b, 0) : (stages[name] ?? 0),
        );
        const text = `${median(list).toFixed(0)} (${Math.min(...list).toFixed(0)}–${Math.max(...list).toFixed(0)})`;
        return text.padStart(22);
      });
      console.log(name.padEnd(22) + cells.join(""));
    }
  }
}
pageDirs.forEach((dir, i) => console.log(`page ${i + 1}: ${i === 0 && values.against ? values.against : "this tree"}`));
const differing = [...outputs].filter(([, seen]) => seen.size > 1);
console.log(
  differing.length
    ? `#content or its layout DIFFERS between runs or pages for: ${differing.map(([file]) => file).join(", ")}`
    : `#content and its layout: the same in every run on every page (${outputs.size} documents)`,
);
