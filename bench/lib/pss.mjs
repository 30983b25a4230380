// Memory of a whole process tree: the proportional set size (PSS) of every process below a root,
// summed from /proc/<pid>/smaps_rollup. PSS shares each shared page among its users, so the sum
// over a tree counts every page once.
import { readdirSync, readFileSync } from "node:fs";

function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    // The command name may hold blanks and parentheses: fields start after the last ")".
    return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
  } catch {
    return -1; // the process ended meanwhile
  }
}

/** The root and every descendant that is alive now. */
export function processTree(root) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const pid = Number(name);
    const parent = parentOf(pid);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(pid);
  }
  const tree = [];
  const queue = [root];
  while (queue.length) {
    const pid = queue.shift();
    tree.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return tree;
}

function commandOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "?";
  }
}

/** A process's PSS and the anonymous part of it, in KiB (0 for a process that has ended). */
function pssKiB(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(rollup)?.[1] ?? 0);
    return { all: field("Pss"), anonymous: field("Pss_Anon") };
  } catch {
    return { all: 0, anonymous: 0 };
  }
}

/** CPU time (user + system, in ms) used so far by the live processes of the tree below `root`. */
export function treeCpuMs(root) {
  let ticks = 0;
  for (const pid of processTree(root)) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      ticks += Number(fields[11]) + Number(fields[12]); // utime and stime, fields 14 and 15
    } catch {
      // the process ended meanwhile
    }
  }
  return (ticks * 1000) / CLOCK_TICKS_PER_SECOND;
}

// The kernel reports CPU times in clock ticks; USER_HZ is 100 on every Linux architecture we run.
const CLOCK_TICKS_PER_SECOND = 100;

/**
 * PSS of the tree below `root` in MB (10^6 bytes), with the share of each process, and its
 * anonymous part (`anonymousMb`: the processes' own heaps). The rest is mostly the shared
 * libraries' pages, whose share moves with whatever else maps them on the machine (other WebKit
 * programs running beside the benchmark), so the anonymous part is the steadier comparison.
 */
export function treePss(root) {
  const parts = processTree(root).map((pid) => {
    const kib = pssKiB(pid);
    return { pid, command: commandOf(pid), mb: (kib.all * 1024) / 1e6, anonymousMb: (kib.anonymous * 1024) / 1e6 };
  });
  const sum = (key) => parts.reduce((total, part) => total + part[key], 0);
  return { mb: sum("mb"), anonymousMb: sum("anonymousMb"), parts };
}

/**
 * The tree's PSS once it has settled: the page's start-up garbage goes only some seconds after the
 * document is shown (the 1 MB document: 812 MB at 3 s, 375 MB at 6 s). Read after `minMs`, then
 * every 2 s until two readings agree within 2 %, or `maxMs` has passed. Adds `settledAfterS`.
 */
export async function settledTreePss(root, { minMs = 8000, maxMs = 30_000 } = {}) {
  const started = Date.now();
  const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  await wait(minMs);
  let last = treePss(root);
  for (;;) {
    await wait(2000);
    const now = treePss(root);
    if (Math.abs(now.mb - last.mb) <= 0.02 * last.mb || Date.now() - started >= maxMs) {
      return { ...now, settledAfterS: (Date.now() - started) / 1000 };
    }
    last = now;
  }
}
