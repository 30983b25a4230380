#!/usr/bin/env node
// Whether a moving window of laid-out top-level blocks is affordable in the web view: #content is
// filled with many blocks (the 1 MiB benchmark document's own blocks, rendered by the viewer, or
// N small paragraphs), a style element in the head keeps every block outside a range out of
// layout with a positional rule, and the script times (a) moving the range (the rule changed and
// the page laid out again), (b) appending a batch of blocks while the rule is present, and
// (c) scrolling 40 px a frame with the range following the view. Shapes of the rule:
//   none       no rule: everything laid out (the baseline)
//   display    `#content > :nth-child(-n+A), #content > :nth-child(n+B) { display: none }` and
//              the hidden blocks' height as #content::before / ::after
//   not        one selector, `#content > :not(:nth-child(n+A):nth-child(-n+B)) { display: none }`
//   cssom      the positional rule, its selector and the spacers' heights changed through CSSOM
//   adopted    the positional rule in a constructed sheet the document adopts, replaced whole
//   cv         `content-visibility: hidden` with the block's height as its intrinsic size, no spacers
//   slot       #content a shadow host (its light DOM untouched) whose one slot is assigned the
//              blocks in the window by hand; the others are rendered nowhere
//   attr       one rule per chunk of --chunk blocks keyed to an attribute of #scroll of its own
//              (toggled on a move: no style sheet changes), spacers outside #content
// Run it through bench/window-probe.sh (a private X server and D-Bus session).
//
//   node bench/window-probe.mjs [--blocks N[,N]] [--big FILE] [--shapes none,display,cssom,not,cv,attr]
//                               [--frames N] [--chunk N]
//   node bench/window-probe.mjs --big FILE --blocks "" --geometry   (where a slot puts the blocks)
import path from "node:path";
import { fileURLToPath } from "node:url";
import { sleep } from "./lib/launch.mjs";

const repo = path.join(path.dirname(fileURLToPath(import.meta.url)), "..");
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const counts = option("--blocks", "16000,30000").split(",").filter(Boolean).map(Number);
const big = option("--big", null);
// A shadow root stays once attached: the slot shape runs last in each page.
const shapes = option("--shapes", "none,display,cssom,not").split(",").sort((a, b) => (a === "slot") - (b === "slot"));
const frames = Number(option("--frames", 150));
const chunk = Number(option("--chunk", 256));
const geometryOnly = process.argv.includes("--geometry");

/** Runs in the page: keeps the blocks to probe aside (the document shown, or N paragraphs). */
function prepare(count, done) {
  const content = document.getElementById("content");
  const WORDS = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi".split(" ");
  const words = (i, n) => Array.from({ length: n }, (_, k) => WORDS[(i * 7 + k * 3) % WORDS.length]).join(" ");
  if (count > 0) {
    const template = document.createElement("template");
    template.innerHTML = Array.from({ length: count }, (_, i) =>
      i % 10 === 0 ? `<h2 id="s${i}">Section ${i}</h2>` : `<p>${words(i, 6 + (i % 23))} <code>x${i}</code> ${words(i + 1, 4)}.</p>`,
    ).join("");
    window.__probeBlocks = [...template.content.children];
  } else {
    window.__probeBlocks = [...content.children].map((child) => child.cloneNode(true));
  }
  done(window.__probeBlocks.length);
}

