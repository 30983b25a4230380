// Saving over an existing file on a disk that fails part-way: the old file stays whole, byte
// for byte, and the page says why. Each test mounts a tiny file system of its own (root only;
// skipped where mounting is not allowed).
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { waitForDocument } from "./lib/viewer.mjs";

/** A 64 KB tmpfs holding `old.bin` (40 KB), or null where mounting is not possible. */
function smallDisk(t) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "orvelle-small-disk-"));
  try {
    execFileSync("mount", ["-t", "tmpfs", "-o", "size=64k", "tmpfs", dir], { stdio: "ignore" });
  } catch {
    return null;
  }
  t.after(() => execFileSync("umount", ["-l", dir]));
  const oldBytes = Buffer.alloc(40 * 1024, "old bytes ");
  writeFileSync(path.join(dir, "old.bin"), oldBytes);
  return { dir, oldBytes, target: path.join(dir, "old.bin") };
}

/** A document whose exports are far larger than the disk's free space. */
async function launchLargeDocument(t) {
  const paragraph = "Plain words that fill the page and every export of it. ".repeat(40);
  const folder = scratchFolder({ "big.md": `# Big\n\n${Array(60).fill(paragraph).join("\n\n")}\n` });
  const app = await start({ args: [path.join(folder, "big.md")] });
  t.after(() => app.stop());
  await waitForDocument(app, "Plain words");
  return app;
}

/** Saves with real keys: `ups` presses of Up from the first item (1 = PDF, the last). */
async function saveAs(app, target, ups) {
  app.answerDialogs(target);
  await app.key("ctrl+shift+s");
  await app.waitInPage(() => !document.getElementById("save-menu").hidden);
  for (let i = 0; i < ups; i++) await app.key("Up");
  await app.key("Return");
  return app.waitFor(async () => {
    const text = await app.execute(() => document.getElementById("toast").textContent);
    return /^(Saved|Could not save)/.test(text) ? text : null;
  }, { timeout: 30_000, message: "the outcome of the save" });
}

function assertOldFileWhole(disk) {
  assert.deepEqual(readFileSync(disk.target), disk.oldBytes, "the old file is byte-identical");
  assert.deepEqual(readdirSync(disk.dir), ["old.bin"], "no temporary file is left behind");
}

describe("Saving over a file on a failing disk", () => {
  it("a full disk: the text save fails with the system's text and the old file stays", async (t) => {
    const disk = smallDisk(t);
    if (!disk) return t.skip("cannot mount a tmpfs here");
    const app = await launchLargeDocument(t);
    assert.equal(await saveAs(app, disk.target, 0), "Could not save: No space left on device (os error 28)");
    assertOldFileWhole(disk);
  });

  it("a full disk: the PDF save fails with its reason and the old file stays", async (t) => {
    const disk = smallDisk(t);
    if (!disk) return t.skip("cannot mount a tmpfs here");
    const app = await launchLargeDocument(t);
    const notice = await saveAs(app, disk.target, 1);
    // The print backend words this one itself ("Error writing to file: …").
    assert.match(notice, /^Could not save: the PDF could not be written: .*No space left on device/);
    assertOldFileWhole(disk);
  });

  it("a read-only disk: the PDF save says so and the old file stays", async (t) => {
    const disk = smallDisk(t);
    if (!disk) return t.skip("cannot mount a tmpfs here");
    execFileSync("mount", ["-o", "remount,ro", disk.dir]);
    const app = await launchLargeDocument(t);
    assert.equal(await saveAs(app, disk.target, 1),
      "Could not save: the PDF could not be written: Read-only file system (os error 30)");
    assertOldFileWhole(disk);
  });
});
