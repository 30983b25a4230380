// Shared by the pathological-document tests: opening a document while checking that the host's
// main loop keeps answering, and seeing how the page ended.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { run } from "./lib/processes.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { waitForDocument } from "./lib/viewer.mjs";

const appId = "app.orvelle.Orvelle";
const objectPath = "/app/orvelle/Orvelle";
/** The bound the host must meet while the page renders. */
export const pingBoundMs = 2_000;

/** One call that the host's GApplication answers from its main loop; answers its duration. */
export async function pingHost(env) {
  const started = Date.now();
  await run("gdbus", ["call", "--session", "--dest", appId, "--object-path", objectPath,
    "--method", "org.gtk.Actions.DescribeAll", "--timeout", "5"], { env });
  return Date.now() - started;
}

/** "shown" once the document whose first line holds `marker` is shown, "error" for the open error. */
function outcome(app, marker) {
  return app.execute((m) => {
    const first = document.querySelector("#content > :first-child");
    if (!document.getElementById("content").hidden && first?.textContent.includes(m)) return "shown";
    const notice = document.getElementById("empty");
    if (!notice.hidden && notice.textContent.includes("Could not open file")) return "error";
    return null;
  }, marker);
}

/** Resident memory of a process and all its descendants (the web processes), in MB. */
export function treeMegabytes(pid) {
  let kilobytes = 0;
  const queue = [pid];
  while (queue.length) {
    const current = queue.shift();
    try {
      kilobytes += Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${current}/status`, "utf8"))?.[1] ?? 0);
      queue.push(...readFileSync(`/proc/${current}/task/${current}/children`, "utf8").split(" ").filter(Boolean).map(Number));
    } catch {
      // the process ended while we looked
    }
  }
  return Math.round(kilobytes / 1024);
}

/**
 * Writes each document (name -> function giving its body as a Buffer or text) after a first
 * line "pathological <name>", plus an ordinary document; answers the folder.
 */
export function writeDocuments(documents) {
  const dir = scratchFolder({ "ordinary.md": "# Ordinary\n\nmarker ordinary-5521\n" });
  for (const [name, body] of Object.entries(documents)) {
    writeFileSync(path.join(dir, `${name}.md`), Buffer.concat([Buffer.from(`pathological ${name}\n\n`), Buffer.from(body())]));
  }
  return dir;
}

/**
 * Opens the document `name` of `dir` and pings the host until the page shows an outcome,
 * `boundMs` passes, or the viewer's processes hold more than `memoryMb`; then, unless the page
 * is still stuck, opens the ordinary document, which must show.
 */
export async function openWhilePinging(app, dir, name, boundMs, memoryMb = 4096) {
  const durations = [];
  let result = null;
  let peakMb = 0;
  // The page's script thread is busy while it renders, so the open is started without waiting.
  const opening = app.execute((p) => void window.__orvelleDispatch("open-file", p), path.join(dir, `${name}.md`));
  const deadline = Date.now() + boundMs;
  while (!result && Date.now() < deadline) {
    durations.push(await pingHost(app.env));
    peakMb = Math.max(peakMb, treeMegabytes(app.pid));
    if (peakMb > memoryMb) break;
    result = await Promise.race([
      opening.then(() => outcome(app, `pathological ${name}`)),
      new Promise((resolve) => setTimeout(() => resolve(null), 250)),
    ]);
  }
  const summary = { result, slowestPing: Math.max(...durations), pings: durations.length, peakMb };
  if (!result) return summary;
  await app.execute((p) => window.__orvelleDispatch("open-file", p), path.join(dir, "ordinary.md"));
  await app.waitFor(() => outcome(app, "Ordinary"), { timeout: boundMs, message: "the ordinary document shown afterwards" });
  return summary;
}

/**
 * A suite that opens each document (except those in `skip`) in one viewer: the host answers
 * within the bound throughout, the viewer stays under `memoryBoundMb`, and the page ends by
 * showing the document or an error. `more(context)` may add tests; context.app and
 * context.dir are set once the suite has started.
 */
export function describeDocuments(title, documents, { renderBoundMs, memoryBoundMb = 4_096, skip = [] }, more = () => {}) {
  describe(title, () => {
    const context = {};

    before(async () => {
      context.dir = writeDocuments(documents);
      context.app = await start();
    });

    after(() => context.app?.stop());

    for (const name of Object.keys(documents).filter((n) => !skip.includes(n))) {
      it(`${name}: the host stays responsive and the page shows an outcome`, async () => {
        const { result, slowestPing, pings, peakMb } = await openWhilePinging(
          context.app, context.dir, name, renderBoundMs, memoryBoundMb);
        assert.ok(peakMb <= memoryBoundMb, `the viewer grew to ${peakMb} MB`);
        assert.ok(result, `no document and no error within ${renderBoundMs} ms (${pings} pings)`);
        assert.ok(slowestPing < pingBoundMs, `the host took ${slowestPing} ms to answer`);
      });
    }
    more(context);
  });
}
