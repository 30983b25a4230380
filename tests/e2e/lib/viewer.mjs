// Reading the viewer page's visible state, shared by the end-to-end tests.

/** Everything a user sees of the current document, in one snapshot. */
export function viewerState(app) {
  return app.execute(() => {
    const byId = (id) => document.getElementById(id);
    return {
      notice: byId("empty").textContent.trim(),
      noticeShown: !byId("empty").hidden,
      contentShown: !byId("content").hidden,
      content: byId("content").textContent,
      fileName: byId("filename").textContent,
      fileTooltip: byId("filename").title,
      saveEnabled: !byId("save").disabled,
      location: location.href,
    };
  });
}

/** Waits until the document whose text contains `marker` is shown (`timeout` for large ones). */
export function waitForDocument(app, marker, { timeout } = {}) {
  return app.waitFor(
    async () => {
      const state = await viewerState(app);
      return state.contentShown && state.content.includes(marker) ? state : null;
    },
    { timeout, message: `document with "${marker}" shown` },
  );
}

/** Waits until the empty notice shows `text`. */
export function waitForNotice(app, text) {
  return app.waitFor(
    async () => {
      const state = await viewerState(app);
      return state.noticeShown && state.notice === text ? state : null;
    },
    { message: `notice "${text}"` },
  );
}

/**
 * Lets whatever a click or key may have started run its course: two round trips through the
 * host's command queue (an open started earlier is answered first) and a painted frame.
 */
export function settle(app) {
  return app.executeAsync((done) => {
    const ask = () =>
      fetch("orvelle://localhost/__ipc/app_version", {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: "{}",
      });
    ask()
      .then(ask)
      .catch(() => {})
      .then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));
  });
}

/** Counts trusted clicks anywhere in the page, to know a real click has arrived. */
export function countClicks(app) {
  return app.execute(() => {
    window.__e2eClicks = 0;
    addEventListener("click", (event) => event.isTrusted && (window.__e2eClicks += 1), { capture: true });
  });
}

export function waitForClicks(app, count) {
  return app.waitFor(() => app.execute((n) => window.__e2eClicks >= n, count), {
    message: `${count} trusted click(s)`,
  });
}

/**
 * Loads the page again and waits for it to be ready. A WebDriver session keeps local storage in
 * an ephemeral store, so this stands in for a restart: the page starts up from what it stored.
 * The page can never reload itself (the navigation guard refuses it), so it asks the host,
 * which offers a fresh load under automation only.
 */
export async function reloadPage(app) {
  await app.execute(() => {
    window.__e2eEarlierLoad = true;
    void fetch("orvelle://localhost/__ipc/reload_page", {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: "{}",
    });
  });
  await app.waitFor(
    () => app.execute(() => !window.__e2eEarlierLoad && document.documentElement.dataset.ready === "true"),
    { timeout: 20_000, message: "the page loaded again" },
  );
}

/** Waits until the element `selector` names lies wholly inside the document's view. */
export function waitUntilInView(app, selector, { timeout, message } = {}) {
  return app.waitFor(
    () =>
      app.execute((wanted) => {
        const box = document.querySelector(wanted)?.getBoundingClientRect();
        const view = document.getElementById("scroll").getBoundingClientRect();
        return Boolean(box) && box.top >= view.top && box.bottom <= view.bottom;
      }, selector),
    { timeout, message: message ?? `${selector} in view` },
  );
}

/**
 * Selects #content from the start of block `first`'s first text to `endOffset` in the last
 * block's first text, presses Ctrl+C, and answers the text the copy took (the selection's).
 */
export async function copyAcrossBlocks(app, first, endOffset, { timeout } = {}) {
  await app.execute(
    (firstBlock, offset) => {
      const blocks = document.getElementById("content").children;
      const range = document.createRange();
      range.setStart(blocks[firstBlock].firstChild, 0);
      range.setEnd(blocks[blocks.length - 1].firstChild, offset);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      window.__e2eCopied = null;
      document.addEventListener("copy", () => (window.__e2eCopied = getSelection().toString()), { once: true });
    },
    first,
    endOffset,
  );
  await app.key("ctrl+c");
  return app.waitFor(() => app.execute(() => window.__e2eCopied ?? null), { timeout, message: "the copy" });
}