/** Runs in the page: one shape of rule, timed three ways. */
async function probe(shape, frameCount, chunk, done) {
  window.__probeChunk = chunk;
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const layout = () => void document.documentElement.offsetHeight;
  const styleOnly = () => void getComputedStyle(document.documentElement).color;
  const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
  const blocks = window.__probeBlocks;
  const content = document.getElementById("content");
  const scroller = document.getElementById("scroll");
  document.getElementById("empty").hidden = true;
  content.hidden = false;
  content.classList.add("markdown-body");
  content.classList.remove("arriving");
  document.getElementById("window-probe")?.remove();
  const style = Object.assign(document.createElement("style"), { id: "window-probe" });
  document.head.append(style);
  // `cssom` changes the selector and the spacers' heights of rules that stay in the sheet.
  let cssomRules;
  // `attr`: a sheet written once per document, one rule per chunk of CHUNK blocks keyed to an
  // attribute of #scroll of its own; a move toggles the attributes of the chunks that change, and
  // spacers outside #content (inline heights) stand in for the hidden chunks.
  const CHUNK = window.__probeChunk;
  const chunkCount = () => Math.ceil(blocks.length / CHUNK);
  let spacerBefore;
  let spacerAfter;
  let hiddenChunks;
  const setAttrWindow = (a, b) => {
    const chunks = chunkCount();
    if (!spacerBefore) {
      const rules = [];
      for (let k = 0; k < chunks; k++) rules.push(`#scroll[data-w${k}] > #content > :nth-child(n+${k * CHUNK + 1}):nth-child(-n+${(k + 1) * CHUNK}) { display: none }`);
      style.textContent = `@media screen { ${rules.join("\n")} }`;
      spacerBefore = document.createElement("div");
      spacerAfter = document.createElement("div");
      content.before(spacerBefore);
      content.after(spacerAfter);
      hiddenChunks = new Set();
    }
    const firstChunk = Math.floor(a / CHUNK);
    const lastChunk = Math.floor((b - 1) / CHUNK);
    for (let k = 0; k < chunks; k++) {
      const hide = k < firstChunk || k > lastChunk;
      if (hide !== hiddenChunks.has(k)) {
        scroller.toggleAttribute(`data-w${k}`, hide);
        hide ? hiddenChunks.add(k) : hiddenChunks.delete(k);
      }
    }
    spacerBefore.style.height = `${heightOf(0, firstChunk * CHUNK)}px`;
    spacerAfter.style.height = `${heightOf(Math.min(n, (lastChunk + 1) * CHUNK), n)}px`;
  };
  // `slot`: #content becomes a shadow host whose shadow tree is a spacer, one slot and a spacer;
  // the slot is handed the blocks in the window by hand (manual assignment) and the others,
  // assigned to no slot, are not rendered at all. No style sheet and no attribute changes.
  const setSlotWindow = (a, b) => {
    let root = content.shadowRoot;
    if (!root) {
      root = content.attachShadow({ mode: "open", slotAssignment: "manual" });
      root.innerHTML = "<div></div><slot></slot><div></div>";
    }
    const shown = [];
    const children = content.children;
    for (let i = a; i < b; i++) shown.push(children[i]);
    root.querySelector("slot").assign(...shown);
    root.firstElementChild.style.height = `${heightOf(0, a)}px`;
    root.lastElementChild.style.height = `${heightOf(b, n)}px`;
  };
  const setRule = (a, b) => {
    if (shape === "attr") return setAttrWindow(a, b);
    if (shape === "slot") return setSlotWindow(a, b);
    if (shape === "adopted") {
      if (!window.__probeSheet) {
        window.__probeSheet = new CSSStyleSheet();
        document.adoptedStyleSheets = [...document.adoptedStyleSheets, window.__probeSheet];
      }
      window.__probeSheet.replaceSync(rule(a, b));
      return;
    }
    if (shape !== "cssom") {
      style.textContent = rule(a, b);
      return;
    }
    if (!cssomRules) {
      style.textContent = "#content > :nth-child(-n+0) { display: none } #content::before { content: ''; display: block; height: 0 } #content::after { content: ''; display: block; height: 0 }";
      cssomRules = [...style.sheet.cssRules];
    }
    cssomRules[0].selectorText = `#content > :nth-child(-n+${a}), #content > :nth-child(n+${b + 1})`;
    cssomRules[1].style.height = `${heightOf(0, a)}px`;
    cssomRules[2].style.height = `${heightOf(b, n)}px`;
  };

  // Heights of every block laid out once (what the real window would learn as it goes).
  const fillAll = (list) => {
    content.replaceChildren(...list.map((node) => node.cloneNode(true)));
  };
  fillAll(blocks);
  content.shadowRoot?.querySelector("slot").assign(...content.children); // everything laid out, to measure
  layout();
  const tops = [...content.children].map((child) => child.offsetTop);
  const end = content.offsetHeight;
  tops.push(end);
  const n = blocks.length;
  const heightOf = (a, b) => tops[b] - tops[a]; // blocks a..b-1, margins included

  const rule = (a, b) => {
    // blocks [a, b) laid out (0-based), the rest out of layout
    if (shape === "none") return "";
    const first = a + 1;
    const last = b;
    if (shape === "cv") {
      // one intrinsic size for all: the probe's blocks are alike enough to time the shape
      const each = Math.round(end / n);
      return `@media screen { #content > :nth-child(-n+${first - 1}), #content > :nth-child(n+${last + 1}) { content-visibility: hidden; contain-intrinsic-size: auto ${each}px; } }`;
    }
    const spacers = `#content::before { content: ""; display: block; height: ${heightOf(0, a)}px } #content::after { content: ""; display: block; height: ${heightOf(b, n)}px }`;
    const hide = shape === "not"
      ? `#content > :not(:nth-child(n+${first}):nth-child(-n+${last})) { display: none }`
      : `#content > :nth-child(-n+${first - 1}), #content > :nth-child(n+${last + 1}) { display: none }`;
    return `@media screen { ${hide} ${spacers} }`;
  };
  const view = scroller.clientHeight;
  const indexAt = (y) => {
    let lo = 0;
    let hi = n;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (tops[mid + 1] <= y) lo = mid + 1;
      else hi = mid;
    }
    return Math.min(lo, n - 1);
  };
  const windowAround = (y) => [indexAt(Math.max(0, y - view)), indexAt(y + 2 * view) + 1];

  // The first application, from everything laid out.
  let started = performance.now();
  let [a, b] = windowAround(0);
  setRule(a, b);
  layout();
  const apply = performance.now() - started;

  // (a) moves: a few blocks, a page, the middle, the end, back to the start.
  const moves = {};
  const targets = { small: (y) => y + 60, page: (y) => y + view, jump: () => end / 2, end: () => end - view, start: () => 0 };
  let y = 0;
  for (const [name, next] of Object.entries(targets)) {
    const times = [];
    const styles = [];
    for (let k = 0; k < 5; k++) {
      await frame();
      y = Math.max(0, Math.min(end - view, next(y)));
      [a, b] = windowAround(y);
      started = performance.now();
      setRule(a, b);
      styleOnly();
      styles.push(performance.now() - started);
      scroller.scrollTop = y;
      layout();
      times.push(performance.now() - started);
      if (name === "jump" || name === "end" || name === "start") y = k % 2 ? 0 : y; // alternate far places
    }
    moves[name] = median(times);
    moves[`${name}-style`] = median(styles);
  }

  // (b) appends at the end while the rule keeps the start in view.
  scroller.scrollTop = 0;
  const appends = {};
  for (const size of [18, 300]) {
    content.replaceChildren(...blocks.slice(0, n - 600).map((node) => node.cloneNode(true)));
    [a, b] = windowAround(0);
    setRule(a, b);
    layout();
    const times = [];
    for (let k = 0; k < 3; k++) {
      await frame();
      const batch = blocks.slice(n - 600 + k * size, n - 600 + (k + 1) * size).map((node) => node.cloneNode(true));
      started = performance.now();
      content.append(...batch);
      layout();
      times.push(performance.now() - started);
    }
    appends[size] = median(times);
  }

  // (c) scrolling 40 px a frame, the window following the view.
  fillAll(blocks);
  scroller.scrollTop = end / 3;
  [a, b] = windowAround(end / 3);
  setRule(a, b);
  layout();
  await frame();
  const gaps = [];
  const updates = [];
  let last = await frame();
  for (let k = 0; k < frameCount; k++) {
    const top = scroller.scrollTop + 40;
    const [na, nb] = windowAround(top);
    // move only when the view nears an edge of the laid-out range
    if (na > a + 2 || nb < b - 2 || top < tops[a] + view / 2 || top + view > tops[b] - view / 2) {
      started = performance.now();
      [a, b] = [na, nb];
      setRule(a, b);
      scroller.scrollTop = top;
      layout();
      updates.push(performance.now() - started);
    } else {
      scroller.scrollTop = top;
    }
    const now = await frame();
    gaps.push(now - last);
    last = now;
  }
  const painted = [...content.children].filter((child) => child.getClientRects().length).length;
  if (window.__probeSheet) window.__probeSheet.replaceSync("");
  const hiddenCount = hiddenChunks?.size ?? 0;
  spacerBefore?.remove();
  spacerAfter?.remove();
  for (let k = 0; k < chunkCount(); k++) scroller.removeAttribute(`data-w${k}`);
  done({ hiddenCount, n, apply, moves, appends, updates: updates.length, update: updates.length ? median(updates) : 0, updateMax: Math.max(0, ...updates), gap: median(gaps), gapMax: Math.max(...gaps), painted });
}

