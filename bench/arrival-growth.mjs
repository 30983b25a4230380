#!/usr/bin/env node
// What one insertion costs the page as a long document arrives, by the kind of block it is made
// of: writes a ~3 MB document of one kind of block each (paragraphs, highlighted code, inline
// math, small tables, links, and the items of one long list, tight and loose), opens it with Ctrl+O in the viewer built in build/ (or
// ORVELLE_BINARY), records every insertion into #content and every frame, and prints, for each
// tenth of the document, the frame that follows an insertion (median / longest, ms). `--css`
// adds a style rule to the page before the open, to try a rule without a rebuild. Run it
// through bench/arrival-growth.sh (a private X server and D-Bus session).
//
//   node bench/arrival-growth.mjs [--only KIND] [--limit SECONDS] [--css RULES]
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { sleep } from "./lib/launch.mjs";

const bench = path.dirname(fileURLToPath(import.meta.url));
const repo = path.join(bench, "..");
const out = path.join(bench, "out", "arrival-growth");
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const only = option("--only", null);
const limitMs = Number(option("--limit", 120)) * 1000;
const css = option("--css", "");
const SIZE = 3e6;

const WORDS = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma".split(" ");
const words = (i, n) => Array.from({ length: n }, (_, k) => WORDS[(i * 7 + k * 3) % WORDS.length]).join(" ");
const kinds = {
  paragraphs: (i) => `${words(i, 30)}.`,
  code: (i) => `\`\`\`js\nfunction f${i}(a, b) {\n  const s = "${words(i, 4)}";\n  return a + b * ${i}; // ${words(i, 3)}\n}\n\`\`\``,
  math: (i) => `${words(i, 12)} $x_${i % 9}^2 + \\frac{a}{b}$ and ${words(i, 8)}.`,
  tables: (i) => `| a | b | c |\n|---|---|---|\n| ${words(i, 2)} | ${i} | ${words(i, 3)} |\n| ${words(i + 1, 2)} | ${i + 1} | ${words(i + 1, 3)} |`,
  links: (i) => `${words(i, 10)} [see ${i}](#x${i}) and https://example.com/${i} ${words(i, 6)}.`,
  "tight-list": (i) => `- ${words(i, 12)} [see ${i}](#x${i}).`,
  "loose-list": (i) => `- ${words(i, 12)} [see ${i}](#x${i}).`,
};
/** What stands between two blocks: a blank line, except between the items of a tight list. */
const separator = (kind) => (kind === "tight-list" ? "\n" : "\n\n");

/** Runs in the page before the open: records insertions into #content and frames. */
function install(rules) {
  if (rules) document.head.append(Object.assign(document.createElement("style"), { textContent: rules }));
  const probe = (window.__arrival = { frames: [], insertions: [] });
  const content = document.getElementById("content");
  // Blocks shown: the top-level ones, the items of a list at the end counted one by one.
  const shown = () => {
    const last = content.lastElementChild;
    const list = last && (last.tagName === "UL" || last.tagName === "OL");
    return content.childElementCount + (list ? last.childElementCount - 1 : 0);
  };
  new MutationObserver(() => probe.insertions.push([performance.now(), shown()])).observe(content, { childList: true, subtree: true });
  const frame = (now) => {
    probe.frames.push(now);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

/** Runs in the page: per tenth of the blocks, the frame after an insertion (median/longest). */
function report() {
  const { frames, insertions } = window.__arrival;
  const firstAfter = (t) => {
    let lo = 0;
    let hi = frames.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (frames[mid] > t) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };
  // An insertion is laid out after the callbacks of the first frame that follows it, so it
  // delays the frame after that one.
  const costs = insertions.map(([t, blocks]) => {
    const i = firstAfter(t);
    return [blocks, i + 1 < frames.length ? frames[i + 1] - frames[i] : NaN];
  });
  const total = costs.length ? costs[costs.length - 1][0] : 0;
  const tenths = [];
  for (let b = 0; b < 10; b++) {
    const gaps = costs
      .filter(([n]) => n > (total * b) / 10 && n <= (total * (b + 1)) / 10)
      .map(([, gap]) => gap)
      .filter((gap) => !Number.isNaN(gap))
      .sort((x, y) => x - y);
    tenths.push(gaps.length ? `${Math.round(gaps[gaps.length >> 1])}/${Math.round(gaps[gaps.length - 1])}` : "-");
  }
  const span = insertions.length ? insertions[insertions.length - 1][0] - insertions[0][0] : 0;
  return { insertions: insertions.length, blocks: total, arrivedMs: Math.round(span), tenths };
}

process.env.ORVELLE_BINARY ??= path.join(repo, "build", "orvelle");
const { start } = await import(`${repo}/tests/e2e/lib/app.mjs`);
mkdirSync(out, { recursive: true });
console.log("| kind | blocks shown | insertions | first to last insertion | frame after an insertion, per tenth of the blocks (median/longest ms) |");
console.log("|---|---|---|---|---|");
for (const [kind, make] of Object.entries(kinds)) {
  if (only && kind !== only) continue;
  const parts = [`# ${kind}`];
  for (let i = 0, length = 0; length < SIZE; i++) {
    parts.push(make(i));
    length += parts[parts.length - 1].length + 2;
  }
  const file = path.join(out, `${kind}.md`);
  writeFileSync(file, `${parts.join(separator(kind))}\n`);
  const app = await start({ dialogAnswers: [file] });
  try {
    await app.browser.setTimeout({ script: 60_000 });
    await app.execute(install, css);
    await sleep(1500);
    await app.key("ctrl+o");
    const started = Date.now();
    let last = -1;
    let lastChange = Date.now();
    // Done once nothing has been inserted for 3 s, or at the limit (the row then says so).
    while (Date.now() - started < limitMs) {
      await sleep(1000);
      let count;
      try {
        count = await app.execute(() => window.__arrival.insertions.length);
      } catch {
        continue; // the page is busy beyond WebDriver's patience
      }
      if (count !== last) [last, lastChange] = [count, Date.now()];
      else if (count > 0 && Date.now() - lastChange > 3000) break;
    }
    const r = await app.execute(report);
    const whole = Date.now() - started < limitMs ? "" : " (limit reached)";
    console.log(`| ${kind} | ${r.blocks} of ${parts.length}${whole} | ${r.insertions} | ${r.arrivedMs} ms | ${r.tenths.join(" ")} |`);
  } finally {
    await app.stop();
    await sleep(300);
  }
}
