// One measured launch: start a program, wait until it shows its document, read its trace.
import { sleep } from "./launch.mjs";

/** Milestones (`trace <ms> <name>`) and stage times (`trace-stage <name> <ms>`) by name. */
export function parseTrace(lines) {
  const marks = {};
  const stages = {};
  for (const line of lines) {
    const mark = /^trace (\S+) (\S+)$/.exec(line);
    if (mark) marks[mark[2]] = Number(mark[1]);
    const stage = /^trace-stage (\S+) (\S+)$/.exec(line);
    if (stage) stages[stage[1]] = Number(stage[2]);
  }
  return { marks, stages };
}

/**
 * Starts `program()`, waits until its document is shown — by its own report, or with `painted`
 * by the screen settling (the picture saved to `screenshot`) — and stops it. Resolves to
 * {ms, marks, stages}; with `painted`, `reportedMs` is the program's own report where it has one.
 */
export async function shownOnce(program, { painted = false, screenshot } = {}) {
  const running = program();
  try {
    const ms = painted ? await running.painted(screenshot) : await running.reported();
    const { marks, stages } = parseTrace(running.traceLines());
    return { ms, marks, stages };
  } finally {
    await running.stop();
    await sleep(300); // let the window and its helpers go before the next launch
  }
}
