// Figure 1: exec until the 20 KB document is painted, the viewer beside the tuned floor (the
// viewer's own renderer settings, the same final HTML), the untuned floor and the peers with
// their previews on; all watched alike on the screen, in interleaved rounds. Beside it, by the
// programs' own reports: the viewer's trace against the floor's, and the viewer's open (page
// ready → document rendered) against the preloaded floor's load of the document alone.
import path from "node:path";
import { fmt, load, loadRange, median, pairedRatio, spread, verdict } from "../lib/stats.mjs";
import { shownOnce } from "../lib/shown_once.mjs";

const MILESTONES = ["start", "window-shown", "page-ready", "document-rendered"];
// The rendering's stages; page-ready brings figures of its own (the page's load and wiring).
const RENDER_STAGES = ["markdown", "sanitize", "post", "insert"];

/** The contenders of a figure: the floor and the viewer, then each peer that is not skipped. */
export function contenders(ctx, doc, { stay = true } = {}) {
  const { programs, files } = ctx;
  const html = files[`${doc}Floor`];
  const copy = files[`${doc}Copy`];
  const all = {
    "tuned floor": () => programs.floor(html, { tuned: true, stay }),
    viewer: () => programs.orvelle(files[doc]),
    "untuned floor": () => programs.floor(html, { stay }),
    ghostwriter: () => programs.ghostwriter(copy("ghostwriter")),
    apostrophe: () => programs.apostrophe(copy("apostrophe")),
    "ReText, web-engine preview": () => programs.retext(copy("retext-webengine"), { webEngine: true }),
    "ReText, text preview": () => programs.retext(copy("retext"), { webEngine: false }),
  };
  return Object.fromEntries(Object.entries(all).filter(([name]) => !ctx.skip.has(name)));
}

export const PEERS = ["ghostwriter", "apostrophe", "ReText, web-engine preview", "ReText, text preview"];

export async function startupFigure(ctx) {
  const { programs, files, runs, screens } = ctx;
  const watched = contenders(ctx, "readme");
  const preloaded = () => programs.floor(files.readmeFloor, { tuned: true, preload: true });
  const names = Object.keys(watched);
  const painted = Object.fromEntries(names.map((name) => [name, []]));
  const viewerTrace = { rendered: [], open: [], stages: [], phases: Object.fromEntries(MILESTONES.map((m) => [m, []])) };
  const floorTrace = { laidOut: [], preloadedLoad: [] };
  const loads = [];
  for (const start of Object.values(watched)) await shownOnce(start, { painted: true }); // warm-up
  await shownOnce(preloaded);
  for (let round = 0; round < runs; round++) {
    // Each round starts with a different program, so none always follows the same neighbour.
    const order = names.map((_, i) => names[(i + round) % names.length]);
    for (const name of order) {
      loads.push(load());
      const screenshot = round === runs - 1 ? path.join(screens, `startup-${name.replace(/\W+/g, "-")}.png`) : undefined;
      const run = await shownOnce(watched[name], { painted: true, screenshot });
      painted[name].push(run.ms);
      if (name === "viewer") {
        viewerTrace.rendered.push(run.marks["document-rendered"]);
        viewerTrace.open.push(run.marks["document-rendered"] - run.marks["page-ready"]);
        viewerTrace.stages.push(RENDER_STAGES.reduce((sum, name) => sum + (run.stages[name] ?? 0), 0));
        for (const m of MILESTONES) viewerTrace.phases[m].push(run.marks[m]);
      }
      if (name === "tuned floor") floorTrace.laidOut.push(run.marks["laid-out"]);
    }
    const pre = await shownOnce(preloaded);
    floorTrace.preloadedLoad.push(pre.stages.load);
  }

  const viewer = painted.viewer;
  const rows = [];
  const goalFloor = pairedRatio(viewer, painted["tuned floor"]);
  rows.push([1, "exec → painted, 20 KB: viewer", fmt(median(viewer), " ms"), "", "", `${spread(viewer)}; ${loadRange(loads)}`]);
  rows.push([
    1,
    "  viewer / tuned floor (same HTML, cairo, no compositing)",
    fmt(goalFloor, "×"),
    "≤ 1.05×",
    verdict(goalFloor <= 1.05),
    `floor ${fmt(median(painted["tuned floor"]), " ms")} (${spread(painted["tuned floor"])}); ratio of each round's pair`,
  ]);
  for (const name of names.filter((n) => n !== "viewer" && n !== "tuned floor")) {
    const r = pairedRatio(viewer, painted[name]);
    const isPeer = PEERS.includes(name);
    rows.push([
      1,
      `  viewer / ${name}`,
      fmt(r, "×"),
      isPeer ? "< 1× (faster)" : "",
      isPeer ? verdict(r < 1) : "",
      `${name} ${fmt(median(painted[name]), " ms")} (${spread(painted[name])})`,
    ]);
  }
  const traced = pairedRatio(viewerTrace.rendered, floorTrace.laidOut);
  rows.push([1, "by their own reports: viewer document-rendered / tuned floor laid-out", fmt(traced, "×"), "", "", `${fmt(median(viewerTrace.rendered), " ms")} / ${fmt(median(floorTrace.laidOut), " ms")}`]);
  const phaseMedians = MILESTONES.map((m) => median(viewerTrace.phases[m]));
  rows.push([1, "viewer phases (ms since start, medians)", MILESTONES.map((m, i) => `${m} ${fmt(phaseMedians[i])}`).join(", "), "", "", ""]);
  const open = pairedRatio(viewerTrace.open, floorTrace.preloadedLoad);
  rows.push([
    1,
    "open with the web process running: viewer page-ready → rendered / preloaded floor load",
    fmt(open, "×"),
    "",
    "",
    `${fmt(median(viewerTrace.open), " ms")} (${spread(viewerTrace.open)}) / ${fmt(median(floorTrace.preloadedLoad), " ms")} (${spread(floorTrace.preloadedLoad)}); the page's stages ${fmt(median(viewerTrace.stages), " ms")}`,
  ]);
  return { data: { painted, viewerTrace, floorTrace, loads }, rows };
}
