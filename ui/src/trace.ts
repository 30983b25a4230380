/**
 * Milestones and stage times for measuring the viewer from outside. The host turns tracing on
 * by loading the page with "?trace"; otherwise every function here only runs what it is given.
 */
import { traceMark as sendMark } from "./bridge-contract";

export const tracing = typeof location !== "undefined" && new URLSearchParams(location.search).has("trace");

// The stages of the last rendering, in the order they ran.
let stages: Array<[string, number]> = [];

/** A rendering begins: its stages replace the last one's. */
export function beginStages(): void {
  stages = [];
}

/** Runs one stage of the rendering, timing it while tracing. */
export function timeStage<T>(name: string, run: () => T): T {
  if (!tracing) return run();
  const started = performance.now();
  try {
    return run();
  } finally {
    stages.push([name, performance.now() - started]);
  }
}

/** Replaces the last rendering's stages with figures measured elsewhere (a progressive rendering). */
export function recordStages(measured: Array<[string, number]>): void {
  if (tracing) stages = measured;
}

/** A frame gap at least this long is listed with the work that ran in it. */
const LISTED_GAP_MS = 50;

// While tracing, the page work since the last frame, so that a long gap can be told by its cause.
let workSinceFrame: string[] = [];
let workMsSinceFrame = 0;

/**
 * While tracing, notes a piece of page work (a label without spaces) for the frame watch, and
 * how long it ran when that is known.
 */
export function traceWork(label: string, ms = 0): void {
  if (!tracing) return;
  workSinceFrame.push(label);
  workMsSinceFrame += ms;
}

export interface FramesWatched {
  /** The longest time between two frames, in ms: how long the page stood still at worst. */
  longest: number;
  /**
   * Each gap of 50 ms or more as a stage: "gap@<ms since the watch began>:<ms of noted work in
   * it>:<the work>/<the work before it>". A change is laid out after the callbacks of the next
   * frame, so a gap pays the layout and paint of the work noted in the gap before it; the rest
   * is work the page did not note (a garbage collection).
   */
  gaps: Array<[string, number]>;
}

/** While tracing, watches the page's frames until the returned function is called. */
export function watchFrames(): () => FramesWatched {
  if (!tracing) return () => ({ longest: 0, gaps: [] });
  const began = performance.now();
  const gaps: Array<[string, number]> = [];
  let longest = 0;
  let last = began;
  let workBefore = "none";
  const passed = (now: number) => {
    const gap = now - last;
    longest = Math.max(longest, gap);
    const work = summarise(workSinceFrame) || "none";
    if (gap >= LISTED_GAP_MS) {
      gaps.push([`gap@${Math.round(last - began)}:${Math.round(workMsSinceFrame)}:${work}/${workBefore}`, gap]);
    }
    workBefore = work;
    workSinceFrame = [];
    workMsSinceFrame = 0;
    last = now;
  };
  workSinceFrame = [];
  workMsSinceFrame = 0;
  let frame = requestAnimationFrame(function tick(now) {
    passed(now);
    frame = requestAnimationFrame(tick);
  });
  return () => {
    cancelAnimationFrame(frame);
    passed(performance.now());
    return { longest, gaps };
  };
}

/** The work labels in order, repeats counted: "slice*3+insert-48k". */
function summarise(labels: string[]): string {
  const runs: Array<[string, number]> = [];
  for (const label of labels) {
    const lastRun = runs[runs.length - 1];
    if (lastRun?.[0] === label) lastRun[1]++;
    else runs.push([label, 1]);
  }
  return runs.map(([label, count]) => (count > 1 ? `${label}*${count}` : label)).join("+");
}

/** While tracing, lays the element out now, so that the stage it belongs to includes layout. */
export function layOutNow(element: HTMLElement): void {
  if (tracing) void element.getBoundingClientRect();
}

/** Tells the host a milestone; "document-rendered" carries the last rendering's stages. */
export function traceMark(name: string): void {
  if (!tracing) return;
  sendMark(name, name === "document-rendered" ? stages : undefined).catch(() => {});
}

/** Tells the host a milestone with figures of its own. */
export function traceMarkWith(name: string, figures: Array<[string, number]>): void {
  if (tracing) sendMark(name, figures).catch(() => {});
}

/**
 * Tells the host a milestone once the page as it stands now has been painted: the second
 * animation frame from here begins after the first has been drawn.
 */
export function traceMarkWhenPainted(name: string): void {
  if (tracing) requestAnimationFrame(() => requestAnimationFrame(() => traceMark(name)));
}
