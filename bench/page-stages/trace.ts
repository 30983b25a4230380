// Stands in for the page's trace module (ui/src/trace.ts): records every stage the rendering
// times, and lays the document out inside the insert stage as the traced viewer does.
export const tracing = true;

export const stages: Record<string, number> = {};

export function timeStage<T>(name: string, run: () => T): T {
  const started = performance.now();
  try {
    return run();
  } finally {
    stages[name] = (stages[name] ?? 0) + performance.now() - started;
  }
}

export function layOutNow(element: HTMLElement): void {
  void element.getBoundingClientRect();
}

export function traceMark(): void {}
export function traceMarkWith(): void {}
export function traceMarkWhenPainted(): void {}
export function traceWork(): void {}

// The progressive rendering's own records: not timed here (the bench renders in one pass).
export function recordStages(): void {}

export function watchFrames(): () => { longest: number; gaps: [] } {
  return () => ({ longest: 0, gaps: [] });
}
