// Find in page on the 1 MB benchmark document: for each keystroke of a few queries typed with
// real keys, the time from the key press to the updated count ("answered") and to the next
// painted frame with the highlights ("painted"). Prints figures; asserts nothing.
// Run through bench/reading-tools.sh, which provides the X server and the D-Bus session.
import { execFileSync } from "node:child_process";
import { mkdtempSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { start } from "../tests/e2e/lib/app.mjs";
import { waitForDocument } from "../tests/e2e/lib/viewer.mjs";

const QUERIES = ["the quick", "e", "Markdown", "zzzz", "function"];
// The first keystroke after opening also builds the document's text index.

/** Installs the page-side stopwatch: key press → count updated → next frame painted. */
function installStopwatch(app) {
  return app.execute(() => {
    window.__benchTimes = [];
    let pressed = 0;
    // The moment the page sees the key (a key event's timeStamp is on another clock here).
    addEventListener("keydown", () => (pressed = performance.now()), { capture: true });
    new MutationObserver(() => {
      if (!pressed) return;
      const started = pressed;
      pressed = 0;
      const answered = performance.now() - started;
      const count = document.getElementById("find-count").textContent;
      requestAnimationFrame(() =>
        requestAnimationFrame(() => window.__benchTimes.push({ answered, painted: performance.now() - started, count })),
      );
    }).observe(document.getElementById("find-count"), { childList: true, characterData: true, subtree: true });
  });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const folder = mkdtempSync(path.join(os.tmpdir(), "orvelle-bench-find-"));
execFileSync("node", [path.join(import.meta.dirname, "gen_docs.mjs"), folder]);
const app = await start({ args: [path.join(folder, "big.md")] });
try {
  await app.waitFor(() => waitForDocument(app, ""), { timeout: 60_000 });
  await app.key("ctrl+f");
  await installStopwatch(app);
  console.log("find in page, 1 MB document (ms from key press)");
  console.log("query          keys  answered med/max  painted med/max  last count");
  for (const query of QUERIES) {
    await app.execute(() => {
      const input = document.getElementById("find-input");
      input.value = "";
      input.dispatchEvent(new Event("input"));
    });
    await app.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
    await app.execute(() => (window.__benchTimes = []));
    // One key at a time, each after the last one's frame, as a reader types (not queued up).
    for (const [i, char] of [...query].entries()) {
      await app.type(char);
      await app.waitFor(() => app.execute((n) => window.__benchTimes.length >= n, i + 1), { timeout: 60_000 });
    }
    const times = await app.execute(() => window.__benchTimes);
    const answered = times.map((t) => t.answered);
    const painted = times.map((t) => t.painted);
    console.log(
      `${JSON.stringify(query).padEnd(14)} ${String(times.length).padStart(4)}  ` +
        `${median(answered).toFixed(1).padStart(8)} / ${Math.max(...answered).toFixed(1).padEnd(7)}` +
        `${median(painted).toFixed(1).padStart(8)} / ${Math.max(...painted).toFixed(1).padEnd(8)} ${times.at(-1).count}`,
    );
  }
  // The floor: the same keystrokes into a bare text field beside the find bar, which searches
  // nothing; what a keystroke costs this page whatever the find bar does.
  await app.execute(() => {
    const bare = document.createElement("input");
    bare.id = "bench-bare";
    document.getElementById("find-bar").after(bare);
    const count = document.getElementById("find-count");
    bare.addEventListener("input", () => (count.textContent = bare.value));
    bare.focus();
  });
  await app.execute(() => (window.__benchTimes = []));
  for (const [i, char] of [..."floor"].entries()) {
    await app.type(char);
    await app.waitFor(() => app.execute((n) => window.__benchTimes.length >= n, i + 1), { timeout: 60_000 });
  }
  const floor = await app.execute(() => window.__benchTimes);
  console.log(
    `bare field     ${String(floor.length).padStart(4)}  ${median(floor.map((t) => t.answered)).toFixed(1).padStart(8)}` +
      `          ${median(floor.map((t) => t.painted)).toFixed(1).padStart(8)}`,
  );
  await app.execute(() => document.getElementById("bench-bare").remove());

  // Where a keystroke's time goes: the search itself, then the style and layout it causes.
  const split = await app.execute((queries) => {
    const input = document.getElementById("find-input");
    return queries.map((query) => {
      const started = performance.now();
      input.value = query;
      input.dispatchEvent(new Event("input"));
      const searched = performance.now();
      void document.body.offsetHeight;
      return { query, search: searched - started, layout: performance.now() - searched };
    });
  }, ["t", "th", "the", "thez", "e", "zzzz"]);
  for (const { query, search, layout } of split) {
    console.log(`${JSON.stringify(query).padEnd(8)} search ${search.toFixed(1)} ms, then style and layout ${layout.toFixed(1)} ms`);
  }
  // Stepping: F3 through matches of a common word.
  const steps = await app.executeAsync((done) => {
    const input = document.getElementById("find-input");
    input.value = "the";
    input.dispatchEvent(new Event("input"));
    const started = performance.now();
    for (let i = 0; i < 200; i++) document.getElementById("find-next").click();
    done((performance.now() - started) / 200);
  });
  console.log(`next match ("the", scrolled into view): ${steps.toFixed(2)} ms per step`);
} finally {
  await app.stop();
}
