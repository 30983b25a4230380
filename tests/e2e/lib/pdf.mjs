// Saving the shown document as PDF through the real menu, and reading the PDF back.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";

/** Saves the shown document as PDF with the real shortcut and menu keys; answers its path. */
export async function printToPdf(app, folder, name) {
  const target = path.join(folder, name);
  app.answerDialogs(target);
  await app.key("ctrl+shift+s");
  await app.waitInPage(() => !document.getElementById("save-menu").hidden);
  await app.key("Up");
  await app.key("Return");
  const text = await app.waitFor(
    async () => {
      const notice = await app.text("#toast");
      return /^(Saved|Could not save)/.test(notice) ? notice : null;
    },
    { timeout: 60_000, message: "the outcome of the PDF save" },
  );
  assert.equal(text, `Saved ${name}`);
  return target;
}

export function pageCount(file) {
  return Number(/Pages:\s+(\d+)/.exec(execFileSync("pdfinfo", [file], { encoding: "utf8" }))[1]);
}

/** Word boxes of one page (text and position) from pdftotext's bounding-box output. */
export function wordBoxes(file, page) {
  const html = execFileSync("pdftotext", ["-bbox", "-f", String(page), "-l", String(page), file, "-"], {
    encoding: "utf8",
  });
  return [...html.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
    (m) => ({ xMin: Number(m[1]), yMin: Number(m[2]), xMax: Number(m[3]), yMax: Number(m[4]), text: m[5] }),
  );
}
