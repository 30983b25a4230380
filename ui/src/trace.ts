/**
 * Milestones and stage times for measuring the viewer from outside. The host turns tracing on
 * by loading the page with "?trace"; otherwise every function here only runs what it is given.
 */
import { traceMark as sendMark } from "./bridge-contract";

export const tracing = typeof location !== "undefined" && new URLSearchParams(location.search).has("trace");

// The stages of the last rendering, in the order they ran.
let stages: Array<[string, number]> = [];

/** Runs one stage of the rendering, timing it while tracing. */
export function timeStage<T>(name: string, run: () => T): T {
  if (!tracing) return run();
  if (name === "markdown") stages = [];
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

/**
 * While tracing, watches the page's frames until the returned function is called, which
 * answers the longest time between two frames: how long the page stood still at worst.
 */
export function watchFrames(): () => number {
  if (!tracing) return () => 0;
  let longest = 0;
  let last = performance.now();
  let frame = requestAnimationFrame(function tick(now) {
    longest = Math.max(longest, now - last);
    last = now;
    frame = requestAnimationFrame(tick);
  });
  return () => {
    cancelAnimationFrame(frame);
    return Math.max(longest, performance.now() - last);
  };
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

/**
 * Tells the host a milestone once the page as it stands now has been painted: the second
 * animation frame from here begins after the first has been drawn.
 */
export function traceMarkWhenPainted(name: string): void {
  if (tracing) requestAnimationFrame(() => requestAnimationFrame(() => traceMark(name)));
}
