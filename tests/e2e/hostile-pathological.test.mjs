// Documents built to exhaust the viewer: binary, deeply nested, quadratic for a naive parser,
// images of files that never end.
// While the page works on each one, the host's main loop keeps answering within the bound; the
// page ends by showing the document or an error, and then opens an ordinary document.
import { it } from "node:test";
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { cpuWatch, describeDocuments, treeMegabytes } from "./hostile-responsiveness.mjs";
import { sleep } from "./lib/processes.mjs";
import { waitForDocument } from "./lib/viewer.mjs";

// CPU time the viewer's processes may spend on one document, whatever the machine's load.
const cpuBudgetMs = 120_000;

const DOCUMENTS = {
  "binary-garbage": () => randomBytes(512 * 1024),
  "nested-quotes-10000": () => ">".repeat(10_000) + " deep",
  "nested-lists-10000": () => "- ".repeat(10_000) + "deep",
  "nested-html-10000": () => "<div>".repeat(10_000) + "deep" + "</div>".repeat(10_000),
  "broken-formulas-1000": () => Array.from({ length: 1_000 }, (_, i) => `$\\frac{${i}}$ $$\\left( ${i}$$`).join("\n\n"),
  "emphasis-quadratic": () => "*a **a ***a ".repeat(20_000) + "\n\n" + "_".repeat(20_000) + "a" + "_".repeat(20_000),
  "links-quadratic": () => "[".repeat(30_000) + "a" + "](b)".repeat(30_000) + "\n\n" + "![[](".repeat(20_000),
  "backticks-quadratic": () => Array.from({ length: 3_000 }, (_, i) => "`".repeat((i % 200) + 1)).join(" x "),
  // Files that never end: served as images, they would grow the viewer without limit.
  "endless-images": () => "![zero](/dev/zero)\n\n![random](/dev/urandom)\n",
};

describeDocuments("pathological documents", DOCUMENTS, { cpuBudgetMs, skip: ["endless-images"] }, (context) => {
  // Last: without a bound on what the local-file scheme serves, this one wrecks the viewer.
  it("endless-images: images of endless files fail like missing ones", { timeout: 20 * 60_000 }, async () => {
    await context.app.execute((p) => window.__orvelleDispatch("open-file", p), `${context.dir}/endless-images.md`);
    await waitForDocument(context.app, "pathological endless-images");
    // A page swamped by image data stops answering at all; that counts as a failure too. The
    // wait for an answer is generous (a busy machine is slow, not stuck); the images' work is
    // bounded by the CPU time the viewer spends on them.
    const countFallbacks = () =>
      Promise.race([
        context.app.execute(() => document.querySelectorAll("#content .img-fallback").length),
        sleep(60_000).then(() => -1),
      ]);
    let peakMb = 0;
    let fallbacks = 0;
    const cpu = cpuWatch(context.app.pid);
    const imagesCpuBudgetMs = 30_000;
    while (cpu.spent() < imagesCpuBudgetMs && !cpu.stalled() && fallbacks >= 0 && fallbacks < 2 && peakMb <= 2_048) {
      await sleep(500);
      peakMb = Math.max(peakMb, treeMegabytes(context.app.pid));
      fallbacks = await countFallbacks();
    }
    if (fallbacks !== 2) process.kill(context.app.pid, "SIGKILL");
    assert.ok(peakMb <= 2_048, `the viewer grew to ${peakMb} MB`);
    assert.notEqual(fallbacks, -1, "the page stopped answering");
    assert.equal(fallbacks, 2);
  });
});
