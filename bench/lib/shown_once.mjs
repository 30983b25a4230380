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

/** Starts `program()`, waits for its document, stops it; resolves to {ms, marks, stages}. */
export async function shownOnce(program) {
  const running = program();
  try {
    const ms = await running.shown();
    return { ms, ...parseTrace(running.traceLines()) };
  } finally {
    await running.stop();
    await sleep(300); // let the window and its helpers go before the next launch
  }
}
