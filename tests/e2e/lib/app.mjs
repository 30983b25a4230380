// Starts the real viewer under WebKitWebDriver and hands the tests a small set of helpers:
// script execution, waiting, real input through xdotool, the X11 window title, screenshots,
// a second plain launch of the binary and a real file drop.
import { readFileSync, readlinkSync, realpathSync } from "node:fs";
import { remote } from "webdriverio";
import { loadScaled } from "./load.mjs";
import { binary } from "./paths.mjs";
import { makeProfile } from "./profile.mjs";
import { freePort, sleep, startChild, stopChild, waitForExit, waitForPort } from "./processes.mjs";
import * as input from "./input.mjs";
import { dropFiles } from "./drag.mjs";

const browserName = "Orvelle";

/**
 * Polls `check` (sync or async) until it answers something truthy, and answers that. `timeout`
 * is what an idle machine needs; a busy one gets it times its load.
 */
export async function waitFor(check, { timeout = 10_000, interval = 50, message } = {}) {
  timeout = loadScaled(timeout);
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) {
      const detail = last instanceof Error ? last.message : JSON.stringify(last);
      throw new Error(`${message ?? "condition"} not met within ${timeout} ms (last: ${detail})`);
    }
    await sleep(interval);
  }
}

/** Child processes of a process, found through /proc. */
function childrenOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/task/${pid}/children`, "utf8").split(" ").filter(Boolean).map(Number);
  } catch {
    return [];
  }
}

/** Whether a process runs the binary under test (a rebuild may have replaced the file since). */
function runsBinary(pid, wanted) {
  try {
    const exe = readlinkSync(`/proc/${pid}/exe`).replace(/ \(deleted\)$/, "");
    const argv0 = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0];
    return exe === wanted || argv0 === binary || argv0 === wanted;
  } catch {
    return false; // the process ended while we looked
  }
}

/** Every process below `pid`. */
function descendantsOf(pid) {
  const found = [];
  const queue = childrenOf(pid);
  while (queue.length) {
    const child = queue.shift();
    found.push(child);
    queue.push(...childrenOf(child));
  }
  return found;
}

function commandName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "";
  }
}

/** The web processes of a viewer process (the name is cut to 15 characters in /proc). */
export function webProcessesOf(pid) {
  return descendantsOf(pid).filter((child) => commandName(child).startsWith("WebKitWebProc"));
}

function findAppPid(driverPid) {
  const wanted = realpathSync(binary);
  return descendantsOf(driverPid).find((pid) => runsBinary(pid, wanted));
}

/** The environment for a viewer process: X11, never a Wayland display inherited from a desktop. */
export function sanitisedEnv(extra) {
  const env = { ...process.env, GDK_BACKEND: "x11", ...extra };
  delete env.WAYLAND_DISPLAY;
  return env;
}

/** Starts WebKitWebDriver on a free port; tries another port if one is taken in between. */
async function startDriver(options) {
  for (let attempt = 1; ; attempt++) {
    const port = await freePort();
    const driver = startChild("WebKitWebDriver", [`--port=${port}`], options);
    const listening = await Promise.race([
      waitForPort(port).then(() => true, () => false),
      driver.exited.then(() => false),
    ]);
    if (listening && driver.exitCode === null) return { driver, port };
    await stopChild(driver);
    if (attempt === 3) throw new Error(`WebKitWebDriver did not start:\n${driver.output}`);
  }
}

/**
 * Launches the viewer with `--automation` and `args`, waits for the page to be ready.
 * Options: args (extra command-line arguments, e.g. a document path), dialogAnswers (canned
 * native dialog answers: an absolute path, or "" / "CANCEL"), env (extra environment),
 * profileDir (reuse a profile, e.g. to check what survives a restart), cwd.
 */
export async function start({ args = [], dialogAnswers, env = {}, profileDir, cwd } = {}) {
  const profile = makeProfile({ dir: profileDir, dialogAnswers });
  const appEnv = sanitisedEnv({ ...profile.env, ...env });
  const { driver, port } = await startDriver({ env: appEnv, cwd });
  let browser;
  try {
    browser = await remote({
      hostname: "127.0.0.1",
      port,
      path: "/",
      logLevel: "error",
      connectionRetryCount: 1,
      capabilities: {
        browserName,
        "wdio:enforceWebDriverClassic": true,
        "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] },
      },
    });
  } catch (error) {
    await stopChild(driver);
    throw new Error(`could not start a session: ${error.message}\n${driver.output}`);
  }
  const app = new App(browser, driver, profile, appEnv);
  try {
    await app.attach();
  } catch (error) {
    await app.stop();
    throw error;
  }
  return app;
}

class App {
  constructor(browser, driver, profile, env) {
    this.browser = browser;
    this.driver = driver;
    this.profile = profile;
    this.env = env;
    this.offset = undefined;
  }

  async attach() {
    await this.waitFor(() => this.execute(() => document.documentElement.dataset.ready === "true"), {
      timeout: 20_000,
      message: "the page's ready marker",
    });
    this.pid = findAppPid(this.driver.pid);
    if (!this.pid) throw new Error("the viewer process was not found under the driver");
    this.windowId = await this.waitFor(async () => (await input.windowsOfPid(this.pid))[0], {
      message: "the viewer's window",
    });
  }

  waitFor(check, options) {
    return waitFor(check, options);
  }

  /** Runs a function in the page and answers its (JSON-able) result. */
  execute(fn, ...args) {
    return this.browser.execute(fn, ...args);
  }

  /** Runs a function in the page that calls its last argument (the callback) when done. */
  executeAsync(fn, ...args) {
    return this.browser.executeAsync(fn, ...args);
  }

  /** The text of the first element matching a selector, or null when there is none. */
  text(selector) {
    return this.execute((s) => document.querySelector(s)?.textContent ?? null, selector);
  }

  /** Polls the page until `fn(...args)` answers something truthy there. */
  waitInPage(fn, ...args) {
    return this.waitFor(() => this.execute(fn, ...args), { message: `page condition ${fn}` });
  }

  /** The real X11 title of the window. */
  windowTitle() {
    return input.windowName(this.windowId);
  }

  /** Learns where the page's (0, 0) is on the screen from a real pointer move. */
  async pageOffset() {
    if (this.offset) return this.offset;
    const box = await input.windowGeometry(this.windowId);
    await this.execute(() => {
      window.__e2ePointer = { x: 0, y: 0, moves: 0 };
      addEventListener(
        "mousemove",
        (e) => (window.__e2ePointer = { x: e.clientX, y: e.clientY, moves: window.__e2ePointer.moves + 1 }),
        { capture: true },
      );
    });
    // Moves to alternating fresh points until two in a row give the same offset. WebKit also sends
    // made-up moves at the last known point (after a scroll or a layout); such a stale reading
    // gives an offset off by the distance between the points, so it never agrees with the next.
    const target = { x: box.x + Math.round(box.width / 2), y: box.y + Math.round(box.height / 2) };
    const now = await input.pointerLocation();
    const step = now.x === target.x - 17 ? 23 : 17;
    const points = [{ x: target.x - step, y: target.y - 13 }, target];
    let previous = null;
    for (let move = 0; move < 8; move++) {
      const point = points[move % 2];
      const before = await this.execute(() => window.__e2ePointer.moves);
      await input.pointerAt(point.x, point.y);
      const seen = await this.waitFor(
        () => this.execute((n) => (window.__e2ePointer.moves > n ? window.__e2ePointer : null), before),
        { message: "a pointer move inside the page" },
      );
      const offset = { x: point.x - seen.x, y: point.y - seen.y };
      if (previous && previous.x === offset.x && previous.y === offset.y) {
        this.offset = offset;
        return offset;
      }
      previous = offset;
    }
    throw new Error("pointer moves inside the page never agreed on where the page is");
  }

  /** Where the centre of the first element matching a selector is on the screen. */
  async screenPointOf(selector) {
    const centre = await this.execute((s) => {
      const element = document.querySelector(s);
      if (!element) return null;
      element.scrollIntoView({ block: "nearest", inline: "nearest" });
      const rect = element.getBoundingClientRect();
      return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
    }, selector);
    if (!centre) throw new Error(`no element matches ${selector}`);
    const offset = await this.pageOffset();
    return { x: offset.x + centre.x, y: offset.y + centre.y };
  }

  /** A real click (`button` 1 left, 2 middle, 3 right) on the centre of the first element matching a selector. */
  async clickElement(selector, button = 1) {
    const point = await this.screenPointOf(selector);
    await input.clickAt(point.x, point.y, button);
  }

  /** A real click on the first element matching a selector whose text is exactly `text`. */
  async clickText(selector, text) {
    const found = await this.execute(
      (s, t) => {
        document.querySelectorAll("[data-e2e-click]").forEach((e) => e.removeAttribute("data-e2e-click"));
        const element = [...document.querySelectorAll(s)].find((e) => e.textContent.trim() === t);
        element?.setAttribute("data-e2e-click", "");
        return Boolean(element);
      },
      selector,
      text,
    );
    if (!found) throw new Error(`no ${selector} reads "${text}"`);
    await this.clickElement("[data-e2e-click]");
  }

  /** The viewer's visible windows: the main window, and any dialog it shows. */
  windows() {
    return input.windowsOfPid(this.pid);
  }

  /** A real key press, e.g. "ctrl+o", "ctrl+shift+s", "Escape", into one of the app's windows. */
  async key(combo, windowId = this.windowId) {
    await input.focusWindow(windowId);
    await input.pressKey(combo);
  }

  /** Types printable ASCII into the focused element of one of the app's windows. */
  async type(text, windowId = this.windowId) {
    await input.focusWindow(windowId);
    await input.typeText(text);
  }

  /** Drops files on the page element matching a selector (the whole page by default). */
  async drop(paths, selector = "#scroll") {
    await dropFiles(paths, await this.screenPointOf(selector));
  }

  /**
   * Runs the binary a second time, plainly (no automation), with `args`, in the same display
   * and D-Bus session; answers its exit status once it has handed over and ended.
   */
  async launchAgain(args, { timeout = 20_000, cwd } = {}) {
    const env = { ...this.env };
    delete env.ORVELLE_TEST_DIALOGS;
    const child = startChild(binary, args, { env, cwd });
    const timer = setTimeout(() => child.kill("SIGKILL"), timeout);
    const { code, signal } = await child.exited;
    clearTimeout(timer);
    return { code, signal, output: child.output };
  }

  /** Queues canned answers (a path, or "" / "CANCEL") for the next native dialogs. */
  answerDialogs(...answers) {
    this.profile.answerDialogs(...answers);
  }

  /** Addresses the app handed to the (stand-in) default browser. */
  browserOpened() {
    return this.profile.browserOpened();
  }

  /** Ends the session and the driver, and makes sure the viewer process is gone. */
  async stop() {
    try {
      await this.browser.deleteSession();
    } catch {
      // the app may already be gone
    }
    await stopChild(this.driver);
    if (this.pid && !(await waitForExit(this.pid, 5_000))) {
      process.kill(this.pid, "SIGKILL");
      await waitForExit(this.pid, 5_000);
    }
  }
}
