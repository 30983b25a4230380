// Documents built to exhaust the viewer: binary, deeply nested, quadratic for a naive parser.
// While the page works on each one, the host's main loop keeps answering within the bound; the
// page ends by showing the document or an error, and then opens an ordinary document.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { start } from "./lib/app.mjs";
import { openWhilePinging, pingBoundMs, writeDocuments } from "./hostile-responsiveness.mjs";

const renderBoundMs = 60_000;

const DOCUMENTS = {
  "binary-garbage": () => randomBytes(512 * 1024),
  "nested-quotes-10000": () => ">".repeat(10_000) + " deep",
  "nested-lists-10000": () => "- ".repeat(10_000) + "deep",
  "nested-html-10000": () => "<div>".repeat(10_000) + "deep" + "</div>".repeat(10_000),
  "broken-formulas-1000": () => Array.from({ length: 1_000 }, (_, i) => `$\\frac{${i}}$ $$\\left( ${i}$$`).join("\n\n"),
  "emphasis-quadratic": () => "*a **a ***a ".repeat(20_000) + "\n\n" + "_".repeat(20_000) + "a" + "_".repeat(20_000),
  "links-quadratic": () => "[".repeat(30_000) + "a" + "](b)".repeat(30_000) + "\n\n" + "![[](".repeat(20_000),
  "backticks-quadratic": () => Array.from({ length: 3_000 }, (_, i) => "`".repeat((i % 200) + 1)).join(" x "),
};

describe("pathological documents", () => {
  let app;
  let dir;

  before(async () => {
    dir = writeDocuments(DOCUMENTS);
    app = await start();
  });

  after(() => app?.stop());

  for (const name of Object.keys(DOCUMENTS)) {
    it(`${name}: the host stays responsive and the page shows an outcome`, async () => {
      const { result, slowestPing, pings } = await openWhilePinging(app, dir, name, renderBoundMs);
      assert.ok(result, `no document and no error within ${renderBoundMs} ms (${pings} pings)`);
      assert.ok(slowestPing < pingBoundMs, `the host took ${slowestPing} ms to answer`);
    });
  }
});
