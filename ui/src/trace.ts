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
