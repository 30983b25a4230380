// The viewer started the way a user starts it: the binary alone, without --automation and
// without WebDriver. The tests see it only from outside: its X11 windows, their titles, and
// whether the process is still there.
import { sanitisedEnv, waitFor } from "./app.mjs";
import { binary } from "./paths.mjs";
import { makeProfile } from "./profile.mjs";
import { run, startChild, stopChild } from "./processes.mjs";
import { windowName, windowsOfPid } from "./input.mjs";
import { toolBinary } from "./tools.mjs";

/**
 * Launches the binary with `args` in a fresh profile (`dialogAnswers` are written to
 * ORVELLE_TEST_DIALOGS as for an automated launch) and waits for its window.
 */
export async function startPlain({ args = [], dialogAnswers } = {}) {
  const profile = makeProfile({ dialogAnswers });
  const child = startChild(binary, args, { env: sanitisedEnv(profile.env) });
  const viewer = {
    child,
    pid: child.pid,
    windows: () => windowsOfPid(child.pid),
    title: async () => windowName((await windowsOfPid(child.pid))[0]),
    /** The window manager's close request, as from the window's close button. */
    async closeWindow(windowId) {
      await run(await toolBinary("close-window", ["x11"]), [windowId]);
    },
    /** Resolves to { code, signal } once the process has ended, or null after `timeout` ms. */
    async exit(timeout) {
      let timer;
      const expired = new Promise((resolve) => (timer = setTimeout(() => resolve(null), timeout)));
      const outcome = await Promise.race([child.exited, expired]);
      clearTimeout(timer);
      return outcome;
    },
    stop: () => stopChild(child),
  };
  try {
    viewer.windowId = await waitFor(async () => (await viewer.windows())[0], {
      timeout: 30_000,
      message: `the window of the plain launch (output: ${child.output})`,
    });
  } catch (error) {
    await viewer.stop();
    throw error;
  }
  return viewer;
}
