// Times an open inside the real viewer, from the page: the Ctrl+O key press, the first screen of
// the document painted, the last change to the document painted, and every frame in between (the
// longest gap between two frames is the longest time the page could not answer anything).
// Driven through the end-to-end helpers (WebDriver), so the viewer runs with --automation.
import { sleep } from "./launch.mjs";
import { settledTreePss } from "./pss.mjs";

/** Runs in the page before the open: installs the observers on window.__benchOpen. */
function installProbe() {
  const probe = {
    pressed: null,
    firstAdded: null,
    lastAdded: null,
    filled: null,
    frames: [],
    failure: null,
  };
  window.__benchOpen = probe;
  const inContent = (node) => {
    const element = node.nodeType === 1 ? node : node.parentElement;
    return Boolean(element?.closest("#content") || element?.querySelector?.("#content"));
  };
  addEventListener(
    "keydown",
    (event) => {
      if (probe.pressed === null && event.ctrlKey && event.key.toLowerCase() === "o") probe.pressed = performance.now();
    },
    true,
  );
  new MutationObserver((records) => {
    for (const record of records) {
      if (record.addedNodes.length === 0) continue;
      if (!inContent(record.target) && ![...record.addedNodes].some(inContent)) continue;
      const now = performance.now();
      probe.firstAdded ??= now;
      probe.lastAdded = now;
      return;
    }
  }).observe(document.body, { childList: true, subtree: true });
  const empty = document.getElementById("empty");
  const frame = (now) => {
    probe.frames.push(now);
    // The first screen is there once the document reaches the bottom of the view (or is whole).
    if (probe.firstAdded !== null && probe.filled === null) {
      const content = document.getElementById("content");
      if (content && content.getBoundingClientRect().bottom >= innerHeight) probe.filled = now;
    }
    if (!empty.hidden && /^Could not open/.test(empty.textContent ?? "")) probe.failure = empty.textContent;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

/** Runs in the page: how far the open has come. */
function progress() {
  const probe = window.__benchOpen;
  const painted = probe.frames.filter((frame) => frame > probe.lastAdded).length >= 2;
  return { lastAdded: probe.lastAdded, failure: probe.failure, pressed: probe.pressed, frames: probe.frames.length, painted };
}

/** Runs in the page once the document is complete: the figures, in ms from the key press. */
function summary() {
  const { pressed, firstAdded, lastAdded, filled, frames, failure } = window.__benchOpen;
  // A change made before a frame's callbacks is laid out and painted in that frame, so it is on
  // screen when the frame after it starts.
  const after = (t) => frames.find((frame) => frame > t) ?? NaN;
  const complete = after(after(lastAdded));
  let longest = 0;
  let count = 0;
  for (let i = 1; i < frames.length; i++) {
    if (frames[i] <= pressed || frames[i - 1] >= complete) continue;
    longest = Math.max(longest, frames[i] - frames[i - 1]);
    count += 1;
  }
  return {
    failure,
    // `filled` is the time of the frame that found the first screen laid out.
    firstScreenMs: (filled === null ? complete : after(filled)) - pressed,
    completeMs: complete - pressed,
    longestStallMs: longest,
    framesWhileRendering: count,
  };
}

/** Runs in the page: scrolls the document down by `step` px a frame for `ms`; answers frames/s. */
function scrollRate(step, ms, done) {
  const scroller = document.getElementById("scroll") ?? document.scrollingElement;
  scroller.scrollTop = 0;
  const frames = [];
  const tick = (now) => {
    frames.push(now);
    if (now - frames[0] >= ms) {
      let longest = 0;
      for (let i = 1; i < frames.length; i++) longest = Math.max(longest, frames[i] - frames[i - 1]);
      done({ fps: ((frames.length - 1) * 1000) / (now - frames[0]), longestFrameMs: longest, scrolledTo: scroller.scrollTop });
      return;
    }
    scroller.scrollTop += step;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

/**
 * Starts the viewer with no document, opens `file` with Ctrl+O (the file dialog answered by the
 * test hook) and waits until nothing has been added to the document for `quietMs`. Resolves to
 * {firstScreenMs, completeMs, longestStallMs, pssMb, failure, scroll?}; with `scroll`, also the
 * frames per second of scrolling the document afterwards.
 */
export async function timedOpen(repo, binary, file, { quietMs = 3000, limitMs = 600_000, scroll = false } = {}) {
  process.env.ORVELLE_BINARY = binary; // read by the end-to-end helpers on import
  const { start } = await import(`${repo}/tests/e2e/lib/app.mjs`);
  const app = await start({ dialogAnswers: [file] });
  try {
    await app.browser.setTimeout({ script: limitMs });
    await app.execute(installProbe);
    // The window is shown and drawing (no frames come before it is): only then is the key pressed.
    await app.waitFor(async () => (await app.execute(progress)).frames >= 30, { timeout: 30_000, message: "frames before the open" });
    await app.key("ctrl+o");
    const deadline = Date.now() + limitMs;
    let last = null;
    let lastChange = Date.now();
    for (;;) {
      await sleep(500);
      let state;
      try {
        state = await app.execute(progress);
      } catch {
        continue; // the page is busy beyond WebDriver's patience: still rendering
      }
      if (state.failure) break;
      if (state.lastAdded !== last) {
        last = state.lastAdded;
        lastChange = Date.now();
      } else if (last !== null && state.painted && Date.now() - lastChange >= quietMs) {
        // Quiet, and the last insertion has been painted (a page still laying out has no frames).
        break;
      }
      if (Date.now() > deadline) throw new Error(`${file}: not complete within ${limitMs} ms`);
    }
    const result = await app.execute(summary);
    // WebDriver hands NaN back as null: a figure that could not be read stays "not a number".
    for (const [key, value] of Object.entries(result)) if (value === null && key !== "failure") result[key] = NaN;
    if (process.env.PROBE_DEBUG) {
      console.error(JSON.stringify(await app.execute(() => {
        const p = window.__benchOpen;
        return { ...p, frames: [p.frames.length, ...p.frames.slice(0, 3), "…", ...p.frames.filter((f) => f > p.pressed - 50).slice(0, 8)] };
      })));
    }
    result.pssMb = (await settledTreePss(app.pid, { minMs: 2000 })).mb; // 3 s quiet already passed
    if (scroll && !result.failure) result.scroll = await app.executeAsync(scrollRate, 40, 4000);
    return result;
  } finally {
    await app.stop();
    await sleep(300);
  }
}
