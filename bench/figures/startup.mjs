// Figures 1 and 7: exec until the small document is shown, the viewer against the floor (by
// their own reports) and against the peers (all four by the same screen-watching measure).
import { median, ratio, fmt } from "../lib/stats.mjs";
import { shownOnce as once } from "../lib/shown_once.mjs";

const MILESTONES = ["start", "window-shown", "page-ready", "document-rendered"];
const FLOOR_MILESTONES = ["window-shown", "loaded", "laid-out"];

export async function startupFigure(ctx) {
  const { programs, files, runs } = ctx;
  const floor = () => programs.floor(files.readmeFloor);
  const orvelle = () => programs.orvelle(files.readme);
  await once(floor); // warm-up: caches, fonts, the profile's first start
  await once(orvelle);
  const floorMs = [];
  const orvelleMs = [];
  const phases = Object.fromEntries(MILESTONES.map((name) => [name, []]));
  const floorPhases = Object.fromEntries(FLOOR_MILESTONES.map((name) => [name, []]));
  for (let i = 0; i < runs; i++) {
    const floorRun = await once(floor);
    floorMs.push(floorRun.ms);
    for (const name of FLOOR_MILESTONES) floorPhases[name].push(floorRun.marks[name]);
    const run = await once(orvelle);
    orvelleMs.push(run.ms);
    for (const name of MILESTONES) phases[name].push(run.marks[name]);
  }
  const phaseMedians = MILESTONES.map((name) => [name, median(phases[name])]);
  const steps = phaseMedians.slice(1).map(([name, ms], i) => [name, ms - phaseMedians[i][1]]);
  const slowest = steps.reduce((a, b) => (b[1] > a[1] ? b : a), ["n/a", -Infinity]);
  const o = median(orvelleMs);
  const f = median(floorMs);
  return {
    data: { floorMs, orvelleMs, phases, floorPhases },
    rows: [
      [1, "start-up, 20 KB document: viewer exec → document-rendered", fmt(o, " ms"), `runs ${orvelleMs.map((v) => fmt(v)).join(", ")}`],
      [1, "start-up: floor exec → page loaded and laid out", fmt(f, " ms"), `runs ${floorMs.map((v) => fmt(v)).join(", ")}`],
      [1, "start-up ratio viewer / floor", fmt(ratio(o, f), "×"), "goal ≤ 1.05×"],
      [1, "viewer phases (ms since start, medians)", steps.map(([n, ms]) => `${n} +${fmt(ms)}`).join(", "), `slowest: ${slowest[0]}`],
      [1, "floor phases (ms since start, medians)", FLOOR_MILESTONES.map((name) => `${name} ${fmt(median(floorPhases[name]))}`).join(", "), "window-shown → laid-out is the floor's page load"],
    ],
  };
}

export async function peerStartupFigure(ctx) {
  const { programs, files, runs } = ctx;
  const contenders = {
    floor: () => programs.floor(files.readmeFloor, { visual: true }),
    viewer: () => programs.orvelle(files.readme, { visual: true }),
    ghostwriter: () => programs.ghostwriter(files.readmeCopy("ghostwriter")),
    apostrophe: () => programs.apostrophe(files.readmeCopy("apostrophe")),
  };
  const times = Object.fromEntries(Object.keys(contenders).map((name) => [name, []]));
  for (const [name, start] of Object.entries(contenders)) {
    if (name !== "floor" && name !== "viewer") await once(start); // warm-up
  }
  for (let i = 0; i < runs; i++) {
    for (const [name, start] of Object.entries(contenders)) {
      // All four are watched alike here, whether or not they report "shown" themselves.
      times[name].push((await once(start)).ms);
    }
  }
  const medians = Object.fromEntries(Object.entries(times).map(([name, list]) => [name, median(list)]));
  return {
    data: times,
    rows: Object.entries(medians).map(([name, ms]) => [
      7,
      `start-up to a visually complete preview, 20 KB: ${name}`,
      fmt(ms, " ms"),
      name === "viewer" ? "" : `viewer / ${name} = ${fmt(ratio(medians.viewer, ms), "×")}`,
    ]),
  };
}
