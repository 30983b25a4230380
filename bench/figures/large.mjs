// Figure 8: large documents opened in the real viewer (Ctrl+O, the dialog answered by the test
// hook), timed in the page: first screen painted, complete, the longest time without a frame,
// the whole tree's PSS, and scrolling frames per second afterwards. The 1 MB document in rounds
// interleaved with pandoc's gfm → html of the same file; growth from 0.1 to 100 MB; a table of
// 100,000 rows.
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { scaledDocument, tableDocument } from "../gen_docs.mjs";
import { timeCommand } from "../lib/launch.mjs";
import { timedOpen } from "../lib/open_probe.mjs";
import { fmt, growthExponent, load, loadRange, median, pairedRatio, spread, verdict } from "../lib/stats.mjs";

const TABLE_ROWS = 100_000;

function documentOf(out, name, make) {
  const file = path.join(out, name);
  if (!existsSync(file)) writeFileSync(file, make());
  return file;
}

async function bigDocumentRows(ctx) {
  const { repo, files, runs, orvelleBinary } = ctx;
  const opens = [];
  const pandoc = [];
  const loads = [];
  for (let round = 0; round < runs; round++) {
    loads.push(load());
    opens.push(await timedOpen(repo, orvelleBinary, files.big, { scroll: true }));
    pandoc.push(await timeCommand("pandoc", ["-f", "gfm", "-t", "html", files.big, "-o", "/dev/null"]));
  }
  const pick = (key) => opens.map((open) => (open.failure ? NaN : open[key]));
  const complete = pick("completeMs");
  const first = pick("firstScreenMs");
  const stall = pick("longestStallMs");
  const fps = opens.map((open) => open.scroll?.fps ?? NaN);
  const completeRatio = pairedRatio(complete, pandoc);
  const firstRatio = pairedRatio(first, pandoc);
  const note = `${loadRange(loads)}; pandoc ${fmt(median(pandoc), " ms")} (${spread(pandoc)})`;
  return {
    data: { opens, pandoc, loads },
    rows: [
      [8, "1 MB document, Ctrl+O → complete (last insertion painted)", fmt(median(complete), " ms"), "", "", `${spread(complete)}; ${note}`],
      [8, "  complete / pandoc -f gfm -t html", fmt(completeRatio, "×"), "≤ 0.5×", verdict(completeRatio <= 0.5), "ratio of each round's pair"],
      [8, "  first screen painted / pandoc", fmt(firstRatio, "×"), "≤ 0.1×", verdict(firstRatio <= 0.1), `first screen ${fmt(median(first), " ms")} (${spread(first)})`],
      [8, "  longest time without a frame, open → complete", fmt(median(stall), " ms"), "≤ 100 ms", verdict(Math.max(...stall) <= 100), `worst of the runs decides; ${spread(stall)}`],
      [8, "  scrolling the complete document, 40 px a frame for 4 s", fmt(median(fps), " frames/s"), "", "", `${spread(fps)}; longest frame ${fmt(median(opens.map((o) => o.scroll?.longestFrameMs ?? NaN)), " ms")}`],
      [8, "  PSS of the process tree with it shown (under automation)", fmt(median(pick("pssMb")), " MB"), "", "", ""],
    ],
  };
}

