// How busy the machine is, so that waits and time bounds stretch on a loaded or small machine
// instead of failing there: a bound met on an idle machine, times the load.
import { readFileSync } from "node:fs";
import os from "node:os";

/**
 * How much slower than on an idle machine work runs now: runnable processes per core we may
 * use (the one-minute load average over the cores this process may run on), at least 1.
 */
export function loadFactor() {
  const load = Number(readFileSync("/proc/loadavg", "utf8").split(" ")[0]);
  return Math.max(1, load / os.availableParallelism());
}

/** A bound met on an idle machine, widened by how busy the machine is now. */
export function loadScaled(boundMs) {
  return Math.round(boundMs * loadFactor());
}
