#!/usr/bin/env node
// What the web view itself pays for a long table, with the rendering pipeline taken out: the
// viewer's page gets a finished table of N rows (four cells each, as the growth documents' tables)
// put into #content in one go, and the script prints the layout that follows and the process
// tree's settled PSS. With `--out-of-layout` the same DOM is kept out of layout (`display: none`
// on #content): the difference is what laying the rows out costs, the rest is the DOM itself.
// `--css` adds style rules first. With `--proxy N` the table stays out of layout (#content a shadow
// host whose slot is assigned nothing) and the shadow tree shows a stand-in table holding copies
// of N of its rows, and the script also times moving those N rows ten times across the table.
// Run it through bench/table-floor.sh (a private X server and D-Bus session).
//
//   node bench/table-floor.mjs [--rows N] [--out-of-layout] [--css RULES] [--proxy N]
import path from "node:path";
import { fileURLToPath } from "node:url";
import { sleep } from "./lib/launch.mjs";
import { settledTreePss, treePss } from "./lib/pss.mjs";

const repo = path.join(path.dirname(fileURLToPath(import.meta.url)), "..");
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const rows = Number(option("--rows", 100_000));
const outOfLayout = process.argv.includes("--out-of-layout");
const css = option("--css", "");
const proxyRows = Number(option("--proxy", 0));

/** Runs in the page: builds the table, puts it in, and times the layout that follows. */
function fill(rows, outOfLayout, rules, proxyRows, done) {
  document.head.append(Object.assign(document.createElement("style"), { textContent: rules }));
  const content = document.getElementById("content");
  content.replaceChildren();
  content.classList.add("markdown-body");
  content.hidden = false;
  if (outOfLayout) content.style.display = "none";
  document.getElementById("empty").hidden = true;
  const row = (i) => `<tr><td>${i}</td><td>alpha beta ${i % 97}</td><td><code>x${i}</code></td><td>gamma delta epsilon</td></tr>`;
  const parts = ["<table><thead><tr><th>n</th><th>words</th><th>code</th><th>more</th></tr></thead><tbody>"];
  for (let i = 0; i < rows; i++) parts.push(row(i));
  parts.push("</tbody></table>");
  const template = document.createElement("template");
  template.innerHTML = parts.join("");
  const started = performance.now();
  content.append(template.content);
  if (!proxyRows) {
    void document.documentElement.offsetHeight;
    done(performance.now() - started);
    return;
  }
  // The stand-in: a table of the same classes, its head copied, and copies of a run of rows.
  const root = content.attachShadow({ mode: "open", slotAssignment: "manual" });
  for (const sheet of document.styleSheets) {
    try {
      root.append(Object.assign(document.createElement("style"), { textContent: [...sheet.cssRules].map((rule) => rule.cssText).join("\n") }));
    } catch {}
  }
  const table = content.querySelector("table");
  const standIn = document.createElement("table");
  standIn.append(table.tHead.cloneNode(true), document.createElement("tbody"));
  const wrapper = Object.assign(document.createElement("div"), { className: "markdown-body" });
  wrapper.append(standIn);
  root.append(wrapper);
  const show = (first) => {
    const copies = [...table.tBodies[0].rows].slice(first, first + proxyRows).map((row) => row.cloneNode(true));
    standIn.tBodies[0].replaceChildren(...copies);
    void document.documentElement.offsetHeight;
  };
  show(0);
  const shown = performance.now() - started;
  const moves = [];
  for (let move = 1; move <= 10; move++) {
    const before = performance.now();
    show(Math.floor((rows - proxyRows) * move / 10));
    moves.push(Math.round(performance.now() - before));
  }
  done(`${Math.round(shown)} ms (moves of ${proxyRows} rows: ${moves.join(", ")} ms)`);
}

process.env.ORVELLE_BINARY ??= path.join(repo, "build", "orvelle");
const { start } = await import(`${repo}/tests/e2e/lib/app.mjs`);
const app = await start();
try {
  await app.browser.setTimeout({ script: 900_000 });
  await sleep(1000);
  const empty = treePss(app.pid).mb;
  const layout = await app.executeAsync(fill, rows, outOfLayout, css, proxyRows);
  const settled = await settledTreePss(app.pid);
  const web = settled.parts.filter((part) => part.command.startsWith("WebKitWebProc")).reduce((sum, part) => sum + part.mb, 0);
  console.log(`${rows} rows${outOfLayout ? ", out of layout" : ""}${css ? `, css: ${css}` : ""}${proxyRows ? `, ${proxyRows} shown by a stand-in` : ""}`);
  console.log(`layout ${typeof layout === "number" ? `${Math.round(layout)} ms` : layout}; tree PSS ${Math.round(empty)} MB empty → ${Math.round(settled.mb)} MB (web process ${Math.round(web)} MB), settled after ${settled.settledAfterS} s`);
} finally {
  await app.stop();
}
