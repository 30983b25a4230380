#!/usr/bin/env node
// The attribute-keyed shape of a window of laid-out blocks (see window-probe.mjs), timed the way
// it would be used: a sheet written once with one rule per chunk of blocks,
// `#scroll[data-wK] > #content > :nth-child(n+a):nth-child(-n+b) { display: none }`, every chunk
// but the first hidden before N paragraphs arrive, then single chunks shown and hidden again
// (each with the page laid out), a spacer's height changed both ways (an element outside #content,
// #content::after) and a full restyle (what a theme or zoom change costs with that many rules).
// With `rows`, the blocks are the rows of one table. Run it through
// bench/window-probe.sh --chunks [BLOCKS] [CHUNK] [rows].
import path from "node:path";
import { fileURLToPath } from "node:url";

const repo = path.join(path.dirname(fileURLToPath(import.meta.url)), "..");
const blocks = Number(process.argv[2] ?? 16000);
const chunk = Number(process.argv[3] ?? 256);
/** `rows`: the blocks are the rows of one table (the table-floor's rows), the rules select rows. */
const rows = process.argv[4] === "rows";

/** Runs in the page. */
function probe(n, size, rows, done) {
  const out = [];
  const timed = (label, change) => {
    const started = performance.now();
    change();
    void document.documentElement.offsetHeight;
    out.push(`${label}: ${(performance.now() - started).toFixed(0)} ms`);
  };
  const content = document.getElementById("content");
  const scroller = document.getElementById("scroll");
  document.getElementById("empty").hidden = true;
  content.hidden = false;
  const chunks = Math.ceil(n / size);
  const rules = Array.from({ length: chunks }, (_, k) =>
    `#scroll[data-w${k}] > #content > ${rows ? "table > tbody > tr" : "*"}:nth-child(n+${k * size + 1}):nth-child(-n+${(k + 1) * size}) { display: none }`);
  const style = document.createElement("style");
  timed("the sheet, every chunk but the first hidden", () => {
    style.textContent = `@media screen { ${rules.join("\n")} }`;
    document.head.append(style);
    for (let k = 1; k < chunks; k++) scroller.setAttribute(`data-w${k}`, "");
  });
  const WORDS = "alpha beta gamma delta epsilon zeta eta theta".split(" ");
  const template = document.createElement("template");
  const blockHtml = Array.from({ length: n }, (_, i) => rows
    ? `<tr><td>${i}</td><td>alpha beta ${i % 97}</td><td><code>x${i}</code></td><td>gamma delta epsilon</td></tr>`
    : `<p>${WORDS[i % 8]} ${WORDS[(i * 3) % 8]} text ${i} <code>x${i}</code> more words here to fill a line or two of text.</p>`).join("");
  template.innerHTML = rows ? `<table><tbody>${blockHtml}</tbody></table>` : blockHtml;
  timed(`${n} ${rows ? "rows" : "paragraphs"} put in`, () => content.append(template.content));
  for (const k of [1, chunks >> 1, chunks - 1]) {
    timed(`chunk ${k} shown`, () => scroller.removeAttribute(`data-w${k}`));
    timed(`chunk ${k} hidden`, () => scroller.setAttribute(`data-w${k}`, ""));
  }
  // The spacers: an element outside #content with an inline height, or #content::after set by a
  // sheet (which restyles every block like any other sheet change).
  const spacer = document.createElement("div");
  content.after(spacer);
  timed("spacer outside #content, its inline height changed", () => { spacer.style.height = "100000px"; });
  timed("#content::after's height changed through a sheet", () => {
    style.textContent += " @media screen { #content::after { content: ''; display: block; height: 100000px } }";
  });
  spacer.remove();
  timed("a full restyle", () => document.documentElement.style.setProperty("--probe", "1"));
  out.push(`laid out at the end: ${[...(rows ? content.querySelectorAll("tr") : content.children)].filter((child) => child.getClientRects().length).length}`);
  done(out.join("\n"));
}

process.env.ORVELLE_BINARY ??= path.join(repo, "build", "orvelle");
const { start } = await import(`${repo}/tests/e2e/lib/app.mjs`);
const app = await start();
try {
  await app.browser.setTimeout({ script: 600_000 });
  console.log(`${blocks} ${rows ? "rows of one table" : "blocks"}, chunks of ${chunk}`);
  console.log(await app.executeAsync(probe, blocks, chunk, rows));
} finally {
  await app.stop();
}
