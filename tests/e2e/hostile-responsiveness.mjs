// Shared by the pathological-document tests: opening a document while checking that the host's
// main loop keeps answering, and seeing how the page ended.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { loadFactor } from "./lib/load.mjs";
import { run } from "./lib/processes.mjs";
import { scratchFolder } from "./lib/scratch.mjs";

const appId = "app.orvelle.Orvelle";
const objectPath = "/app/orvelle/Orvelle";
/** The least bound the host must meet while the page renders, on an idle machine. */
export const pingBoundMs = 2_000;
/**
 * How many times slower than the same call with the viewer at rest a call may be while the page
 * renders. The rest figure is measured just before, under the machine's load of the moment.
 */
const pingScale = 25;

/** The viewer has stopped working when its processes use less CPU than this in `stallMs`. */
const stallCpuMs = 500;
const stallMs = 120_000;

/**
 * One call that the host's GApplication answers from its main loop; answers its duration. A call
 * that gets no answer counts as the whole wait, so a blocked host fails the bound, not the call.
 */
export async function pingHost(env) {
  const started = Date.now();
  try {
    await run("gdbus", ["call", "--session", "--dest", appId, "--object-path", objectPath,
      "--method", "org.gtk.Actions.DescribeAll", "--timeout", "300"], { env, timeout: 310_000 });
  } catch {
    return Number.POSITIVE_INFINITY;
  }
  return Date.now() - started;
}

