// Saving the shown document as PDF through the real menu, and reading the PDF back.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";

/** Saves the document as PDF into `folder` with Ctrl+Shift+S and the menu's last item. */
export async function printToPdf(app, folder, name) {
  const target = path.join(folder, name);
  // A notice of an earlier save must not be read as this one's outcome.
  await app.execute(() => {
    const toast = document.getElementById("toast");
    toast.hidden = true;
    toast.textContent = "";
  });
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

export function pdfInfo(file) {
  const info = execFileSync("pdfinfo", [file], { encoding: "utf8" });
  const size = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info);
  return { pages: Number(/Pages:\s+(\d+)/.exec(info)[1]), width: Number(size[1]), height: Number(size[2]) };
}

/** Word boxes (with their words) of one page from pdftotext's bounding-box output, or of all pages. */
export function wordBoxes(file, page) {
  const range = page === undefined ? [] : ["-f", String(page), "-l", String(page)];
  const html = execFileSync("pdftotext", ["-bbox", ...range, file, "-"], { encoding: "utf8" });
  return [
    ...html.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g),
  ].map((m) => ({ xMin: Number(m[1]), yMin: Number(m[2]), xMax: Number(m[3]), yMax: Number(m[4]), word: m[5] }));
}
