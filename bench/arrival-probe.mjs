#!/usr/bin/env node
// What makes each insertion dearer as a long document arrives, probed without the pipeline: the
// page's #content (in its arriving state) is filled with one kind of ready-made HTML block, a
// batch at a time, and for each batch the frame that lays it out and paints it is timed; at each
// tenth of the blocks, one more block is appended and laid out at once, which times what a small
// insertion costs the layout with that much already on the page. Kinds isolate one trait of
// typeset formulas each (positioned spans, inline-blocks, inline tables, boxes that clip their
// overflow, formulas without their MathML or their classes); `--css` adds style rules first, to
// bisect a style sheet without a rebuild; `--parser domparser` builds each batch in a document of
// its own, as the sanitiser does. At the end the frame that drops the arriving state is timed.
// Run it through bench/arrival-probe.sh (a private X server and D-Bus session).
//
//   node bench/arrival-probe.mjs [--only KIND[,KIND]] [--blocks N] [--batch N] [--css RULES]
//                                [--parser template|domparser] [--runs N]
import katex from "katex";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { sleep } from "./lib/launch.mjs";

const repo = path.join(path.dirname(fileURLToPath(import.meta.url)), "..");
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const only = option("--only", null)?.split(",");
const blocks = Number(option("--blocks", 6000));
const batch = Number(option("--batch", 300));
const runs = Number(option("--runs", 1));
const css = option("--css", "");
const parser = option("--parser", "template");

const WORDS = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi".split(" ");
const words = (i, n) => Array.from({ length: n }, (_, k) => WORDS[(i * 7 + k * 3) % WORDS.length]).join(" ");
const formula = (i) => katex.renderToString(`x_${i % 9}^2 + \\frac{a}{b}`, { throwOnError: false });
/** The same count of spans as a formula's positioned ones (15), styled one way. */
const spans = (style) => `<span style="${style}">x</span>`.repeat(15);
const paragraph = (i, inner) => `<p>${words(i, 12)} ${inner} and ${words(i, 8)}.</p>`;

const kinds = {
  plain: (i) => paragraph(i, "x two plus a over b"),
  katex: (i) => paragraph(i, formula(i)),
  "katex-no-mathml": (i) => paragraph(i, formula(i).replace(/<span class="katex-mathml">.*?<\/math><\/span>/, "")),
  "katex-no-inline-style": (i) => paragraph(i, formula(i).replace(/ style="[^"]*"/g, "")),
  "katex-bare-spans": (i) => paragraph(i, formula(i).replace(/<span class="katex-mathml">.*?<\/math><\/span>/, "").replace(/ (style|class|aria-hidden)="[^"]*"/g, "")),
  relative: (i) => paragraph(i, spans("position:relative")),
  "inline-block": (i) => paragraph(i, spans("display:inline-block")),
  "overflow-hidden": (i) => paragraph(i, spans("display:inline-block;overflow:hidden;width:0")),
  "clip-path": (i) => paragraph(i, spans("position:absolute;clip-path:inset(50%);width:1px;height:1px;overflow:hidden")),
  "inline-table": (i) =>
    paragraph(i, `<span style="display:inline-table;border-collapse:collapse;table-layout:fixed"><span style="display:table-row"><span style="display:table-cell">x</span></span></span>`.repeat(3)),
};

/** Runs in the page: fills #content batch by batch and times the frame after each batch. */
async function probe(html, total, perBatch, rules, parser, done) {
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const style = Object.assign(document.createElement("style"), { textContent: rules });
  document.head.append(style);
  const content = document.getElementById("content");
  content.replaceChildren();
  content.classList.add("markdown-body", "arriving");
  content.hidden = false;
  document.getElementById("empty").hidden = true;
  await frame();
  await frame();
  /** One more paragraph at the end, laid out at once (median of three): what a small insertion costs the layout now. */
  const layoutOfOneMore = async () => {
    const layouts = [];
    for (let k = 0; k < 3; k++) {
      await frame();
      const extra = content.lastElementChild.cloneNode(true);
      const started = performance.now();
      content.append(extra);
      void document.documentElement.offsetHeight;
      layouts.push(performance.now() - started);
      await frame();
      extra.remove();
    }
    return layouts.sort((x, y) => x - y)[1];
  };
  const gaps = [];
  const layouts = [];
  const batches = Math.ceil(total / perBatch);
  for (let b = 0; b < batches; b++) {
    const batchHtml = html.slice(b * perBatch, (b + 1) * perBatch).join("");
    if (parser === "domparser") {
      // as the sanitiser parses: a document of its own, whose nodes join the page
      const body = new DOMParser().parseFromString(batchHtml, "text/html").body;
      const fragment = body.ownerDocument.createDocumentFragment();
      while (body.firstChild) fragment.appendChild(body.firstChild);
      content.append(fragment);
    } else {
      const template = document.createElement("template");
      template.innerHTML = batchHtml;
      content.append(template.content);
    }
    // The batch is laid out and painted in the frame after the first one that follows it.
    const before = await frame();
    gaps.push((await frame()) - before);
    if (Math.floor(((b + 1) * 10) / batches) > Math.floor((b * 10) / batches)) layouts.push(await layoutOfOneMore());
  }
  const before = await frame();
  content.classList.remove("arriving");
  const end = (await frame()) - before;
  const before2 = await frame();
  const after = (await frame()) - before2;
  style.remove();
  content.replaceChildren();
  done({ gaps, end, after, layouts });
}

process.env.ORVELLE_BINARY ??= path.join(repo, "build", "orvelle");
const { start } = await import(`${repo}/tests/e2e/lib/app.mjs`);
console.log(`blocks ${blocks} in batches of ${batch}, parsed by ${parser}; css: ${css || "(none)"}`);
console.log("| kind | frame after a batch, median per tenth (ms) | layout of one more block at each tenth (ms) | last frame with the class gone | next frame |");
console.log("|---|---|---|---|---|");
const app = await start();
try {
  await app.browser.setTimeout({ script: 600_000 });
  await sleep(1000);
  for (let run = 0; run < runs; run++) {
    for (const [kind, make] of Object.entries(kinds)) {
      if (only && !only.includes(kind)) continue;
      const html = Array.from({ length: blocks }, (_, i) => make(i));
      const r = await app.executeAsync(probe, html, blocks, batch, css, parser);
      const tenths = Array.from({ length: 10 }, (_, t) => {
        const gaps = r.gaps.slice(Math.floor((t * r.gaps.length) / 10), Math.floor(((t + 1) * r.gaps.length) / 10));
        return Math.round(gaps.sort((x, y) => x - y)[gaps.length >> 1]);
      });
      console.log(`| ${kind} | ${tenths.join(" ")} | ${r.layouts.map(Math.round).join(" ")} | ${Math.round(r.end)} | ${Math.round(r.after)} |`);
      await sleep(500);
    }
  }
} finally {
  await app.stop();
}
