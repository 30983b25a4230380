// Prints how long the viewer takes to show each small hostile document of the corpus that once
// froze it ("freeze-…" in tests/hostile), with the page's stage times. Figures to read, not a
// test. Run it inside an X server and a D-Bus session, for example:
//   xvfb-run -a dbus-run-session -- node bench/hostile-bounded.mjs [--runs 3]
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launch, sleep } from "./lib/launch.mjs";
import { parseTrace } from "./lib/shown_once.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const binary = process.env.ORVELLE_BINARY ?? path.join(root, "build", "orvelle");
const corpus = path.join(root, "tests", "hostile");
const runsArg = process.argv.indexOf("--runs");
const runs = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 3;

const home = mkdtempSync(path.join(tmpdir(), "orvelle-bench-hostile-"));
const env = {
  ORVELLE_TRACE: "1",
  HOME: home,
  XDG_CONFIG_HOME: path.join(home, "config"),
  XDG_DATA_HOME: path.join(home, "data"),
  XDG_CACHE_HOME: path.join(home, "cache"),
};

/** One launch with the document: ms from exec to the page's "document-rendered", and stages. */
async function shownOnce(file) {
  const run = launch(binary, [file], { env });
  try {
    const { ms } = await run.waitFor(/^trace \S+ document-rendered$/, 120_000);
    await sleep(500); // the stage lines follow the milestone
    return { ms, stages: parseTrace(run.lines.map((line) => line.text)).stages };
  } finally {
    await run.stop();
    await sleep(300);
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const cases = readdirSync(corpus).filter((name) => name.startsWith("freeze-")).sort();
await shownOnce(path.join(corpus, cases[0])); // warm-up, unmeasured
console.log(`median of ${runs} runs, ms from exec to the document shown (stages: markdown / sanitize / post / insert)`);
for (const name of cases) {
  const results = [];
  for (let i = 0; i < runs; i++) results.push(await shownOnce(path.join(corpus, name)));
  const stage = (key) => Math.round(median(results.map((r) => r.stages[key] ?? 0)));
  console.log(
    `${name.padEnd(34)} ${String(Math.round(median(results.map((r) => r.ms)))).padStart(6)}   ` +
      ["markdown", "sanitize", "post", "insert"].map(stage).join(" / "),
  );
}
rmSync(home, { recursive: true, force: true });
