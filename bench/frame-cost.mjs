#!/usr/bin/env node
// What one change to a long document costs the page's frames, in the viewer built in build/ (or
// ORVELLE_BINARY), once the document is complete: for each kind of top-level block, copies of a
// block of that kind already on the page are appended at the end of #content (below the view),
// laid out at once in script, and the frame after it is timed (the web view's own work after
// layout: painting, and what it does over the boxes already shown). Then the same for a
// paragraph with formulas once every formula on the page has been replaced by text, and a
// scroll of 40 px a frame, with and without the formulas. Run it through bench/frame-cost.sh.
//
//   node bench/frame-cost.mjs [--file DOCUMENT] [--trials N]
//
// Each figure is "layout in script / the frame after / the frame after that" in ms, per trial.
import path from "node:path";
import { writeFileSync, mkdirSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { bigDocument } from "./gen_docs.mjs";
import { start } from "../tests/e2e/lib/app.mjs";

const bench = path.dirname(fileURLToPath(import.meta.url));
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const trials = Number(option("--trials", 4));
let file = option("--file", null);
if (!file) {
  mkdirSync(path.join(bench, "out"), { recursive: true });
  file = path.join(bench, "out", "frame-cost.md");
  writeFileSync(file, bigDocument());
}

/** Runs in the page, on the complete document. */
async function probe(trials, done) {
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const content = document.getElementById("content");
  const scroll = document.getElementById("scroll");
  const blocks = [...content.children];
  const out = {};
  async function timed(name, change) {
    const rows = [];
    for (let i = 0; i < trials; i++) {
      await frame();
      await frame();
      const began = performance.now();
      const undo = change(i);
      void content.offsetHeight;
      const laidOut = performance.now();
      const first = await frame();
      const second = await frame();
      const third = await frame();
      rows.push([laidOut - began, second - first, third - second].map(Math.round).join("/"));
      if (undo) {
        undo();
        await frame();
        await frame();
      }
    }
    out[name] = rows.join("  ");
  }
  const appendCopies = (pool) => () => {
    const added = pool.map((block) => block.cloneNode(true));
    content.append(...added);
    return () => added.forEach((block) => block.remove());
  };
  const kinds = {
    "plain paragraph": (b) => b.tagName === "P" && !b.querySelector(".katex, a, sup, code"),
    "paragraph with a formula": (b) => b.tagName === "P" && b.querySelector(".katex"),
    "paragraph with a footnote": (b) => b.tagName === "P" && b.querySelector("sup"),
    "code block": (b) => b.tagName === "PRE",
    table: (b) => b.tagName === "TABLE",
    "display formula": (b) => b.querySelector(".katex-display"),
    list: (b) => b.tagName === "UL",
    quote: (b) => b.tagName === "BLOCKQUOTE",
    heading: (b) => /^H[2-6]$/.test(b.tagName),
  };
  out.formulas = content.querySelectorAll(".katex").length;
  for (const [kind, pick] of Object.entries(kinds)) {
    const pool = blocks.filter(pick);
    if (pool.length) await timed(`${kind} x10`, appendCopies(pool.slice(0, 10)));
  }
  await timed("scroll 40 px", () => void (scroll.scrollTop += 40));
  scroll.scrollTop = 0;
  const withFormula = blocks.find(kinds["paragraph with a formula"]);
  for (const formula of content.querySelectorAll(".katex")) formula.replaceWith("m");
  await frame();
  await frame();
  if (withFormula) await timed("paragraph with a formula x10, no other formula shown", appendCopies(Array(10).fill(withFormula)));
  await timed("scroll 40 px, no formula shown", () => void (scroll.scrollTop += 40));
  done(out);
}

const app = await start({ args: [file] });
try {
  await app.waitFor(
    () =>
      app.execute(() => {
        const content = document.getElementById("content");
        return !content.hidden && content.childElementCount > 0 && !content.classList.contains("arriving");
      }),
    { timeout: 120_000, message: "the complete document" },
  );
  const figures = await app.executeAsync(probe, trials);
  console.log(`document: ${file}; ${figures.formulas} formulas; ms per trial: layout in script / frame after / next frame`);
  for (const [name, value] of Object.entries(figures)) if (name !== "formulas") console.log(`  ${name}: ${value}`);
} finally {
  await app.stop();
}
