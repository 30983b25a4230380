// A document with remote images makes no request at all, while its local image still loads.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { fixture } from "./lib/paths.mjs";
import { startRecordingServer } from "./lib/recording-server.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { settle, waitForDocument } from "./lib/viewer.mjs";

describe("remote images", () => {
  it("are never requested; a local image next to them loads", async (t) => {
    const png = { status: 200, type: "image/png", body: "" };
    const trap = await startRecordingServer({ routes: { "/secure.png": png, "/plain.png": png } });
    t.after(() => trap.close());
    const dir = scratchFolder({
      "images.md": [
        "# Images",
        "",
        "marker india-2291",
        "",
        `![secure](https://127.0.0.1:${trap.port}/secure.png)`,
        "",
        `![plain](${trap.url}/plain.png)`,
        "",
        "![local](local.png)",
        "",
      ].join("\n"),
      "local.png": { copyOf: fixture("viewer", "images", "local.png") },
    });
    const app = await start({ args: [path.join(dir, "images.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "india-2291");
    // The images load in parallel, so once the local one is decoded the others have had their turn.
    const size = await app.waitFor(
      () =>
        app.execute(() => {
          const image = [...document.querySelectorAll("#content img")].find((i) => i.alt === "local");
          return image?.complete && image.naturalWidth > 0 ? [image.naturalWidth, image.naturalHeight] : null;
        }),
      { message: "the local image decoded" },
    );
    assert.deepEqual(size, [24, 16]);
    await settle(app);
    assert.equal(trap.connections, 0, `requests reached the trap: ${trap.requests}`);
    const remoteEntries = await app.execute(
      (origin) => performance.getEntriesByType("resource").filter((e) => e.name.includes(origin)).length,
      `127.0.0.1:${trap.port}`,
    );
    assert.equal(remoteEntries, 0);
  });
});
