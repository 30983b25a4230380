// Save as, end to end: the real menu and keys, the host's dialog answers and file writes, and
// the files that land on disk.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import JSZip from "jszip";
import { start } from "./lib/app.mjs";
import { wordProcessorText } from "./lib/export.mjs";
import { fixture } from "./lib/paths.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { settle, waitForDocument } from "./lib/viewer.mjs";

const source = fixture("export", "release-notes.md");
const expectedText = readFileSync(fixture("export", "release-notes.txt"));

async function launch(t) {
  const folder = scratchFolder({ "release-notes.md": { copyOf: source } });
  const app = await start({ args: [path.join(folder, "release-notes.md")] });
  t.after(() => app.stop());
  await waitForDocument(app, "Quote line one");
  return { app, folder };
}

function toast(app) {
  return app.execute(() => {
    const element = document.getElementById("toast");
    // Not "error": an answer object with that key reads as a WebDriver failure to the client.
    return { text: element.textContent, shown: !element.hidden, isError: element.classList.contains("error") };
  });
}

function waitForToast(app, text) {
  return app.waitFor(async () => {
    const state = await toast(app);
    return state.shown && state.text === text ? state : null;
  }, { message: `notice "${text}"`, timeout: 20_000 });
}

/** Opens the menu with the real shortcut and picks an item with real keys. */
async function chooseWithKeys(app, downPresses) {
  await app.key("ctrl+shift+s");
  await app.waitInPage(() => !document.getElementById("save-menu").hidden);
  for (let i = 0; i < downPresses; i++) await app.key("Down");
  await app.key("Return");
}

describe("Save as", () => {
  it("writes the text export byte for byte through the menu and Enter", async (t) => {
    const { app, folder } = await launch(t);
    const target = path.join(folder, "out notes.txt");
    app.answerDialogs(target);
    await chooseWithKeys(app, 0);
    const state = await waitForToast(app, "Saved out notes.txt");
    assert.equal(state.isError, false);
    assert.deepEqual(readFileSync(target), expectedText);
  });

  it("writes a Word document with numbering and a footnote, and it survives a word processor", async (t) => {
    const { app, folder } = await launch(t);
    const target = path.join(folder, "notes.docx");
    app.answerDialogs(target);
    // ArrowDown wraps: four presses from the first item go round once and stop on the second.
    await chooseWithKeys(app, 4);
    await waitForToast(app, "Saved notes.docx");

    const zip = await JSZip.loadAsync(readFileSync(target));
    const documentXml = await zip.file("word/document.xml").async("string");
    const footnotesXml = await zip.file("word/footnotes.xml").async("string");
    const numberingXml = await zip.file("word/numbering.xml").async("string");
    assert.match(documentXml, /<w:pStyle w:val="Heading1"\/><w:keepNext\/>.*?Release notes/);
    assert.match(documentXml, /<w:numPr><w:ilvl w:val="1"\/>.*?unit/);
    assert.match(documentXml, /<w:footnoteReference w:id="1"\/>/);
    assert.match(footnotesXml, /<w:footnote w:id="1"><w:p><w:r><w:rPr><w:rStyle w:val="FootnoteReference"\/><\/w:rPr><w:footnoteRef\/><\/w:r><w:r><w:t xml:space="preserve">A footnote. </);
    assert.match(numberingXml, /<w:lvlText w:val="%2."\/>/);

    const text = wordProcessorText(t, target);
    if (text === null) return;
    assert.match(text, /Release notes/);
    assert.match(text, /1\.\s+unit/);
    assert.match(text, /2\.\s+e2e/);
    assert.match(text, /1\s*A footnote\./);
  });

  it("reports a write into a missing folder and stays usable", async (t) => {
    const { app, folder } = await launch(t);
    app.answerDialogs(path.join(folder, "no such folder", "out.txt"));
    await chooseWithKeys(app, 0);
    const state = await waitForToast(app, "Could not save: No such file or directory (os error 2)");
    assert.equal(state.isError, true);
    assert.equal(await app.execute(() => document.getElementById("save").disabled), false);

    const target = path.join(folder, "second try.txt");
    app.answerDialogs(target);
    await chooseWithKeys(app, 0);
    await waitForToast(app, "Saved second try.txt");
    assert.deepEqual(readFileSync(target), expectedText);
  });

  it("does nothing when the dialog is cancelled; Escape closes the menu", async (t) => {
    const { app } = await launch(t);
    app.answerDialogs("CANCEL");
    await chooseWithKeys(app, 0);
    await settle(app);
    assert.equal((await toast(app)).shown, false);
    await app.key("ctrl+shift+s");
    await app.waitInPage(() => !document.getElementById("save-menu").hidden);
    await app.key("Escape");
    await app.waitInPage(() => document.getElementById("save-menu").hidden && document.activeElement.id === "save");
  });

  it("opens the menu with a real click on the button and closes it with one outside", async (t) => {
    const { app, folder } = await launch(t);
    await app.clickElement("#save");
    await app.waitInPage(() => !document.getElementById("save-menu").hidden);
    await app.clickElement("#content h1");
    await app.waitInPage(() => document.getElementById("save-menu").hidden);

    const target = path.join(folder, "clicked.txt");
    app.answerDialogs(target);
    await app.clickElement("#save");
    await app.clickText('#save-menu [role="menuitem"]', "Text (.txt)");
    await waitForToast(app, "Saved clicked.txt");
    assert.deepEqual(readFileSync(target), expectedText);
  });

  it("saves once for Space on a focused item", async (t) => {
    const { app, folder } = await launch(t);
    app.answerDialogs(path.join(folder, "once.txt"), path.join(folder, "twice.txt"));
    // Count the save dialogs the page asks for: a doubled activation would ask twice.
    await app.execute(() => {
      const send = window.fetch;
      window.__saveDialogs = 0;
      window.fetch = (url, ...rest) => {
        if (String(url).endsWith("/dialog_save")) window.__saveDialogs += 1;
        return send(url, ...rest);
      };
    });
    await app.key("ctrl+shift+s");
    await app.waitInPage(() => !document.getElementById("save-menu").hidden);
    await app.key("space");
    await waitForToast(app, "Saved once.txt");
    await settle(app);
    assert.equal(await app.execute(() => window.__saveDialogs), 1);
  });

  it("embeds a local picture read through the host", async (t) => {
    const folder = scratchFolder({
      "pic.md": "# Picture\n\n![Dot](dot.png)\n",
      "dot.png": { copyOf: fixture("viewer", "images", "local.png") },
    });
    const app = await start({ args: [path.join(folder, "pic.md")] });
    t.after(() => app.stop());
    await waitForDocument(app, "Picture");
    await app.waitInPage(() => document.querySelector("#content img")?.complete);
    const size = await app.execute(() => {
      const img = document.querySelector("#content img");
      return [img.naturalWidth, img.naturalHeight];
    });
    const target = path.join(folder, "pic.docx");
    app.answerDialogs(target);
    await chooseWithKeys(app, 1);
    await waitForToast(app, "Saved pic.docx");

    const zip = await JSZip.loadAsync(readFileSync(target));
    const media = Object.keys(zip.files).filter((name) => name.startsWith("word/media/"));
    assert.equal(media.length, 1);
    assert.deepEqual(Buffer.from(await zip.file(media[0]).async("uint8array")), readFileSync(fixture("viewer", "images", "local.png")));
    const documentXml = await zip.file("word/document.xml").async("string");
    assert.match(documentXml, new RegExp(`<wp:extent cx="${size[0] * 9525}" cy="${size[1] * 9525}"/>`));
    assert.match(documentXml, /descr="Dot"/);
  });
});
