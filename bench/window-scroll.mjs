#!/usr/bin/env node
// Scrolling a complete long document in the viewer built in build/ (or ORVELLE_BINARY): 300
// frames of 40 px from the top, then jumps to a quarter, the middle, three quarters, the end and
// back to the top; prints the frame gaps (median / 90th percentile / longest, ms) and how many
// top-level blocks are laid out at the end. With a window of laid-out blocks the document is a
// shadow host; without, every block is laid out. Run it through bench/window-scroll.sh.
//
//   node bench/window-scroll.mjs [--file DOCUMENT]
import path from "node:path";
import { mkdirSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { bigDocument } from "./gen_docs.mjs";
import { start } from "../tests/e2e/lib/app.mjs";

const bench = path.dirname(fileURLToPath(import.meta.url));
const at = process.argv.indexOf("--file");
let file = at > 0 ? process.argv[at + 1] : null;
if (!file) {
  mkdirSync(path.join(bench, "out"), { recursive: true });
  file = path.join(bench, "out", "window-scroll.md");
  writeFileSync(file, bigDocument());
}

/** Runs in the page, on the complete document. */
async function probe(done) {
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const scroll = document.getElementById("scroll");
  const content = document.getElementById("content");
  const summary = (gaps) => {
    const sorted = [...gaps].sort((a, b) => a - b);
    const pick = (q) => Math.round(sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]);
    return `${pick(0.5)} / ${pick(0.9)} / ${Math.round(sorted[sorted.length - 1])}`;
  };
  await frame();
  await frame();
  const steps = [];
  let last = await frame();
  for (let i = 0; i < 300; i++) {
    scroll.scrollTop += 40;
    const now = await frame();
    steps.push(now - last);
    last = now;
  }
  const jumps = [];
  for (const share of [0.25, 0.5, 0.75, 1, 0]) {
    await frame();
    const before = await frame();
    scroll.scrollTop = share * (scroll.scrollHeight - scroll.clientHeight);
    jumps.push((await frame()) - before);
  }
  const laidOut = [...content.children].filter((block) => block.getBoundingClientRect().height > 0).length;
  done({
    windowed: Boolean(content.shadowRoot),
    blocks: content.childElementCount,
    laidOut,
    steps: summary(steps),
    jumps: jumps.map(Math.round).join(" / "),
  });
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
  // A build with the window attaches it in the frame after completion.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const figures = await app.executeAsync(probe);
  console.log(
    `${path.basename(file)}: ${figures.blocks} blocks, ${figures.windowed ? "windowed" : "all laid out"}, ${figures.laidOut} laid out at the end; ` +
      `40 px a frame, gaps median / p90 / max ${figures.steps} ms; jumps to 1/4, 1/2, 3/4, end, top: ${figures.jumps} ms`,
  );
} finally {
  await app.stop();
}
