// The Word export of documents a word processor must read right: repeated footnote marks, a
// picture taller than the page, odd list starts; and a large document that the page exports
// without freezing.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import JSZip from "jszip";
import { start } from "./lib/app.mjs";
import { saveThroughMenu, wordProcessorText } from "./lib/export.mjs";
import { sectionedDocument } from "./lib/large-document.mjs";
import { fixture } from "./lib/paths.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { waitForDocument } from "./lib/viewer.mjs";

const saveWord = (app, folder, name) => saveThroughMenu(app, folder, name, "Down");

describe("the Word export", () => {
  it("shows the right note for every mark, fits a tall picture to the page and numbers odd starts", async (t) => {
    const folder = scratchFolder({
      "notes.md": { copyOf: fixture("word", "notes.md") },
      "tall.png": { copyOf: fixture("word", "tall.png") },
    });
    const app = await start({ args: [path.join(folder, "notes.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "gamma");
    const target = await saveWord(app, folder, "notes.docx");

    const zip = await JSZip.loadAsync(readFileSync(target));
    const documentXml = await zip.file("word/document.xml").async("string");
    const numberingXml = await zip.file("word/numbering.xml").async("string");
    // One real reference per note; the second mark of note 1 is its number in the reference style.
    assert.deepEqual([...documentXml.matchAll(/<w:footnoteReference w:id="(\d+)"\/>/g)].map((m) => m[1]), ["1", "2"]);
    assert.match(documentXml, /<w:rStyle w:val="FootnoteReference"\/><\/w:rPr><w:t xml:space="preserve">1<\/w:t>/);
    // The picture (200 x 1200 pixels) fits the 9.69-inch text height: 930 pixels high.
    const [cx, cy] = /<wp:extent cx="(\d+)" cy="(\d+)"\/>/.exec(documentXml).slice(1).map(Number);
    assert.deepEqual([cx, cy], [155 * 9525, 930 * 9525]);
    // Starts as the browser reads them ("0x10" is 0, "3x" is 3); -2 cannot be written, since
    // Word's start values are not negative, so that list counts from 0.
    const starts = [...numberingXml.matchAll(/<w:start w:val="(-?\d+)"\/>/g)].map((m) => Number(m[1]));
    assert.ok(starts.every((start) => start >= 0), `no negative start: ${starts}`);

    const text = wordProcessorText(t, target);
    if (text === null) return;
    // Each note once, with its own text, in order; no empty or shifted note.
    const notes = [...text.matchAll(/^\s*(\d+)\s+(Note \w+)\.?\s*$/gm)].map((m) => `${m[1]} ${m[2]}`);
    assert.deepEqual(notes, ["1 Note one", "2 Note two"]);
    assert.match(text, /0\.\s+minus two/);
    assert.match(text, /0\.\s+zero/);
    assert.match(text, /3\.\s+three/);
  });

  it("keeps the page answering while it exports a large document", async (t) => {
    const folder = scratchFolder({ "large.md": sectionedDocument(2500) });
    const app = await start({ args: [path.join(folder, "large.md")] });
    t.after(() => app.stop());
    await app.waitFor(async () => ((await app.execute(() => document.getElementById("content").lastElementChild?.textContent ?? "")).includes("second point with a link") ? true : null),
      { timeout: 120_000, message: "the large document shown" });
    // Its last block is there before the rendering completes; the completion's own frame (the
    // code blocks and tables taking up their scrolling again) is rendering, not exporting.
    await app.waitFor(() => app.execute(() => !document.getElementById("content").classList.contains("arriving")),
      { message: "the large document complete" });
    await app.execute(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

    // A timer in the page: the longest gap between its ticks while the export runs (the notice
    // reads "Saving…") is its longest stall. Workers the page starts are counted, with failures.
    await app.execute(() => {
      const probe = { last: performance.now(), longest: 0, notices: [], workers: 0, workerErrors: 0 };
      probe.timer = setInterval(() => {
        const now = performance.now();
        const notice = document.getElementById("toast").textContent;
        if (notice.startsWith("Saving")) probe.longest = Math.max(probe.longest, now - probe.last);
        probe.last = now;
        if (probe.notices.at(-1) !== notice) probe.notices.push(notice);
      }, 10);
      const PageWorker = window.Worker;
      window.Worker = function (...args) {
        const worker = new PageWorker(...args);
        probe.workers += 1;
        worker.addEventListener("error", () => (probe.workerErrors += 1));
        return worker;
      };
      window.stallProbe = probe;
    });
    const target = await saveWord(app, folder, "large.docx");
    const probe = await app.execute(() => {
      clearInterval(window.stallProbe.timer);
      return window.stallProbe;
    });
    t.diagnostic(`longest stall during the export: ${Math.round(probe.longest)} ms`);

    assert.deepEqual([probe.workers, probe.workerErrors], [1, 0], "the document was built in a worker");
    assert.ok(probe.notices.includes("Saving large.docx\u2026"), `the saving notice was shown: ${probe.notices}`);
    // About 100 ms is the aim (slices of 16 ms); the bound is generous for a slow or busy
    // machine, and still far below the ~10 s the export used to hold the page.
    assert.ok(probe.longest < 3000, `the page stalled for ${Math.round(probe.longest)} ms`);
    const documentXml = await (await JSZip.loadAsync(readFileSync(target))).file("word/document.xml").async("string");
    assert.equal(documentXml.match(/<w:tbl>/g).length, 2500);
  });
});
