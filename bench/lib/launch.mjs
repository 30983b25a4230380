// Starts a program in its own process group and timestamps every stderr line on arrival, in ms
// since the exec call, so that start-up is measured the same way for every program.
import { spawn } from "node:child_process";
import { performance } from "node:perf_hooks";
import { createInterface } from "node:readline";

export function launch(command, args, { env = {}, cwd } = {}) {
  const started = performance.now();
  const child = spawn(command, args, {
    cwd,
    env: { ...process.env, ...env },
    detached: true, // own process group: stop() ends the program and its helpers
    stdio: ["ignore", "ignore", "pipe"],
  });
  const lines = [];
  const waiters = [];
  let exited = false;
  const settle = () => {
    for (const waiter of [...waiters]) {
      const found = lines.find(waiter.test);
      if (found || exited) {
        waiters.splice(waiters.indexOf(waiter), 1);
        clearTimeout(waiter.timer);
        found ? waiter.resolve(found) : waiter.reject(new Error(`${command} ended before the awaited line`));
      }
    }
  };
  createInterface({ input: child.stderr }).on("line", (text) => {
    lines.push({ ms: performance.now() - started, text });
    settle();
  });
  child.on("exit", () => {
    exited = true;
    settle();
  });
  return {
    child,
    started,
    lines,
    /** Resolves to the first {ms, text} line that `pattern` matches. */
    waitFor(pattern, timeoutMs = 60_000) {
      return new Promise((resolve, reject) => {
        const test = (line) => pattern.test(line.text);
        const timer = setTimeout(() => {
          waiters.splice(waiters.indexOf(waiter), 1);
          reject(new Error(`${command}: no line matching ${pattern} within ${timeoutMs} ms`));
        }, timeoutMs);
        const waiter = { test, resolve, reject, timer };
        waiters.push(waiter);
        settle();
      });
    },
    /** Ends the whole process group and waits for the program to exit. */
    async stop() {
      if (!exited) {
        const done = new Promise((resolve) => child.once("exit", resolve));
        try {
          process.kill(-child.pid, "SIGTERM");
        } catch {
          /* already gone */
        }
        const timer = setTimeout(() => {
          try {
            process.kill(-child.pid, "SIGKILL");
          } catch {
            /* already gone */
          }
        }, 3000);
        await done;
        clearTimeout(timer);
      }
      // Helpers that outlive the program (forked workers) would skew the next readings.
      try {
        process.kill(-child.pid, "SIGKILL");
      } catch {
        /* the group is already empty */
      }
    },
  };
}

/** Runs a command to its end; resolves to its wall time in ms. */
export function timeCommand(command, args, options = {}) {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const child = spawn(command, args, { stdio: ["ignore", "ignore", "pipe"], ...options });
    let stderr = "";
    child.stderr.on("data", (chunk) => (stderr += chunk));
    child.on("error", reject);
    child.on("exit", (code) =>
      code === 0
        ? resolve(performance.now() - started)
        : reject(new Error(`${command} failed (${code}): ${stderr.slice(-400)}`)),
    );
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
