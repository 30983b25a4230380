/**
 * Starts a module worker, or answers nothing where the page cannot run one (no Worker, or the
 * engine refuses it); callers then do the work on the page. `start` holds the `new Worker(new
 * URL(…))` expression itself, which is what the bundler looks for to build the worker.
 */
export function tryStartWorker(start: () => Worker): Worker | undefined {
  if (typeof Worker === "undefined") return undefined;
  try {
    return start();
  } catch {
    return undefined;
  }
}
