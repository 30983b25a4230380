// The web process can die (a crash, the out-of-memory killer): the viewer comes back with the
// document it showed, keeps what was launched meanwhile, and stops retrying in a crash loop.
// A WebDriver session ends with its page's process, so these runs are plain launches that
// report the page's milestones on stderr (ORVELLE_TRACE=1).
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { waitFor, webProcessesOf } from "./lib/app.mjs";
import { focusWindow, pressKey, windowName, windowsOfPid } from "./lib/input.mjs";
import { binary, fixture } from "./lib/paths.mjs";
import { makeProfile } from "./lib/profile.mjs";
import { sleep, startChild, stopChild, waitForExit } from "./lib/processes.mjs";

const first = fixture("viewer", "first.md");
const second = fixture("viewer", "second.md");
const readMe = fixture("viewer", "Read Me.md");

function launchPlain(args, env) {
  const child = startChild(binary, args, { env: { ...process.env, GDK_BACKEND: "x11", ...env } });
  return child;
}

/** How often the page reported a milestone so far. */
function marks(app, name) {
  return app.output.split("\n").filter((line) => line.startsWith("trace ") && line.endsWith(` ${name}`)).length;
}

function waitForMarks(app, name, count) {
  return waitFor(() => marks(app, name) >= count, { timeout: 20_000, message: `${count} × ${name}` });
}

async function killWebProcess(app) {
  const pids = await waitFor(() => webProcessesOf(app.pid).length && webProcessesOf(app.pid), {
    message: "a web process",
  });
  for (const pid of pids) process.kill(pid, "SIGKILL");
  await Promise.all(pids.map((pid) => waitForExit(pid, 5_000)));
}

async function waitForTitle(windowId, title) {
  await waitFor(async () => (await windowName(windowId)) === title, { message: `window title "${title}"` });
}

describe("a web process that dies", () => {
  it("is replaced: the shown document comes back, launches during the restart are kept, a crash loop waits for Try again", async (t) => {
    const profile = makeProfile();
    const env = { ...profile.env, ORVELLE_TRACE: "1" };
    const app = launchPlain([first], env);
    t.after(() => stopChild(app));
    await waitForMarks(app, "document-rendered", 1);
    const windowId = await waitFor(async () => (await windowsOfPid(app.pid))[0], { message: "the window" });

    // The window comes up as soon as the page knows its start-up document, so that the view
    // lays it out at its real size and paints it while the window is already there.
    await waitForMarks(app, "window-presented", 1);
    const order = app.output.split("\n").map((line) => line.split(" ").at(-1));
    assert.ok(order.indexOf("page-ready") < order.indexOf("window-presented"), app.output);
    assert.ok(order.indexOf("window-presented") < order.indexOf("document-rendered"), app.output);

    // Another document, then the crash: that document is what comes back.
    const again = launchPlain([second], env);
    assert.equal((await again.exited).code, 0, again.output);
    await waitForMarks(app, "document-rendered", 2);
    await waitForTitle(windowId, "second.md — Orvelle");
    await killWebProcess(app);
    await waitForMarks(app, "page-ready", 2);
    await waitForMarks(app, "document-rendered", 3);
    await sleep(500);
    assert.equal(await windowName(windowId), "second.md — Orvelle");

    // A launch while the page is gone is not lost. The new page may already be there when the
    // launch arrives (it then shows second.md first, then Read Me), so from here on the marks
    // are counted from what they were before each step.
    await killWebProcess(app);
    const during = launchPlain([readMe], env);
    assert.equal((await during.exited).code, 0, during.output);
    await waitForTitle(windowId, "Read Me.md — Orvelle");
    await waitForMarks(app, "page-ready", 3);
    await waitForMarks(app, "document-rendered", 4);
    await sleep(500);

    // A third end within the minute is restarted, a fourth is not: the window offers Try again.
    let pages = marks(app, "page-ready");
    let rendered = marks(app, "document-rendered");
    await killWebProcess(app);
    await waitForMarks(app, "page-ready", pages + 1);
    await waitForMarks(app, "document-rendered", rendered + 1);
    pages += 1;
    rendered += 1;
    await killWebProcess(app);
    await sleep(2000);
    assert.equal(marks(app, "page-ready"), pages, "no new page in a crash loop");
    assert.deepEqual(webProcessesOf(app.pid), [], "no new web process in a crash loop");
    await focusWindow(windowId);
    await pressKey("Return");
    await waitForMarks(app, "page-ready", pages + 1);
    await waitForMarks(app, "document-rendered", rendered + 1);
    assert.equal(await windowName(windowId), "Read Me.md — Orvelle");
  });
});