/** The usual duration of a call with the viewer at rest. */
async function restingPingMs(env) {
  const durations = [];
  for (let i = 0; i < 5; i++) durations.push(await pingHost(env));
  return durations.sort((a, b) => a - b)[2];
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

/** A process and all its descendants (the web processes), as far as they still run. */
function processTree(pid) {
  const tree = [];
  const queue = [pid];
  while (queue.length) {
    const current = queue.shift();
    try {
      queue.push(...readFileSync(`/proc/${current}/task/${current}/children`, "utf8").split(" ").filter(Boolean).map(Number));
      tree.push(current);
    } catch {
      // the process ended while we looked
    }
  }
  return tree;
}

function procFile(pid, name) {
  try {
    return readFileSync(`/proc/${pid}/${name}`, "utf8");
  } catch {
    return ""; // the process ended while we looked
  }
}

/** Resident memory of a process and all its descendants, in MB. */
export function treeMegabytes(pid) {
  const kilobytes = processTree(pid).reduce(
    (sum, current) => sum + Number(/VmRSS:\s+(\d+)/.exec(procFile(current, "status"))?.[1] ?? 0), 0);
  return Math.round(kilobytes / 1024);
}

/** CPU time (user and system) used so far by a process and its descendants, in ms. */
function treeCpuMs(pid) {
  const ticksPerSecond = 100; // USER_HZ, the unit of /proc/<pid>/stat on every Linux target
  const ticks = processTree(pid).reduce((sum, current) => {
    // The fields after the command name, which may itself hold spaces and parentheses.
    const fields = procFile(current, "stat").split(") ").at(-1)?.split(" ") ?? [];
    return sum + (Number(fields[11]) || 0) + (Number(fields[12]) || 0);
  }, 0);
  return (ticks * 1000) / ticksPerSecond;
}

/**
 * Watches the CPU time the viewer's processes spend from now on: `spent()` answers it in ms;
 * `stalled()` tells, after a `spent()`, whether they have stopped working (under `stallCpuMs`
 * in the last `stallMs`), which a wait bounded by CPU time alone would never notice.
 */
export function cpuWatch(pid) {
  const atStart = treeCpuMs(pid);
  let progress = { at: Date.now(), cpuMs: 0 };
  return {
    spent() {
      const cpuMs = treeCpuMs(pid) - atStart;
      if (cpuMs - progress.cpuMs >= stallCpuMs) progress = { at: Date.now(), cpuMs };
      return cpuMs;
    },
    stalled: () => Date.now() - progress.at > stallMs,
  };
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
 * Opens the document `name` of `dir` and pings the host until the page shows an outcome. The
 * page's work is bounded by what it costs, not by the clock: it fails once the viewer's
 * processes have used `cpuBudgetMs` of CPU time, hold more than `memoryMb`, or stop working
 * (under `stallCpuMs` in `stallMs`) without an outcome. `afterOutcome(app, name, result)` may
 * check more on the document as it is shown, so that it need not be opened again. Then, unless
 * the page is stuck, the ordinary document must show.
 */
export async function openWhilePinging(app, dir, name, cpuBudgetMs, memoryMb = 4096, afterOutcome = async () => {}) {
  // A busy machine widens the bound; a host blocked for the whole rendering still fails it.
  const resting = await restingPingMs(app.env);
  let load = loadFactor();
  const durations = [];
  let result = null;
  let peakMb = 0;
  const startedAt = Date.now();
  const cpu = cpuWatch(app.pid);
  let cpuMs = 0;
  let stalled = false;
  // The page's script thread is busy while it renders, so the open is started without waiting.
  const opening = app.execute((p) => void window.__orvelleDispatch("open-file", p), path.join(dir, `${name}.md`));
  while (!result && cpuMs < cpuBudgetMs && !stalled) {
    durations.push(await pingHost(app.env));
    peakMb = Math.max(peakMb, treeMegabytes(app.pid));
    if (peakMb > memoryMb) break;
    result = await Promise.race([
      opening.then(() => outcome(app, `pathological ${name}`)),
      new Promise((resolve) => setTimeout(() => resolve(null), 250)),
    ]);
    load = Math.max(load, loadFactor());
    cpuMs = cpu.spent();
    stalled = cpu.stalled();
  }
  const pingBound = Math.round(Math.max(pingBoundMs * load, pingScale * resting));
  const summary = {
    result, stalled, pingBound, restingPing: resting, load: Number(load.toFixed(2)), slowestPing: Math.max(...durations),
    pings: durations.length, peakMb, cpuMs: Math.round(cpuMs), wallMs: Date.now() - startedAt,
  };
  if (!result) return summary;
  await afterOutcome(app, name, result);
  await app.execute((p) => window.__orvelleDispatch("open-file", p), path.join(dir, "ordinary.md"));
  // The ordinary document is small: the wait covers a busy machine, not work of its own.
  await app.waitFor(() => outcome(app, "Ordinary"), { timeout: stallMs, message: "the ordinary document shown afterwards" });
  return summary;
}

/**
 * A suite that opens each document (except those in `skip`) in one viewer: the host answers
 * within the bound throughout, the viewer stays under `memoryBoundMb` and within `cpuBudgetMs`,
 * and the page ends by showing the document or an error (then `afterOutcome`, as above).
 * `more(context)` may add tests; context.app and context.dir are set once the suite has started.
 */
export function describeDocuments(title, documents, { cpuBudgetMs, memoryBoundMb = 4_096, skip = [], afterOutcome }, more = () => {}) {
  if (!(cpuBudgetMs > 0)) throw new Error(`${title}: describeDocuments needs a cpuBudgetMs`);
  describe(title, () => {
    const context = {};

    before(async () => {
      context.dir = writeDocuments(documents);
      context.app = await start();
    });

    after(() => context.app?.stop());

    for (const name of Object.keys(documents).filter((n) => !skip.includes(n))) {
      // The bounds above end a stuck case; the runner's own limit only backs them up.
      it(`${name}: the host stays responsive and the page shows an outcome`, { timeout: 20 * 60_000 }, async () => {
        const summary = await openWhilePinging(context.app, context.dir, name, cpuBudgetMs, memoryBoundMb, afterOutcome);
        const { result, stalled, pingBound, slowestPing, peakMb, cpuMs, wallMs } = summary;
        const figures = JSON.stringify(summary);
        console.log(`${name}: ${figures}`);
        assert.ok(peakMb <= memoryBoundMb, `the viewer grew to ${peakMb} MB: ${figures}`);
        assert.ok(!stalled, `the viewer stopped working without an outcome: ${figures}`);
        assert.ok(result, `no document and no error after ${cpuMs} ms of CPU time (${wallMs} ms): ${figures}`);
        assert.ok(slowestPing < pingBound, `the host took ${slowestPing} ms to answer: ${figures}`);
      });
    }
    more(context);
  });
}
