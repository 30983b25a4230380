#!/usr/bin/env node
// What a window of laid-out blocks would save in memory on a real document: the viewer renders
// DOCUMENT once and its #content is kept; then fresh viewers get that HTML put into #content in
// one go, either all of it laid out, or with a style rule outside #content keeping every top-level
// block after the first WINDOW out of layout (`display: none`), or with #content a shadow host
// whose one slot is handed the first WINDOW blocks (the rest render nowhere); the script prints
// the layout that follows and the process tree's settled PSS, the kinds rotating over --rounds.
// Run it through bench/window-probe.sh --memory DOCUMENT [--window N] [--rounds N].
import path from "node:path";
import { fileURLToPath } from "node:url";
import { sleep } from "./lib/launch.mjs";
import { settledTreePss } from "./lib/pss.mjs";

const repo = path.join(path.dirname(fileURLToPath(import.meta.url)), "..");
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const file = path.resolve(process.argv[2]);
const windowSize = Number(option("--window", 40));
const rounds = Number(option("--rounds", 2));

/** Runs in the page: puts the HTML in, times the layout that follows. */
function fill(html, rule, slotted, done) {
  const content = document.getElementById("content");
  if (slotted) {
    // #content a shadow host whose one slot is handed the first blocks; the rest render nowhere
    const root = content.attachShadow({ mode: "open", slotAssignment: "manual" });
    root.innerHTML = "<slot></slot>";
  }
  if (rule) document.head.append(Object.assign(document.createElement("style"), { textContent: rule }));
  document.getElementById("empty").hidden = true;
  content.hidden = false;
  const template = document.createElement("template");
  template.innerHTML = html;
  const started = performance.now();
  content.append(template.content);
  if (slotted) content.shadowRoot.querySelector("slot").assign(...[...content.children].slice(0, slotted));
  void document.documentElement.offsetHeight;
  done({ layout: performance.now() - started, blocks: content.childElementCount });
}

process.env.ORVELLE_BINARY ??= path.join(repo, "build", "orvelle");
const { start, waitFor } = await import(`${repo}/tests/e2e/lib/app.mjs`);

const rendering = await start({ args: [file] });
let html;
try {
  await waitFor(() => rendering.execute(() => {
    const content = document.getElementById("content");
    return !content.classList.contains("arriving") && content.childElementCount > 0;
  }), { timeout: 60_000, message: "the document rendered" });
  html = await rendering.execute(() => document.getElementById("content").innerHTML);
} finally {
  await rendering.stop();
}

const kinds = {
  "all laid out": ["", 0],
  [`window of ${windowSize}, a rule`]: [`@media screen { #content > :nth-child(n+${windowSize + 1}) { display: none } }`, 0],
  [`window of ${windowSize}, a slot`]: ["", windowSize],
};
console.log(`${path.basename(file)}: ${(html.length / 1e6).toFixed(1)} MB of HTML`);
for (let round = 0; round < rounds; round++) {
  const entries = Object.entries(kinds);
  const order = [...entries.slice(round % entries.length), ...entries.slice(0, round % entries.length)];
  for (const [kind, [rule, slotted]] of order) {
    const app = await start();
    try {
      await app.browser.setTimeout({ script: 600_000 });
      await sleep(1000);
      const { layout, blocks } = await app.executeAsync(fill, html, rule, slotted);
      const settled = await settledTreePss(app.pid);
      console.log(`round ${round + 1}, ${kind} (${blocks} blocks): layout ${Math.round(layout)} ms, tree PSS settled ${Math.round(settled.mb)} MB after ${settled.settledAfterS} s`);
    } finally {
      await app.stop();
    }
  }
}
