// Figures 3 and 4: saving the 1 MB document as .txt, .docx and PDF inside the viewer (from the
// menu item's click to the "Saved" notice, the native dialog answered by the test hook), against
// pandoc's .docx and weasyprint's PDF of the same document.
import { mkdtempSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { median, ratio, fmt } from "../lib/stats.mjs";
import { timeCommand } from "../lib/launch.mjs";

const FORMATS = ["txt", "docx", "pdf"];

// Runs in the page: clicks the format's menu item and times it until the save's notice.
function timeSave(format, done) {
  const toast = document.getElementById("toast");
  toast.textContent = "";
  const started = performance.now();
  const observer = new MutationObserver(() => {
    const text = toast.textContent ?? "";
    if (text.startsWith("Saved ") || text.startsWith("Could not save")) {
      observer.disconnect();
      done({ ms: performance.now() - started, text });
    }
  });
  observer.observe(toast, { childList: true, characterData: true, subtree: true });
  document.querySelector(`[data-format="${format}"]`).click();
}

export async function exportFigure(ctx) {
  const { files, runs, repo } = ctx;
  process.env.ORVELLE_BINARY = ctx.orvelleBinary; // read by the end-to-end helpers on import
  const { start } = await import(path.join(repo, "tests/e2e/lib/app.mjs"));
  const outDir = mkdtempSync(path.join(os.tmpdir(), "orvelle-bench-exports-"));
  const plan = [];
  for (let i = 0; i <= runs; i++) for (const format of FORMATS) plan.push({ format, target: path.join(outDir, `big-${i}.${format}`) });
  const app = await start({
    args: [files.big],
    dialogAnswers: plan.map((step) => step.target),
  });
  const inApp = Object.fromEntries(FORMATS.map((format) => [format, []]));
  const first = {};
  const failures = {};
  const pandoc = [];
  const weasyprint = [];
  // One run of each peer after each measured round, while the viewer waits idle: the machine's
  // speed drifts over minutes, so each ratio compares runs taken close together.
  const runPeers = async () => {
    // From the document's folder, as the viewer reads them: pandoc embeds the same local images.
    const pandocArgs = ["-f", "gfm", "-t", "docx", "--resource-path", path.dirname(files.big)];
    pandoc.push(await timeCommand("pandoc", [...pandocArgs, files.big, "-o", path.join(outDir, "pandoc.docx")]));
    weasyprint.push(await timeCommand("weasyprint", [files.bigFloor, path.join(outDir, "weasyprint.pdf")]));
  };
  try {
    await app.browser.setTimeout({ script: 600_000 });
    await app.waitFor(() => app.execute(() => !document.getElementById("content").hidden), {
      timeout: 120_000,
      message: "the 1 MB document rendered",
    });
    for (let round = 0; round <= runs; round++) {
      for (const format of FORMATS) {
        if (failures[format]) continue;
        const result = await app.executeAsync(timeSave, format);
        if (!result.text.startsWith("Saved ")) {
          failures[format] = result.text; // one failed format does not stop the others
          continue;
        }
        // The first round loads the export module: kept apart as the cold figure.
        if (round === 0) first[format] = result.ms;
        else inApp[format].push(result.ms);
      }
      if (round > 0) await runPeers();
    }
  } finally {
    await app.stop();
  }
  const m = Object.fromEntries(FORMATS.map((format) => [format, median(inApp[format])]));
  const row = (figure, format, note) => [
    figure,
    `${format} export of 1 MB in the viewer (click → "Saved")`,
    fmt(m[format], " ms"),
    failures[format] ?? `first (cold) ${fmt(first[format], " ms")}; ${note}`,
  ];
  return {
    data: { inApp, first, failures, pandoc, weasyprint },
    rows: [
      row(3, "txt", `runs ${inApp.txt.map((v) => fmt(v)).join(", ")}`),
      row(3, "docx", `runs ${inApp.docx.map((v) => fmt(v)).join(", ")}`),
      [3, "pandoc -f gfm -t docx, same file", fmt(median(pandoc), " ms"), `viewer .docx / pandoc = ${fmt(ratio(m.docx, median(pandoc)), "×")} (goal ≤ 0.5×)`],
      row(4, "pdf", `runs ${inApp.pdf.map((v) => fmt(v)).join(", ")}`),
      [4, "weasyprint, same final HTML", fmt(median(weasyprint), " ms"), `viewer PDF / weasyprint = ${fmt(ratio(m.pdf, median(weasyprint)), "×")}`],
    ],
  };
}
