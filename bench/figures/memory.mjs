// Figure 5: memory of each whole process tree (PSS) with the 1 MB document shown.
import { median, ratio, fmt } from "../lib/stats.mjs";
import { sleep } from "../lib/launch.mjs";
import { treePss } from "../lib/pss.mjs";

const SETTLE_MS = 3000;

async function reading(start) {
  const running = start();
  try {
    await running.shown();
    await sleep(SETTLE_MS); // let start-up garbage be collected and helpers settle
    return treePss(running.pid);
  } finally {
    await running.stop();
    await sleep(300);
  }
}

export async function memoryFigure(ctx) {
  const { programs, files, runs } = ctx;
  const contenders = {
    floor: () => programs.floor(files.bigFloor, { stay: true }),
    viewer: () => programs.orvelle(files.big),
    ghostwriter: () => programs.ghostwriter(files.bigCopy("ghostwriter")),
    apostrophe: () => programs.apostrophe(files.bigCopy("apostrophe")),
  };
  const readings = Object.fromEntries(Object.keys(contenders).map((name) => [name, []]));
  const parts = {};
  const memoryRuns = Math.max(3, Math.ceil(runs / 2)); // PSS barely varies between runs
  for (let i = 0; i < memoryRuns; i++) {
    for (const [name, start] of Object.entries(contenders)) {
      const result = await reading(start);
      readings[name].push(result.mb);
      parts[name] = result.parts;
    }
  }
  const medians = Object.fromEntries(Object.entries(readings).map(([name, list]) => [name, median(list)]));
  const breakdown = (name) =>
    Object.entries(
      parts[name].reduce((sum, part) => ({ ...sum, [part.command]: (sum[part.command] ?? 0) + part.mb }), {}),
    )
      .map(([command, mb]) => `${command} ${fmt(mb)}`)
      .join(", ");
  return {
    data: { readings, parts },
    rows: Object.entries(medians).map(([name, mb]) => [
      5,
      `memory (PSS of the process tree), 1 MB shown: ${name}`,
      fmt(mb, " MB"),
      (name === "viewer" ? "" : `viewer / ${name} = ${fmt(ratio(medians.viewer, mb), "×")}; `) + breakdown(name),
    ]),
  };
}
