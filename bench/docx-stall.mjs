// The page's longest stall while it saves a large document as Word: a 10 ms timer in the page
// notes every gap between its ticks while the "Saving…" notice shows, and what the page was
// doing around each long gap (messages to the export worker, bridge requests, notices, and the
// engine's collections of the page's own heap, from its GC log).
// Prints figures; asserts nothing. Run through bench/docx-stall.sh (private X and D-Bus).
//   node bench/docx-stall.mjs [--runs N] [--sections N] [--idle SECONDS]
import { mkdtempSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { start } from "../tests/e2e/lib/app.mjs";
import { saveThroughMenu } from "../tests/e2e/lib/export.mjs";
import { sectionedDocument } from "../tests/e2e/lib/large-document.mjs";

const options = { runs: { type: "string", default: "5" }, sections: { type: "string", default: "2500" }, idle: { type: "string", default: "10" } };
const { values } = parseArgs({ options });
const runs = Number(values.runs);
const sections = Number(values.sections);
const idleSeconds = Number(values.idle);

/** The page-side probe: gaps between timer ticks, and a log of what the page did and when. */
function installProbe() {
  const probe = { last: performance.now(), gaps: [], log: [], saving: false };
  const note = (what, started, extra = {}) => window.__probe.log.push({ what, at: started, took: performance.now() - started, ...extra });
  probe.timer = setInterval(() => {
    const now = performance.now();
    const notice = document.getElementById("toast").textContent;
    if (notice.startsWith("Saving")) probe.gaps.push({ at: probe.last, epoch: performance.timeOrigin + probe.last, length: now - probe.last });
    if (notice !== probe.notice) note(`notice "${notice}"`, now);
    probe.notice = notice;
    probe.last = now;
  }, 10);
  if (!window.__probeWrapped) {
    window.__probeWrapped = true;
    const PageWorker = window.Worker;
    window.Worker = function (...args) {
      const started = performance.now();
      const worker = new PageWorker(...args);
      note("worker started", started);
      const post = worker.postMessage.bind(worker);
      worker.postMessage = (message, transfer) => {
        const begun = performance.now();
        post(message, transfer);
        note(`post ${message?.type}`, begun, { size: message?.slice?.length ?? message?.blocks?.length ?? 0 });
      };
      worker.addEventListener("message", () => note("worker answered", performance.now()));
      return worker;
    };
    const pageFetch = window.fetch.bind(window);
    window.fetch = async (input, init) => {
      const begun = performance.now();
      const url = String(input);
      try {
        return await pageFetch(input, init);
      } finally {
        note(`fetch ${url.slice(url.lastIndexOf("/") + 1)}`, begun, { size: init?.body?.byteLength ?? 0 });
      }
    };
  }
  window.__probe = probe;
}

/**
 * The engine's collections, read from its GC log on the web process's standard error: each
 * ended collection with its heap, kind and length, timed by when its line arrived.
 */
function collectionLog(driver) {
  const collections = [];
  let pending = "";
  let heap;
  let started;
  driver.stderr.on("data", (chunk) => {
    pending += String(chunk);
    for (let end = pending.indexOf("\n"); end >= 0; end = pending.indexOf("\n")) {
      const line = pending.slice(0, end);
      pending = pending.slice(end + 1);
      heap = /GC<(0x[0-9a-f]+)>/.exec(line)?.[1] ?? heap;
      started = /START M \d+kb => (\w+)Collection/.exec(line)?.[1] ?? started;
      const ended = /cycle ([\d.]+)ms END/.exec(line);
      if (ended) collections.push({ heap, kind: started, cycle: Number(ended[1]), endedAt: Date.now() });
    }
  });
  return collections;
}

function describeGap(gap, log, pageCollections) {
  const near = log.filter((entry) => entry.at < gap.at + gap.length && entry.at + entry.took > gap.at - 5 && (entry.took > 3 || !entry.what.startsWith("post")));
  const what = near.map((entry) => `${entry.what}${entry.size ? ` (${entry.size} B)` : ""} ${entry.took.toFixed(0)} ms`);
  // Log lines arrive a little late: a collection counts when it overlaps the gap, give or take 10 ms.
  const gapStart = gap.epoch;
  const gapEnd = gap.epoch + gap.length;
  for (const c of pageCollections) {
    if (c.endedAt - c.cycle < gapEnd + 10 && c.endedAt > gapStart - 10) what.push(`page heap ${c.kind} collection ${c.cycle.toFixed(0)} ms`);
  }
  return `${gap.length.toFixed(0).padStart(4)} ms at +${gap.at.toFixed(0)}: ${what.join("; ") || "no step of ours"}`;
}

/**
 * The control: the same timer on the idle page for `--idle` seconds. What it sees is the machine
 * (other programs, the engine's own housekeeping), not the export. The engine checks the web
 * process's memory every 30 s and may release some on the page's thread: `--idle 65` covers two
 * checks.
 */
async function idleGap(app) {
  await app.execute(() => {
    const control = { last: performance.now(), longest: 0 };
    control.timer = setInterval(() => {
      const now = performance.now();
      control.longest = Math.max(control.longest, now - control.last);
      control.last = now;
    }, 10);
    window.__control = control;
  });
  await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
  return app.execute(() => {
    clearInterval(window.__control.timer);
    return window.__control.longest;
  });
}

const folder = mkdtempSync(path.join(os.tmpdir(), "orvelle-bench-docx-"));
writeFileSync(path.join(folder, "large.md"), sectionedDocument(sections));
// The engine logs its collections; the page's own heap is the one collected before any export.
const app = await start({ args: [path.join(folder, "large.md")], env: { JSC_logGC: "true" } });
const collections = collectionLog(app.driver);
const longest = [];
try {
  await app.waitFor(
    async () => ((await app.execute(() => document.getElementById("content").lastElementChild?.textContent ?? "")).includes("second point") ? true : null),
    { timeout: 180_000, message: "the large document shown" },
  );
  console.log(`control, before the exports: longest gap on the idle page over ${idleSeconds} s: ${(await idleGap(app)).toFixed(0)} ms`);
  const pageHeaps = new Set(collections.map((c) => c.heap));
  const onPage = () => collections.filter((c) => pageHeaps.has(c.heap));
  console.log(`Word export of ${sections} sections: page stalls while "Saving…" shows (ms)`);
  for (let run = 1; run <= runs; run++) {
    await app.execute(installProbe);
    await saveThroughMenu(app, folder, `large-${run}.docx`, "Down");
    const probe = await app.execute(() => {
      clearInterval(window.__probe.timer);
      return window.__probe;
    });
    const start = probe.log.find((entry) => entry.what.startsWith("notice \"Saving"))?.at ?? 0;
    const end = probe.log.findLast((entry) => entry.what.startsWith("notice \"Saved"))?.at ?? 0;
    const gaps = probe.gaps.sort((a, b) => b.length - a.length);
    longest.push(gaps[0]?.length ?? 0);
    // The phases: the walk (until the last piece is posted), packing in the worker (until its
    // answer), then the write across the bridge.
    const at = (prefix) => probe.log.find((entry) => entry.what.startsWith(prefix))?.at;
    const walked = at("post finish") ?? Infinity;
    const packed = at("worker answered") ?? Infinity;
    const phaseOf = (gap) => (gap.at < walked ? "walk" : gap.at < packed ? "pack" : "write");
    const worst = {};
    for (const gap of gaps) worst[phaseOf(gap)] ??= gap.length;
    const phases = Object.entries(worst).map(([phase, ms]) => `${phase} ${ms.toFixed(0)}`).join(", ");
    console.log(
      `run ${run}: longest ${longest.at(-1).toFixed(0)} ms (worst per phase: ${phases}); walk ${(walked - start).toFixed(0)} ms, ` +
        `pack ${(packed - walked).toFixed(0)} ms, notice shown ${(end - start).toFixed(0)} ms; gaps over 50 ms: ${gaps.filter((g) => g.length > 50).length}`,
    );
    await new Promise((resolve) => setTimeout(resolve, 200)); // the last log lines
    for (const gap of gaps.slice(0, 3)) console.log(`  ${describeGap(gap, probe.log, onPage())}`);
    const exportFrom = probe.gaps.reduce((a, g) => Math.min(a, g.epoch), Infinity);
    const exportTo = probe.gaps.reduce((a, g) => Math.max(a, g.epoch + g.length), 0);
    const inExport = onPage().filter((c) => c.endedAt > exportFrom && c.endedAt - c.cycle < exportTo);
    console.log(`  page heap collections during the export: ${inExport.map((c) => `${c.kind} ${c.cycle.toFixed(0)} ms`).join(", ") || "none"}`);
    const posts = probe.log.filter((entry) => entry.what.startsWith("post"));
    if (posts.length) {
      const slowest = posts.reduce((a, b) => (b.took > a.took ? b : a));
      console.log(`  ${posts.length} posts, slowest ${slowest.took.toFixed(1)} ms (${slowest.size} B); largest ${Math.max(...posts.map((p) => p.size))} B`);
    }
  }
  console.log(`control, after the exports: longest gap on the idle page over ${idleSeconds} s: ${(await idleGap(app)).toFixed(0)} ms`);
  const sorted = [...longest].sort((a, b) => a - b);
  console.log(`longest stall over ${runs} runs: median ${sorted[Math.floor(runs / 2)].toFixed(0)} ms, min ${sorted[0].toFixed(0)}, max ${sorted.at(-1).toFixed(0)}`);
} finally {
  await app.stop();
}
