// The command line: --help and --version answer without a window, and --export writes what
// Save as writes for the same document, reporting each document on its own.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { copyFileSync, existsSync, readFileSync } from "node:fs";
import path from "node:path";
import JSZip from "jszip";
import { start } from "./lib/app.mjs";
import { binary, fixture } from "./lib/paths.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { waitForDocument } from "./lib/viewer.mjs";

/** Runs the binary without the driver; answers its exit status and both streams. */
function orvelle(args, { cwd, env = {} } = {}) {
  const result = spawnSync(binary, args, {
    cwd,
    env: { ...process.env, ...env },
    encoding: "utf8",
    timeout: 120_000,
  });
  if (result.error) throw result.error;
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

/** A scratch folder holding the sample document and its picture. */
function sampleFolder() {
  return scratchFolder({
    "sample.md": { copyOf: fixture("cli", "sample.md") },
    "pixel.png": { copyOf: fixture("cli", "pixel.png") },
  });
}

/**
 * The parts of a Word file, minus what differs between any two saves: the creation dates and
 * the random relationship ids that the Word library gives hyperlinks.
 */
async function docxParts(file) {
  const zip = await JSZip.loadAsync(readFileSync(file));
  const parts = {};
  for (const name of Object.keys(zip.files).sort()) {
    if (zip.files[name].dir) continue;
    parts[name] = (await zip.file(name).async("string"))
      .replace(/(<dcterms:(?:created|modified)[^>]*>)[^<]*/g, "$1")
      .replace(/rId[0-9a-z_-]{12,}/g, "rId#");
  }
  return parts;
}

/** Compares part by part, so that a failure names the part rather than printing the file. */
function assertSameParts(actual, expected) {
  assert.deepEqual(Object.keys(actual), Object.keys(expected));
  for (const name of Object.keys(expected)) assert.ok(actual[name] === expected[name], `${name} differs`);
}

/** A PDF with its creation date blanked: the rest is what the print job wrote. */
function pdfWithoutDates(file) {
  return readFileSync(file, "latin1").replace(/\/(CreationDate|ModDate) \([^)]*\)/g, "/$1 ()");
}

/** Saves the shown document with real keys: the menu's item `down` presses below the first. */
async function saveWithKeys(app, target, down) {
  app.answerDialogs(target);
  await app.key("ctrl+shift+s");
  await app.waitInPage(() => !document.getElementById("save-menu").hidden);
  for (let i = 0; i < down; i++) await app.key("Down");
  await app.key("Return");
  await app.waitFor(
    () => app.execute((name) => document.getElementById("toast").textContent === `Saved ${name}`, path.basename(target)),
    { timeout: 30_000, message: `Saved ${path.basename(target)}` },
  );
}

describe("command line", () => {
  it("answers --help and --version on stdout and exits 0 without a display", () => {
    // No display: proof that neither opens a window or reaches a running viewer.
    const env = { DISPLAY: "", DBUS_SESSION_BUS_ADDRESS: "disabled:" };
    const version = orvelle(["--version"], { env });
    assert.deepEqual(version, { status: 0, stdout: "Orvelle 0.3.0\n", stderr: "" });
    const help = orvelle(["--help"], { env });
    assert.equal(help.status, 0);
    assert.equal(help.stderr, "");
    assert.match(help.stdout, /orvelle \[DOCUMENT\]/);
    assert.match(help.stdout, /--export FORMAT \[--output PATH\] DOCUMENT\.\.\./);
    assert.match(help.stdout, /ORVELLE_TRACE/);
  });

  it("rejects a bad export command line with a usage message, and explains a missing display", () => {
    const usage = orvelle(["--export", "odt", "a.md"]);
    assert.equal(usage.status, 2);
    assert.match(usage.stderr, /^orvelle: unknown export format 'odt' \(use txt, docx or pdf\)\n/);
    const headless = orvelle(["--export", "pdf", "a.md"], { env: { DISPLAY: "" } });
    assert.equal(headless.status, 1);
    assert.match(headless.stderr, /cannot open a display[\s\S]*xvfb-run/);
  });

  it("exports each format exactly as Save as writes it", async (t) => {
    const viewerFolder = sampleFolder();
    const app = await start({ args: [path.join(viewerFolder, "sample.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "Closing line");
    await app.waitInPage(() => document.querySelector("#content .img-fallback") !== null);
    const saved = { txt: 0, docx: 1, pdf: 2 };
    for (const [format, down] of Object.entries(saved)) {
      await saveWithKeys(app, path.join(viewerFolder, `saved.${format}`), down);
    }

    // The exports run beside the viewer on the same session bus, yet never reach it.
    const folder = sampleFolder();
    for (const format of Object.keys(saved)) {
      const run = orvelle(["--export", format, "sample.md"], { cwd: folder });
      assert.deepEqual(run, { status: 0, stdout: `sample.${format}\n`, stderr: "" }, format);
    }
    assert.equal(await app.execute(() => document.getElementById("filename").title), path.join(viewerFolder, "sample.md"));
    const mine = (format) => path.join(folder, `sample.${format}`);
    const theirs = (format) => path.join(viewerFolder, `saved.${format}`);
    assert.deepEqual(readFileSync(mine("txt")), readFileSync(theirs("txt")));
    assert.match(readFileSync(mine("txt"), "utf8"), /a local picture/);
    assertSameParts(await docxParts(mine("docx")), await docxParts(theirs("docx")));
    assert.ok(pdfWithoutDates(mine("pdf")) === pdfWithoutDates(theirs("pdf")), "the PDFs differ");
  });

  it("exports the readable documents of a batch into a folder and fails the unreadable one", () => {
    const folder = sampleFolder();
    copyFileSync(fixture("export", "notes.md"), path.join(folder, "notes.md"));
    // The viewer's profile is not touched: no settings or caches of its own, no recently used
    // files (WebKit's sandbox still keeps its run-time files in the cache folder).
    const home = scratchFolder({});
    const env = { XDG_DATA_HOME: path.join(home, "data"), XDG_CACHE_HOME: path.join(home, "cache"), XDG_CONFIG_HOME: path.join(home, "config") };
    const run = orvelle(["--export", "txt", "--output", "out", "sample.md", "absent.md", "notes.md"], { cwd: folder, env });
    assert.equal(run.status, 1);
    assert.equal(run.stdout, "out/sample.txt\nout/notes.txt\n");
    assert.equal(run.stderr, "orvelle: absent.md: No such file or directory (os error 2)\n");
    assert.ok(existsSync(path.join(folder, "out", "sample.txt")));
    assert.ok(existsSync(path.join(folder, "out", "notes.txt")));
    assert.ok(!existsSync(path.join(folder, "out", "absent.txt")));
    for (const written of ["data/orvelle", "cache/orvelle", "data/recently-used.xbel"]) {
      assert.ok(!existsSync(path.join(home, written)), written);
    }
  });
});
