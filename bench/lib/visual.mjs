// "Painted": the moment after which the screen no longer changes, leaving out narrow strips (a
// blinking caret, a scrollbar fading in and out). Screenshots of the X root window are taken back
// to back with xwd and compared with the last picture that changed.
import { performance } from "node:perf_hooks";
import { treeCpuMs } from "./pss.mjs";
import { differs, grab, savePng } from "./xwd.mjs";

// A program counts as idle when its process tree used less than this share of one core.
const IDLE_CPU_SHARE = 0.2;

/**
 * Watches the screen from `origin` (a performance.now() value, the exec time) until it has not
 * changed for `quietMs` while the process tree of `pid` stayed idle (a preview may still be
 * computed behind an unchanged screen), or `limitMs` has passed. Resolves to the ms after origin
 * at which the final picture was first seen (NaN if the screen never settled), and saves that
 * picture to `screenshot` when given.
 */
export async function painted(origin, pid, { quietMs = 3000, limitMs = 120_000, screenshot } = {}) {
  const blank = await grab(); // the empty screen before the program draws anything
  let shown = blank;
  let shownAt = performance.now() - origin;
  const cpuSamples = [];
  const changes = [];
  for (;;) {
    const shot = await grab();
    const ms = performance.now() - origin;
    if (differs(shown, shot)) {
      shown = shot;
      shownAt = ms;
      changes.push(ms);
    }
    cpuSamples.push({ ms, cpu: treeCpuMs(pid) });
    while (cpuSamples.length > 1 && cpuSamples[1].ms <= ms - quietMs) cpuSamples.shift();
    const used = cpuSamples[cpuSamples.length - 1].cpu - cpuSamples[0].cpu;
    const idle = ms - cpuSamples[0].ms >= quietMs * 0.9 && used < IDLE_CPU_SHARE * quietMs;
    const settled = shown !== blank && ms - shownAt >= quietMs && idle;
    if (settled || ms > limitMs) {
      if (process.env.VISUAL_DEBUG) console.error(`screen changes at ${changes.map((c) => c.toFixed(0)).join(" ")} ms`);
      if (screenshot && shown !== blank) savePng(screenshot, shown);
      return settled ? shownAt : NaN;
    }
  }
}
