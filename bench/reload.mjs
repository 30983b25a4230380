#!/usr/bin/env node
// The silent reload beside a normal open of the same document, in the real viewer: each is
// timed in the page from the request to the rendering laid out (read, render, layout, and for
// the reload the reading position put back), alternating, median of --runs. Then the whole
// path from a write on disk to the new rendering, which adds the quiet spell that coalesces a
// burst of writes. Run it through bench/reload.sh (a private X server and D-Bus session).
//
//   node bench/reload.mjs [--runs N]
import { appendFileSync, mkdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { execFileSync } from "node:child_process";
import { start } from "../tests/e2e/lib/app.mjs";
import { fmt, median, printTable } from "./lib/stats.mjs";

const bench = path.dirname(fileURLToPath(import.meta.url));
const out = path.join(bench, "out", "reload");
const at = process.argv.indexOf("--runs");
const runs = at > 0 ? Number(process.argv[at + 1]) : 7;

mkdirSync(out, { recursive: true });
execFileSync("node", [path.join(bench, "gen_docs.mjs"), out]);

/** Milliseconds in the page from sending `event` to the content's next rendering. */
function timeInPage(app, event, payload) {
  return app.executeAsync((name, data, done) => {
    const content = document.getElementById("content");
    const started = performance.now();
    const observer = new MutationObserver(() => {
      observer.disconnect();
      done(performance.now() - started);
    });
    observer.observe(content, { childList: true });
    window.__orvelleDispatch(name, data);
  }, event, payload);
}

/** Milliseconds from appending to the file on disk to the page's next rendering. */
async function timeFromWrite(app, file, round) {
  await app.execute(() => {
    window.__benchRendered = undefined;
    const observer = new MutationObserver(() => {
      observer.disconnect();
      window.__benchRendered = Date.now();
    });
    observer.observe(document.getElementById("content"), { childList: true });
  });
  const written = Date.now();
  appendFileSync(file, `\nround ${round}\n`);
  const shown = await app.waitFor(() => app.execute(() => window.__benchRendered), { timeout: 60_000 });
  return shown - written;
}

const rows = [];
for (const name of ["readme.md", "big.md"]) {
  const file = path.join(out, name);
  const app = await start({ args: [file] });
  try {
    await app.waitFor(() => app.execute(() => !document.getElementById("content").hidden), {
      timeout: 60_000,
      message: `${name} shown`,
    }).catch(async (error) => {
      console.error(await app.execute(() => document.getElementById("empty").textContent));
      throw error;
    });
    await app.execute(() => (document.getElementById("scroll").scrollTop = 5000));
    const opens = [];
    const reloads = [];
    const fromWrite = [];
    for (let i = 0; i < runs; i++) {
      opens.push(await timeInPage(app, "open-file", file));
      await app.execute(() => (document.getElementById("scroll").scrollTop = 5000));
      reloads.push(await timeInPage(app, "file-changed", { path: file, exists: true }));
      fromWrite.push(await timeFromWrite(app, file, i));
    }
    const open = median(opens);
    const reload = median(reloads);
    rows.push([name, "open (read, render, layout)", fmt(open, " ms"), ""]);
    rows.push([name, "reload (read, render, layout, position)", fmt(reload, " ms"), `${fmt(reload / open)}× the open`]);
    rows.push([name, "write on disk → new rendering", fmt(median(fromWrite), " ms"), "includes the 150 ms quiet spell"]);
  } finally {
    await app.stop();
  }
}
console.log(`reload vs open, median of ${runs}`);
printTable(rows);
