// Files that would cost without end: kernel files that never end, a file far over the size
// limit, a picture whose decoding would take gigabytes. Each fails with a clear outcome while
// the window keeps answering and the viewer's memory stays flat.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { symlinkSync, truncateSync, writeFileSync } from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { start } from "./lib/app.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { settle, waitForDocument, waitForNotice } from "./lib/viewer.mjs";
import { loadScaled } from "./lib/load.mjs";
import { pingHost, treeMegabytes } from "./hostile-responsiveness.mjs";

const answerBoundMs = 2_000;
// Far below what reading any of these files would cost (the pagemap alone grows ~27 MB/s).
const growthBoundMb = 150;

function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(body));
  return Buffer.concat([length, body, crc]);
}

/** A valid 20000 × 20000 one-bit PNG: ~50 KB on disk, 1.6 GB once decoded to pixels. */
function pngBomb() {
  const side = 20_000;
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header.set([1, 0, 0, 0, 0], 8); // bit depth 1, greyscale
  const rows = Buffer.alloc(side * (1 + side / 8)); // filter byte 0 and blank pixels per row
  return Buffer.concat([
    Buffer.from("89504e470d0a1a0a", "hex"),
    pngChunk("IHDR", header),
    pngChunk("IDAT", zlib.deflateSync(rows, { level: 9 })),
    pngChunk("IEND", Buffer.alloc(0)),
  ]);
}

/** Pings the host's main loop once and answers how long it took. */
async function assertHostAnswers(app) {
  const took = await pingHost(app.env);
  const bound = loadScaled(answerBoundMs);
  assert.ok(took < bound, `the host took ${took} ms to answer (bound ${bound} ms for the machine's load)`);
}

describe("reads with a bound", () => {
  it("kernel files fail like missing ones: a pagemap image, a bomb image, a link to a pagemap", async (t) => {
    const folder = scratchFolder({
      "doc.md": "# Images\n\n![pagemap](/proc/self/pagemap) ![bomb](bomb.png) ![fine](fine.png)\n\n[notes](notes.md)\n",
    });
    writeFileSync(path.join(folder, "bomb.png"), pngBomb());
    writeFileSync(path.join(folder, "fine.png"), Buffer.from(
      "89504e470d0a1a0a0000000d4948445200000001000000010806000000" +
      "1f15c4890000000d49444154789c63f8cfc0f01f0005000201ff8b6f4f0b0000000049454e44ae426082", "hex"));
    symlinkSync("/proc/self/pagemap", path.join(folder, "notes.md"));
    const app = await start({ args: [path.join(folder, "doc.md")] });
    t.after(() => app.stop());
    const before = treeMegabytes(app.pid);

    await waitForDocument(app, "Images");
    // What the page shows of the three pictures; the wait reports it if it never settles.
    const shown = () => app.execute(() => ({
      notes: [...document.querySelectorAll("#content .img-fallback")].map((f) => f.textContent),
      pictures: [...document.querySelectorAll("#content img")].map((image) =>
        ({ alt: image.alt, complete: image.complete, width: image.naturalWidth })),
    }));
    let last;
    // Should the pictures never settle: whether the fine picture loads when asked again, which
    // tells a read that failed for good from one that failed once.
    const fineAgain = () => app.executeAsync((fineUrl, done) => {
      const again = new Image();
      again.onload = () => done("loaded");
      again.onerror = () => done("failed");
      again.src = fineUrl;
    }, `asset://localhost${folder}/fine.png?again`);
    // Generous: the bound this test holds is the host's answer time below, not the load time.
    const images = await app.waitFor(async () => {
      last = await shown();
      const [fine, ...others] = last.pictures;
      return last.notes.length === 2 && others.length === 0 && fine?.complete
        ? { notes: last.notes, fineWidth: fine.width } : null;
    }, { timeout: 30_000, message: "both refused images shown as missing, the fine one loaded" })
      .catch(async (error) => {
        throw new Error(`${error.message}; the page showed ${JSON.stringify(last)}; the fine picture asked again: ${await fineAgain()}`);
      });
    assert.deepEqual(images, { notes: ["pagemapimage not found", "bombimage not found"], fineWidth: 1 });
    await assertHostAnswers(app);

    const clicked = Date.now();
    await app.clickText("#content a", "notes");
    await waitForNotice(app, "Could not open file: the file belongs to a virtual system file system (/proc, /sys or /dev), not to a disk");
    // Generous for a slow machine; reading the pagemap through would never end.
    const linkBound = loadScaled(5_000);
    assert.ok(Date.now() - clicked < linkBound, `the link failed after ${Date.now() - clicked} ms (bound ${linkBound} ms)`);
    await assertHostAnswers(app);
    await settle(app);
    const grown = treeMegabytes(app.pid) - before;
    assert.ok(grown < growthBoundMb, `the viewer grew by ${grown} MB`);
  });

  it("a 300 MB file is refused from its size, at once", async (t) => {
    const folder = scratchFolder({ "huge.md": "" });
    truncateSync(path.join(folder, "huge.md"), 300 * 1024 * 1024); // sparse: no disk used
    const app = await start();
    t.after(() => app.stop());
    const before = treeMegabytes(app.pid);
    const started = Date.now();
    await app.execute((p) => void window.__orvelleDispatch("open-file", p), path.join(folder, "huge.md"));
    await waitForNotice(app, "Could not open file: the file is larger than the 128 MB limit");
    const took = Date.now() - started;
    // Reading it through would take tens of seconds; a generous bound for a slow machine.
    const refusalBound = loadScaled(5_000);
    assert.ok(took < refusalBound, `refused after ${took} ms (bound ${refusalBound} ms)`);
    await assertHostAnswers(app);
    const grown = treeMegabytes(app.pid) - before;
    assert.ok(grown < growthBoundMb, `the viewer grew by ${grown} MB`);
  });
});
