// Save as PDF, end to end: the page waits for the host's "pdf-done" report on its own path.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { fixture } from "./lib/paths.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { settle, waitForDocument } from "./lib/viewer.mjs";

async function launch(t) {
  const folder = scratchFolder({ "release-notes.md": { copyOf: fixture("export", "release-notes.md") } });
  const app = await start({ args: [path.join(folder, "release-notes.md")] });
  t.after(() => app.stop());
  await waitForDocument(app, "Quote line one");
  return { app, folder };
}

/** Keeps every "pdf-done" the host sends, in window.__pdfDoneEvents. */
function recordPdfDone(app) {
  return app.execute(() => {
    const deliver = window.__orvelleDispatch;
    window.__pdfDoneEvents = [];
    window.__orvelleDispatch = (name, payload) => {
      if (name === "pdf-done") window.__pdfDoneEvents.push(payload);
      deliver(name, payload);
    };
  });
}

/** Chooses "PDF (.pdf)" with real keys (ArrowUp from the first item wraps to the last). */
async function savePdfAs(app, target) {
  app.answerDialogs(target);
  await app.key("ctrl+shift+s");
  await app.waitInPage(() => !document.getElementById("save-menu").hidden);
  await app.key("Up");
  await app.key("Return");
  return app.waitFor(async () => {
    const notice = await app.execute(() => {
      const toast = document.getElementById("toast");
      return { text: toast.textContent, isError: toast.classList.contains("error") };
    });
    return /^(Saved|Could not save)/.test(notice.text) ? notice : null;
  }, { timeout: 30_000, message: "the outcome of the PDF save" });
}

describe("Save as PDF", () => {
  it("prints the document to a path with spaces and non-ASCII letters", async (t) => {
    const { app, folder } = await launch(t);
    const target = path.join(folder, "My Notes é.pdf");
    const notice = await savePdfAs(app, target);
    assert.deepEqual(notice, { text: "Saved My Notes é.pdf", isError: false });
    assert.equal(readFileSync(target).subarray(0, 5).toString("latin1"), "%PDF-");
    const text = execFileSync("pdftotext", [target, "-"], { encoding: "utf8" });
    assert.match(text, /Release notes/);
    assert.match(text, /A footnote\./);
  });

  it("reports a target in a missing folder and stays usable", async (t) => {
    const { app, folder } = await launch(t);
    const notice = await savePdfAs(app, path.join(folder, "no such folder", "out.pdf"));
    assert.deepEqual(notice, {
      text: "Could not save: the PDF could not be written: No such file or directory (os error 2)",
      isError: true,
    });
    assert.equal(existsSync(path.join(folder, "no such folder")), false);
    assert.equal(await app.execute(() => document.getElementById("save").disabled), false);
  });

  it("adds the system's reason to a failure: a name too long", async (t) => {
    const { app, folder } = await launch(t);
    const target = path.join(folder, `${"n".repeat(300)}.pdf`);
    const notice = await savePdfAs(app, target);
    assert.deepEqual(notice, {
      text: "Could not save: the PDF could not be written: File name too long (os error 36)",
      isError: true,
    });
    assert.deepEqual(readdirSync(folder), ["release-notes.md"], "no temporary file is left behind");
  });

  it("prints an empty document as one blank page and reports it once", async (t) => {
    const folder = scratchFolder({ "empty.md": "" });
    const app = await start({ args: [path.join(folder, "empty.md")] });
    t.after(() => app.stop());
    await app.waitInPage(() => document.getElementById("filename").textContent === "empty.md");
    await recordPdfDone(app);
    const target = path.join(folder, "empty.pdf");
    assert.deepEqual(await savePdfAs(app, target), { text: "Saved empty.pdf", isError: false });
    assert.match(execFileSync("pdfinfo", [target], { encoding: "utf8" }), /^Pages:\s+1$/m);
    await settle(app);
    const events = await app.execute(() => window.__pdfDoneEvents);
    assert.deepEqual(events, [{ path: target, ok: true, error: null }]);
  });

  it("prints the document shown when PDF was chosen, though another opens while it prints", async (t) => {
    const { app, folder } = await launch(t);
    const other = path.join(scratchFolder({ "other.md": "# Other document\n\nmarker november-4471\n" }), "other.md");
    // The other document arrives (as from the system) the moment the export goes to the host,
    // so its read is answered before the print starts.
    await app.execute((p) => {
      const realFetch = window.fetch;
      window.fetch = (url, init) => {
        if (String(url).endsWith("/__ipc/export_pdf")) {
          window.fetch = realFetch;
          window.__orvelleDispatch("open-file", p);
        }
        return realFetch(url, init);
      };
    }, other);
    const target = path.join(folder, "release-notes.pdf");
    const notice = await savePdfAs(app, target);
    assert.deepEqual(notice, { text: "Saved release-notes.pdf", isError: false });
    const text = execFileSync("pdftotext", [target, "-"], { encoding: "utf8" });
    assert.match(text, /Release notes/);
    assert.doesNotMatch(text, /november-4471/);
    // The open was held, not lost.
    const state = await waitForDocument(app, "november-4471");
    assert.equal(state.fileTooltip, other);
  });

  it("gives up on a report that never comes, says so, and saves again afterwards", async (t) => {
    const { app, folder } = await launch(t);
    await app.execute(() => {
      window.__orvelleTestPdfDoneBoundMs = 1500;
      const dispatch = window.__orvelleDispatch;
      window.__e2eDispatch = dispatch;
      window.__orvelleDispatch = (name, payload) => (name === "pdf-done" ? undefined : dispatch(name, payload));
    });
    const lost = await savePdfAs(app, path.join(folder, "lost.pdf"));
    assert.deepEqual(lost, { text: "Could not save: the PDF export gave no answer within 1.5 seconds", isError: true });
    assert.equal(await app.execute(() => document.getElementById("save").disabled), false);

    await app.execute(() => {
      window.__orvelleDispatch = window.__e2eDispatch;
      // The follow-up save is a real print, which a loaded machine may take long over.
      delete window.__orvelleTestPdfDoneBoundMs;
      document.getElementById("toast").textContent = "";
    });
    const saved = await savePdfAs(app, path.join(folder, "again.pdf"));
    assert.deepEqual(saved, { text: "Saved again.pdf", isError: false });
  });
});
