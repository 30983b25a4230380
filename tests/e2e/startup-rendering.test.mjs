// The start-up document is rendered by the host's helper while the web process starts: what the
// page shows from it must be exactly what the page's own rendering of the same file shows.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, readFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { sanitisedEnv, start, waitFor } from "./lib/app.mjs";
import { windowName, windowsOfPid } from "./lib/input.mjs";
import { binary, fixture, repoRoot } from "./lib/paths.mjs";
import { makeProfile } from "./lib/profile.mjs";
import { startChild, stopChild } from "./lib/processes.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { waitForDocument } from "./lib/viewer.mjs";

// The sample with everything (highlighted code, math, footnotes, task lists, a table, images),
// and what only raw text holds: raw HTML to sanitise, a NUL, text beyond the Basic Multilingual
// Plane, a footnote numbered after the sample's.
const tricky = [
  "",
  "## Odd corners zulu-5521",
  "",
  '<div onclick="alert(1)">raw <b>html</b><script>alert(2)</script></div>',
  "",
  "A NUL \u0000 here, emoji 🎉 and 𝔘𝔫𝔦𝔠𝔬𝔡𝔢, an entity &#xD800; and a note.[^odd]",
  "",
  "[^odd]: The odd note.",
  "",
].join("\n");

function contentHtml(app) {
  return app.execute(() => document.getElementById("content").innerHTML);
}

/** The stages the trace printed for each rendered document, in order. */
function renderedStages(output) {
  const documents = [];
  let stages = null;
  for (const line of output.split("\n")) {
    if (/^trace [\d.]+ document-rendered$/.test(line)) documents.push((stages = []));
    else if (stages && line.startsWith("trace-stage ")) stages.push(line.split(" ")[1]);
    else if (line.startsWith("trace ")) stages = null;
  }
  return documents;
}

describe("the start-up document rendered ahead", () => {
  it("shows the same DOM as the page's own rendering of the file", async (t) => {
    const sample = readFileSync(path.join(repoRoot, "samples", "welcome.md"), "utf8");
    const dir = scratchFolder({
      "doc.md": sample + tricky,
      "images/valley at dusk.png": { copyOf: path.join(repoRoot, "samples", "images", "valley at dusk.png") },
    });
    const doc = path.join(dir, "doc.md");
    const app = await start({ args: [doc], env: { ORVELLE_TRACE: "1" } });
    t.after(() => app.stop());
    await waitForDocument(app, "zulu-5521");
    const ahead = await contentHtml(app);
    await app.waitFor(() => renderedStages(app.driver.output).length === 1, {
      message: "the start-up document's trace",
    });
    assert.match(app.driver.output, /^trace [\d.]+ prerendered$/m);
    assert.ok(!renderedStages(app.driver.output)[0].includes("markdown"), app.driver.output);

    // The same file opened again: now the page reads and renders it itself.
    await app.launchAgain([doc]);
    await app.waitFor(() => renderedStages(app.driver.output).length === 2, {
      message: "the second rendering's trace",
    });
    assert.ok(renderedStages(app.driver.output)[1].includes("markdown"), app.driver.output);
    const own = await contentHtml(app);
    assert.ok(ahead.includes("katex") && ahead.includes("hljs") && ahead.includes("footnote"));
    assert.ok(!ahead.includes("onclick") && !ahead.includes("<script"));
    assert.equal(ahead, own);
  });

  it("without its helper the viewer renders the start-up document itself", async (t) => {
    // The program alone in a folder: no helper beside it, none in a libexec folder above it.
    const alone = path.join(mkdtempSync(path.join(os.tmpdir(), "orvelle-alone-")), "orvelle");
    copyFileSync(binary, alone);
    const profile = makeProfile();
    const child = startChild(alone, [fixture("viewer", "first.md")], {
      env: sanitisedEnv({ ...profile.env, ORVELLE_TRACE: "1" }),
    });
    t.after(() => stopChild(child));
    await waitFor(() => renderedStages(child.output).length === 1, { message: "the document rendered" });
    assert.doesNotMatch(child.output, /prerender/);
    assert.ok(renderedStages(child.output)[0].includes("markdown"), child.output);
    const windowId = await waitFor(async () => (await windowsOfPid(child.pid))[0], { message: "the window" });
    await waitFor(async () => (await windowName(windowId)) === "first.md — Orvelle", { message: "the title" });
  });
});
