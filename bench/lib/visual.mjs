// "Visually complete": the moment after which the screen no longer changes except for a blinking
// caret. Screenshots of the X root window are taken back to back with xwd and hashed.
import { spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { performance } from "node:perf_hooks";
import { treeCpuMs } from "./pss.mjs";

// A program counts as idle when its process tree used less than this share of one core.
const IDLE_CPU_SHARE = 0.2;

function grab() {
  return new Promise((resolve) => {
    const child = spawn("xwd", ["-root", "-silent"], { stdio: ["ignore", "pipe", "ignore"] });
    const hash = createHash("md5");
    child.stdout.on("data", (chunk) => hash.update(chunk));
    child.on("exit", () => resolve(hash.digest("hex")));
  });
}

/**
 * Watches the screen from `origin` (a performance.now() value, the exec time) until it has shown
 * at most two alternating pictures for `quietMs` while the process tree of `pid` stayed idle (a
 * preview may still be computed behind an unchanged screen), or `limitMs` has passed. Resolves to
 * the ms after origin at which the final picture (or the caret's pair of pictures) was first shown.
 */
export async function visuallyComplete(origin, pid, { quietMs = 3000, limitMs = 120_000 } = {}) {
  const frames = [];
  const blank = await grab(); // the empty screen before the program draws anything
  for (;;) {
    const hash = await grab();
    const ms = performance.now() - origin;
    frames.push({ ms, hash, cpu: treeCpuMs(pid) });
    const recent = frames.filter((frame) => frame.ms >= ms - quietMs);
    const settledSet = new Set(recent.map((frame) => frame.hash));
    // Two pictures count as settled only when they alternate (a caret blinks); one picture
    // followed by another is still progress.
    const changes = recent.filter((frame, i) => i > 0 && frame.hash !== recent[i - 1].hash).length;
    const steady = settledSet.size === 1 || (settledSet.size === 2 && changes >= 3);
    const idle = recent[recent.length - 1].cpu - recent[0].cpu < IDLE_CPU_SHARE * quietMs;
    const settled = ms > quietMs && steady && idle && !settledSet.has(blank);
    if (settled || ms > limitMs) {
      let first = frames.length - 1;
      while (first > 0 && settledSet.has(frames[first - 1].hash)) first -= 1;
      if (process.env.VISUAL_DEBUG) {
        // Every change of picture: "ms:hash", for checking what the watcher saw.
        const changes = frames.filter((frame, i) => i === 0 || frame.hash !== frames[i - 1].hash);
        console.error(changes.map((frame) => `${frame.ms.toFixed(0)}:${frame.hash.slice(0, 4)}`).join(" "));
      }
      return settled ? frames[first].ms : NaN;
    }
  }
}
