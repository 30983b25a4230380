// Saving the shown document through the real menu, and reading what was saved.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";

/**
 * Saves the shown document with the real shortcut and menu keys (`menuKey` once from the first
 * item: "Up" wraps to PDF, "Down" is Word); answers the saved file's path.
 */
export async function saveThroughMenu(app, folder, name, menuKey) {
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
  await app.key(menuKey);
  await app.key("Return");
  const text = await app.waitFor(
    async () => {
      const notice = await app.text("#toast");
      return /^(Saved|Could not save)/.test(notice) ? notice : null;
    },
    { timeout: 120_000, message: `the outcome of saving ${name}` },
  );
  assert.equal(text, `Saved ${name}`);
  return target;
}

/** A PDF's page count and the size of its first page, in points. */
export function pdfInfo(file) {
  const info = execFileSync("pdfinfo", [file], { encoding: "utf8" });
  const size = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info);
  return { pages: Number(/Pages:\s+(\d+)/.exec(info)[1]), width: Number(size[1]), height: Number(size[2]) };
}

export const pageCount = (file) => pdfInfo(file).pages;

/** Word boxes (text and position) of one page, or of all pages, from pdftotext's bounding-box output. */
export function wordBoxes(file, page) {
  const range = page === undefined ? [] : ["-f", String(page), "-l", String(page)];
  const html = execFileSync("pdftotext", ["-bbox", ...range, file, "-"], { encoding: "utf8" });
  return [...html.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
    (m) => ({ xMin: Number(m[1]), yMin: Number(m[2]), xMax: Number(m[3]), yMax: Number(m[4]), text: m[5] }),
  );
}

export const printToPdf = (app, folder, name) => saveThroughMenu(app, folder, name, "Up");

/**
 * The text of a word processor's rendering: LibreOffice converts the file to PDF and pdftotext
 * reads it. Null (with a note) where LibreOffice is not installed.
 */
export function wordProcessorText(t, file) {
  if (!existsSync("/usr/bin/soffice")) {
    t.diagnostic("libreoffice-writer-nogui is not installed: the word-processor check is skipped");
    return null;
  }
  const folder = path.dirname(file);
  execFileSync("soffice", ["--headless", "--convert-to", "pdf", "--outdir", folder, file], {
    env: { ...process.env, HOME: folder },
    timeout: 120_000,
  });
  const pdf = path.join(folder, path.basename(file).replace(/\.[^.]*$/, ".pdf"));
  return execFileSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8" });
}