async function growthRows(ctx, baselineMb) {
  const { repo, files, out, orvelleBinary } = ctx;
  const sizes = (process.env.GROWTH_MB ?? "0.1,1,10,100").split(",").map(Number);
  const limitS = Number(process.env.GROWTH_LIMIT_S ?? 900); // per document
  const big = readFileSync(files.big, "utf8");
  const points = [];
  const rows = [];
  for (const mb of sizes) {
    const file = documentOf(out, `growth-${mb}MB.md`, () => scaledDocument(big, mb * 1e6));
    const bytes = readFileSync(file).length;
    const before = load();
    let open;
    try {
      open = await timedOpen(repo, orvelleBinary, file, { limitMs: limitS * 1000 });
    } catch (error) {
      open = { failure: `not complete: ${String(error?.message ?? error).split("\n")[0].slice(0, 120)}` };
    }
    points.push({ bytes, open });
    rows.push([
      8,
      `growth: ${fmt(bytes / 1e6)} MB document`,
      open.failure ? "refused" : `complete ${fmt(open.completeMs, " ms")}, ${fmt(open.pssMb, " MB")}`,
      "",
      "",
      open.failure ?? `first screen ${fmt(open.firstScreenMs, " ms")}, longest stall ${fmt(open.longestStallMs, " ms")}; load ${fmt(before)}`,
    ]);
  }
  const opened = points.filter((p) => !p.open.failure);
  const refused = points.filter((p) => p.open.failure);
  const time = growthExponent(opened.map((p) => [p.bytes, p.open.completeMs]));
  // Memory grows from what the viewer holds with no document: the document's own share.
  const memory = growthExponent(opened.map((p) => [p.bytes, p.open.pssMb - baselineMb]));
  const top = opened.slice(-2);
  const topTime = growthExponent(top.map((p) => [p.bytes, p.open.completeMs]));
  const why = refused.length ? `; refused: ${refused.map((p) => `${fmt(p.bytes / 1e6)} MB`).join(", ")}` : "";
  const range = opened.length ? `${fmt(opened[0].bytes / 1e6)}–${fmt(opened[opened.length - 1].bytes / 1e6)} MB` : "none opened";
  // The goal holds for 0.1–100 MB: a refusal fails it; a shorter range leaves it open.
  const reaches = opened.length > 0 && opened[opened.length - 1].bytes >= 90e6;
  const judge = (exponent) => (refused.length ? verdict(false) : reaches ? verdict(exponent <= 1.1) : "n/a (not run to 100 MB)");
  rows.push([8, `growth exponent of the complete time, ${range}`, fmt(time), "≤ 1.1", judge(time), `the two largest alone ${fmt(topTime)}${why}`]);
  rows.push([8, `growth exponent of the memory above an empty viewer (${fmt(baselineMb, " MB")})`, fmt(memory), "≤ 1.1", judge(memory), why.slice(2)]);
  return { data: { points, baselineMb }, rows };
}

async function tableRows(ctx) {
  const { repo, out, orvelleBinary } = ctx;
  const file = documentOf(out, "table-100000.md", () => tableDocument(TABLE_ROWS));
  const before = load();
  // The first rows show before the table is parsed, and the rest comes seconds later: the open
  // is over only once nothing has come for longer than that parse may take on a busy machine.
  const open = await timedOpen(repo, orvelleBinary, file, { limitMs: 1_800_000, quietMs: 30_000 });
  const failed = open.failure;
  return {
    data: open,
    rows: [
      [8, "100,000-row table: first screen painted", failed ? "refused" : fmt(open.firstScreenMs, " ms"), "≤ 1 s", verdict(!failed && open.firstScreenMs <= 1000), failed ?? `load ${fmt(before)}`],
      [8, "  complete", fmt(open.completeMs, " ms"), "≤ 10 s", verdict(!failed && open.completeMs <= 10_000), `longest stall ${fmt(open.longestStallMs, " ms")}`],
      [8, "  PSS of the process tree with it shown", fmt(open.pssMb, " MB"), "≤ 1.5 GB", verdict(!failed && open.pssMb <= 1500), "under automation"],
    ],
  };
}

/** The viewer's tree with no document, the base of the memory growth. */
async function emptyViewerMb(ctx) {
  const { start } = await import(`${ctx.repo}/tests/e2e/lib/app.mjs`);
  const app = await start();
  try {
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const { treePss } = await import("../lib/pss.mjs");
    return treePss(app.pid).mb;
  } finally {
    await app.stop();
  }
}

export async function largeFigure(ctx) {
  const parts = [];
  const data = {};
  if (!ctx.skip.has("big")) parts.push(["big", () => bigDocumentRows(ctx)]);
  if (!ctx.skip.has("growth")) parts.push(["growth", async () => growthRows(ctx, await emptyViewerMb(ctx))]);
  if (!ctx.skip.has("table")) parts.push(["table", () => tableRows(ctx)]);
  const rows = [];
  for (const [name, part] of parts) {
    try {
      const result = await part();
      rows.push(...result.rows);
      data[name] = result.data;
    } catch (error) {
      rows.push([8, `${name}: failed`, "n/a", "", "not met", String(error?.message ?? error).split("\n")[0].slice(0, 160)]);
    }
  }
  return { data, rows };
}