/**
 * Runs in the page, on the document the viewer rendered: whether a slot changes where blocks sit.
 * Every block's box with #content as it is, then with all of them handed to the slot, then with
 * windows of them and spacers taken from the first layout.
 */
function slotGeometry(done) {
  const content = document.getElementById("content");
  const children = [...content.children];
  const layout = () => void document.documentElement.offsetHeight;
  const geometry = () => children.map((child) => [child.offsetTop, child.offsetHeight, child.offsetWidth]);
  layout();
  const plain = geometry();
  const plainHeight = content.offsetHeight;
  const root = content.attachShadow({ mode: "open", slotAssignment: "manual" });
  root.innerHTML = "<div></div><slot></slot><div></div>";
  const slot = root.querySelector("slot");
  slot.assign(...children);
  layout();
  const slotted = geometry();
  const differ = plain.filter((box, i) => box.join() !== slotted[i].join()).length;
  const out = [`all ${children.length} blocks in the slot: ${differ} differ in top, height or width; #content ${plainHeight} → ${content.offsetHeight} px`];
  const n = children.length;
  for (const [a, b] of [[Math.floor(n / 2), Math.floor(n / 2) + 40], [Math.floor(n / 4), Math.floor(n / 4) + 20], [n - 50, n]]) {
    root.firstElementChild.style.height = `${plain[a][0] - plain[0][0]}px`;
    root.lastElementChild.style.height = `${b < n ? plainHeight - plain[b][0] : 0}px`;
    slot.assign(...children.slice(a, b));
    layout();
    const shifts = children.slice(a, b).map((child, k) => child.offsetTop - plain[a + k][0]);
    out.push(`window [${a}, ${b}): tops moved ${Math.min(...shifts)}…${Math.max(...shifts)} px; #content ${plainHeight} → ${content.offsetHeight} px`);
  }
  done(out.join("\n"));
}

