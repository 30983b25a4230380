// Figure 5: memory of each whole process tree (PSS), once settled, with the 20 KB and with the
// 1 MB document shown: the viewer beside the tuned floor showing the same final HTML and the peers with their
// previews on (each peer's screen saved as the proof that its preview shows the document). Beside
// each PSS ratio, the same ratio of the trees' anonymous memory: the libraries' share of PSS moves
// with the other programs running on the machine, the anonymous part does not.
import path from "node:path";
import { sleep } from "../lib/launch.mjs";
import { settledTreePss } from "../lib/pss.mjs";
import { fmt, load, loadRange, median, pairedRatio, spread, verdict } from "../lib/stats.mjs";
import { contenders, PEERS } from "./startup.mjs";

const DOCUMENTS = { readme: "20 KB", big: "1 MB" };

async function reading(name, start, screenshot) {
  const running = start();
  try {
    // The floor and the viewer say when the document is shown; the peers are watched.
    if (name === "viewer" || name.endsWith("floor")) await running.reported();
    else await running.painted(screenshot);
    return await settledTreePss(running.pid);
  } finally {
    await running.stop();
    await sleep(300);
  }
}

export async function memoryFigure(ctx) {
  const rounds = Number(process.env.MEMORY_ROUNDS ?? Math.max(3, Math.ceil(ctx.runs / 2)));
  const rows = [];
  const data = {};
  for (const [doc, label] of Object.entries(DOCUMENTS)) {
    const watched = contenders(ctx, doc);
    delete watched["untuned floor"]; // heavier than the tuned one: it would flatter the viewer
    const names = Object.keys(watched);
    const readings = Object.fromEntries(names.map((name) => [name, []]));
    const anonymous = Object.fromEntries(names.map((name) => [name, []]));
    const parts = {};
    const loads = [];
    for (let round = 0; round < rounds; round++) {
      for (const name of names.map((_, i) => names[(i + round) % names.length])) {
        loads.push(load());
        const screenshot = round === 0 ? path.join(ctx.screens, `memory-${doc}-${name.replace(/\W+/g, "-")}.png`) : undefined;
        const result = await reading(name, watched[name], screenshot);
        readings[name].push(result.mb);
        anonymous[name].push(result.anonymousMb);
        parts[name] = result.parts;
      }
    }
    data[doc] = { readings, anonymous, parts, loads };
    const viewer = readings.viewer;
    const breakdown = (name) =>
      Object.entries(parts[name].reduce((sum, part) => ({ ...sum, [part.command]: (sum[part.command] ?? 0) + part.mb }), {}))
        .map(([command, mb]) => `${command} ${fmt(mb)}`)
        .join(", ");
    rows.push([5, `PSS of the process tree, ${label} shown: viewer`, fmt(median(viewer), " MB"), "", "", `${spread(viewer)}; ${breakdown("viewer")}; ${loadRange(loads)}`]);
    for (const name of names.filter((n) => n !== "viewer")) {
      const r = pairedRatio(viewer, readings[name]);
      const isPeer = PEERS.includes(name);
      rows.push([
        5,
        `  viewer / ${name}`,
        fmt(r, "×"),
        isPeer ? "< 1× (below)" : "≤ 1.0×",
        verdict(isPeer ? r < 1 : r <= 1),
        `${name} ${fmt(median(readings[name]), " MB")} (${spread(readings[name])}); ${breakdown(name)}`,
      ]);
      rows.push([
        5,
        `    anonymous memory only`,
        fmt(pairedRatio(anonymous.viewer, anonymous[name]), "×"),
        "",
        "",
        `viewer ${fmt(median(anonymous.viewer), " MB")} (${spread(anonymous.viewer)}), ${name} ${fmt(median(anonymous[name]), " MB")} (${spread(anonymous[name])})`,
      ]);
    }
  }
  return { data, rows };
}
