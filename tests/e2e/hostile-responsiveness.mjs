// Shared by the pathological-document tests: opening a document while checking that the host's
// main loop keeps answering, and seeing how the page ended.
import { writeFileSync } from "node:fs";
import path from "node:path";
import { run } from "./lib/processes.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { waitForDocument } from "./lib/viewer.mjs";

const appId = "app.orvelle.Orvelle";
const objectPath = "/app/orvelle/Orvelle";
/** The bound the host must meet while the page renders. */
export const pingBoundMs = 2_000;

/** One call that the host's GApplication answers from its main loop; answers its duration. */
async function pingHost(env) {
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
 * Opens the document `name` of `dir` and pings the host until the page shows an outcome or
 * `boundMs` passes; then opens the ordinary document, which must show.
 */
export async function openWhilePinging(app, dir, name, boundMs) {
  const durations = [];
  let result = null;
  // The page's script thread is busy while it renders, so the open is started without waiting.
  const opening = app.execute((p) => void window.__orvelleDispatch("open-file", p), path.join(dir, `${name}.md`));
  const deadline = Date.now() + boundMs;
  while (!result && Date.now() < deadline) {
    durations.push(await pingHost(app.env));
    result = await Promise.race([
      opening.then(() => outcome(app, `pathological ${name}`)),
      new Promise((resolve) => setTimeout(() => resolve(null), 250)),
    ]);
  }
  await app.execute((p) => window.__orvelleDispatch("open-file", p), path.join(dir, "ordinary.md"));
  await app.waitFor(() => outcome(app, "Ordinary"), { timeout: boundMs, message: "the ordinary document shown afterwards" });
  return { result, slowestPing: Math.max(...durations), pings: durations.length };
}