process.env.ORVELLE_BINARY ??= path.join(repo, "build", "orvelle");
const { start, waitFor } = await import(`${repo}/tests/e2e/lib/app.mjs`);
const round = (ms) => (ms < 10 ? ms.toFixed(1) : Math.round(ms));
if (!geometryOnly) {
  console.log("| blocks | shape | first rule | move: few / page / middle / end / start (ms) | append 18 / 300 (ms) | scroll: updates, median / max (ms) | frame gap median / max (ms) | laid out |");
  console.log("|---|---|---|---|---|---|---|---|");
}
const sources = [...(big ? [[0, big]] : []), ...counts.map((count) => [count, null])];
for (const [count, file] of sources) {
  const app = await start({ args: file ? [file] : [] });
  try {
    await app.browser.setTimeout({ script: 600_000 });
    if (file) {
      await waitFor(() => app.execute(() => {
        const content = document.getElementById("content");
        return !content.classList.contains("arriving") && content.childElementCount > 100;
      }), { timeout: 60_000, message: "the document rendered" });
    }
    await sleep(1000);
    if (file && geometryOnly) {
      console.log(await app.executeAsync(slotGeometry));
      continue;
    }
    const n = await app.executeAsync(prepare, count);
    for (const shape of shapes) {
      const r = await app.executeAsync(probe, shape, frames, chunk);
      const m = r.moves;
      const st = [m["small-style"], m["page-style"], m["jump-style"], m["end-style"], m["start-style"]].map(round).join(" / ");
      console.log(`| ${file ? `${n} (${path.basename(file)})` : n} | ${shape} | ${round(r.apply)} | ${[m.small, m.page, m.jump, m.end, m.start].map(round).join(" / ")} (style ${st}) | ${round(r.appends[18])} / ${round(r.appends[300])} | ${r.updates}, ${round(r.update)} / ${round(r.updateMax)} | ${round(r.gap)} / ${round(r.gapMax)} | ${r.painted}${r.hiddenCount ? ` (${r.hiddenCount} chunks hidden)` : ""} |`);
    }
  } finally {
    await app.stop();
  }
}
