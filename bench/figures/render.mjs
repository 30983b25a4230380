// Figure 2: rendering the 1 MB document inside the viewer, stage by stage, against the floor's
// load of the same final HTML and against pandoc's conversion of the same file.
import { median, ratio, fmt } from "../lib/stats.mjs";
import { timeCommand } from "../lib/launch.mjs";
import { shownOnce as measure } from "../lib/shown_once.mjs";

const STAGES = ["markdown", "sanitize", "post", "insert"];

export async function renderFigure(ctx) {
  const { programs, files, runs } = ctx;
  const viewer = { pipeline: [], exec: [], ...Object.fromEntries(STAGES.map((s) => [s, []])) };
  const floor = { load: [], layout: [] };
  const pandoc = [];
  await measure(() => programs.floor(files.bigFloor, { tuned: true })); // warm-up
  for (let i = 0; i < runs; i++) {
    const f = await measure(() => programs.floor(files.bigFloor, { tuned: true }));
    floor.load.push(f.stages.load);
    floor.layout.push(f.ms);
    const v = await measure(() => programs.orvelle(files.big));
    viewer.exec.push(v.ms);
    for (const stage of STAGES) viewer[stage].push(v.stages[stage]);
    viewer.pipeline.push(STAGES.reduce((sum, stage) => sum + v.stages[stage], 0));
    pandoc.push(await timeCommand("pandoc", ["-f", "gfm", "-t", "html", files.big, "-o", "/dev/null"]));
  }
  const m = (list) => median(list);
  const pipeline = m(viewer.pipeline);
  const slowest = STAGES.reduce((a, b) => (m(viewer[b]) > m(viewer[a]) ? b : a));
  return {
    data: { viewer, floor, pandoc },
    rows: [
      [2, "1 MB render in the viewer: whole pipeline (sum of stages)", fmt(pipeline, " ms"), `runs ${viewer.pipeline.map((v) => fmt(v)).join(", ")}`],
      [2, "viewer stages (medians)", STAGES.map((s) => `${s} ${fmt(m(viewer[s]))}`).join(", "), `slowest: ${slowest}`],
      [2, "markdown-it stage's share of the pipeline", fmt((100 * m(viewer.markdown)) / pipeline, " %"), ""],
      [2, "floor: load of the same final HTML (load_uri → load-finished)", fmt(m(floor.load), " ms"), `exec → laid out ${fmt(m(floor.layout), " ms")}`],
      [2, "render ratio viewer pipeline / floor load", fmt(ratio(pipeline, m(floor.load)), "×"), "goal ≤ 2×"],
      [2, "viewer exec → 1 MB document rendered", fmt(m(viewer.exec), " ms"), `floor exec → laid out: ratio ${fmt(ratio(m(viewer.exec), m(floor.layout)), "×")}`],
      [2, "pandoc -f gfm -t html, same file", fmt(m(pandoc), " ms"), `viewer pipeline / pandoc = ${fmt(ratio(pipeline, m(pandoc)), "×")}`],
    ],
  };
}
