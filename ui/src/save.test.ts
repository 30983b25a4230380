import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

const bridge = vi.hoisted(() => ({ dialogSave: vi.fn() }));
vi.mock("./bridge-contract", () => bridge);
const exporter = vi.hoisted(() => ({ toText: vi.fn(), toDocx: vi.fn(), writeBytes: vi.fn(), savePdf: vi.fn() }));
vi.mock("./export", () => exporter);

import { defaultSavePath, saveAs, setSaveMenuOpen, wireSaveMenu } from "./save";
import { setCurrentPath } from "./state";

const byId = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
const button = () => byId<HTMLButtonElement>("save");
const menu = () => byId("save-menu");
const toast = () => byId("toast");
const items = () => [...menu().querySelectorAll<HTMLButtonElement>('[role="menuitem"]')];
const key = (target: Element, name: string) => {
  const event = new KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return event;
};

/** Arranges a text save to /out/plan.txt whose write waits; answers the function that ends it. */
function slowTextSave(): () => void {
  bridge.dialogSave.mockResolvedValue("/out/plan.txt");
  exporter.toText.mockReturnValue("x\n");
  let finish!: () => void;
  exporter.writeBytes.mockReturnValue(new Promise<void>((done) => (finish = done)));
  return () => finish();
}

/** Resolves when the flow has reached the given notice. */
const untilToast = (text: string) => vi.waitFor(() => expect(toast().textContent).toBe(text));

beforeAll(() => {
  const page = readFileSync(resolve(process.cwd(), "ui/index.html"), "utf8");
  document.body.innerHTML = /<body>([\s\S]*)<\/body>/.exec(page)![1];
  wireSaveMenu();
});

beforeEach(() => {
  for (const mock of [bridge.dialogSave, ...Object.values(exporter)]) mock.mockReset();
  setCurrentPath("/Users/me/Docs/plan.md");
  setSaveMenuOpen(false);
  button().disabled = false;
  toast().hidden = true;
  toast().textContent = "";
  byId("content").innerHTML = "<p>hello</p>";
});

afterEach(() => {
  vi.useRealTimers();
});

describe("default save path", () => {
  it.each([
    ["/Users/me/Docs/plan.md", "docx", "/Users/me/Docs/plan.docx"],
    ["/d/report.v2.markdown", "pdf", "/d/report.v2.pdf"],
    ["/d/README", "txt", "/d/README.txt"],
    ["/d/.md", "txt", "/d/.txt"],
    ["/d/trailing.", "txt", "/d/trailing..txt"],
    ["/d/a%20b #1.md", "txt", "/d/a%20b #1.txt"],
    ["C:\\Users\\me\\plan.md", "docx", "C:\\Users\\me\\plan.docx"],
    ["C:\\Users/me\\mixed/plan.md", "txt", "C:\\Users\\me\\mixed\\plan.txt"],
    ["/v.1/plan", "txt", "/v.1/plan.txt"],
    ["/top.md", "pdf", "/top.pdf"],
    ["first.md", "txt", "first.txt"],
  ])("%s as %s proposes %s", (path, extension, expected) => {
    expect(defaultSavePath(path, extension)).toBe(expected);
  });
});

describe("saveAs", () => {
  it("asks with one filter, exports the content and reports the file name", async () => {
    bridge.dialogSave.mockResolvedValue("/out/plan final.docx");
    const bytes = new Uint8Array([1, 2, 3]);
    exporter.toDocx.mockResolvedValue(bytes);
    exporter.writeBytes.mockResolvedValue(undefined);
    await saveAs("docx");
    expect(bridge.dialogSave).toHaveBeenCalledWith("/Users/me/Docs/plan.docx", [{ name: "Word document", extensions: ["docx"] }]);
    expect(exporter.toDocx).toHaveBeenCalledWith(byId("content"));
    expect(exporter.writeBytes).toHaveBeenCalledWith("/out/plan final.docx", bytes);
    expect(toast().textContent).toBe("Saved plan final.docx");
    expect(toast().classList.contains("error")).toBe(false);
    expect(button().disabled).toBe(false);
  });

  it("shows the saving notice with an ellipsis while the export runs", async () => {
    const finish = slowTextSave();
    const saving = saveAs("txt");
    await untilToast("Saving plan.txt\u2026");
    expect(button().disabled).toBe(true);
    finish();
    await saving;
    expect(toast().textContent).toBe("Saved plan.txt");
  });

  it("writes text as UTF-8 without a byte-order mark, lone surrogates replaced", async () => {
    bridge.dialogSave.mockResolvedValue("/out/plan.txt");
    exporter.toText.mockReturnValue("é\ud800\n");
    await saveAs("txt");
    expect([...exporter.writeBytes.mock.calls[0][1]]).toEqual([0xc3, 0xa9, 0xef, 0xbf, 0xbd, 0x0a]);
  });

  it("hands PDF to savePdf without writing bytes itself", async () => {
    bridge.dialogSave.mockResolvedValue("/out/plan.pdf");
    exporter.savePdf.mockResolvedValue(undefined);
    await saveAs("pdf");
    expect(bridge.dialogSave).toHaveBeenCalledWith("/Users/me/Docs/plan.pdf", [{ name: "PDF", extensions: ["pdf"] }]);
    expect(exporter.savePdf).toHaveBeenCalledWith("/out/plan.pdf");
    expect(exporter.writeBytes).not.toHaveBeenCalled();
    expect(toast().textContent).toBe("Saved plan.pdf");
  });

  it.each([
    ["a cancelled dialog", () => bridge.dialogSave.mockResolvedValue(null)],
    ["a failing dialog", () => bridge.dialogSave.mockRejectedValue("portal gone")],
    ["no open document", () => setCurrentPath(null as unknown as string)],
  ])("%s changes nothing and shows nothing", async (_name, arrange) => {
    bridge.dialogSave.mockResolvedValue(null);
    arrange();
    await saveAs("txt");
    expect(toast().hidden).toBe(true);
    expect(button().disabled).toBe(false);
    expect(exporter.toText).not.toHaveBeenCalled();
    expect(exporter.writeBytes).not.toHaveBeenCalled();
  });

  it.each([
    ["the host's error text", "No such file or directory (os error 2)", "No such file or directory (os error 2)"],
    ["an error's message", new Error("Invalid value 'NaN' specified. Must be an integer."), "Invalid value 'NaN' specified. Must be an integer."],
    ["an error without a message", new TypeError(""), "TypeError"],
    ["any other value as text", 42, "42"],
  ])("reports %s as the failure message", async (_name, failure, message) => {
    bridge.dialogSave.mockResolvedValue("/missing/plan.docx");
    exporter.toDocx.mockResolvedValue(new Uint8Array());
    exporter.writeBytes.mockRejectedValue(failure);
    await saveAs("docx");
    expect(toast().textContent).toBe(`Could not save: ${message}`);
    expect(toast().classList.contains("error")).toBe(true);
    expect(button().disabled).toBe(false);
  });

  it("lets only one save run at a time", async () => {
    const finish = slowTextSave();
    const first = saveAs("txt");
    await untilToast("Saving plan.txt\u2026");
    await saveAs("docx");
    expect(bridge.dialogSave).toHaveBeenCalledTimes(1);
    button().click();
    expect(menu().hidden).toBe(true); // the disabled button cannot open the menu
    finish();
    await first;
    await saveAs("txt");
    expect(bridge.dialogSave).toHaveBeenCalledTimes(2);
  });

  it("lets a slow save's notice vanish before the outcome, which then stays 3500 ms", async () => {
    vi.useFakeTimers();
    const finish = slowTextSave();
    const saving = saveAs("txt");
    await vi.waitFor(() => expect(toast().hidden).toBe(false));
    vi.advanceTimersByTime(3500);
    expect(toast().hidden).toBe(true);
    finish();
    await saving;
    expect([toast().hidden, toast().textContent]).toEqual([false, "Saved plan.txt"]);
    vi.advanceTimersByTime(3499);
    expect(toast().hidden).toBe(false);
    vi.advanceTimersByTime(1);
    expect(toast().hidden).toBe(true);
  });
});

describe("Save-as menu", () => {
  it("toggles on the button, mirrors aria-expanded and focuses the first item", () => {
    button().click();
    expect(menu().hidden).toBe(false);
    expect(button().getAttribute("aria-expanded")).toBe("true");
    expect(document.activeElement).toBe(items()[0]);
    button().click();
    expect(menu().hidden).toBe(true);
    expect(button().getAttribute("aria-expanded")).toBe("false");
  });

  it.each([
    ["ArrowDown", 2, 0],
    ["ArrowUp", 0, 2],
    ["ArrowDown", 0, 1],
    ["ArrowUp", 2, 1],
  ])("%s from item %i moves to item %i, without scrolling", (name, from, to) => {
    setSaveMenuOpen(true);
    items()[from].focus();
    const event = key(items()[from], name);
    expect(document.activeElement).toBe(items()[to]);
    expect(event.defaultPrevented).toBe(true);
  });

  it("leaves other keys alone", () => {
    setSaveMenuOpen(true);
    expect(key(items()[0], "Tab").defaultPrevented).toBe(false);
    expect(menu().hidden).toBe(false);
  });

  it("closes on Escape and gives focus back to the button; ignores Escape while closed", () => {
    setSaveMenuOpen(true);
    key(items()[1], "Escape");
    expect(menu().hidden).toBe(true);
    expect(document.activeElement).toBe(button());
    byId("open").focus();
    key(document.body, "Escape");
    expect(document.activeElement).toBe(byId("open"));
  });

  it("closes on a click outside the wrapper, not on one inside it", () => {
    setSaveMenuOpen(true);
    menu().click();
    expect(menu().hidden).toBe(false);
    byId("scroll").click();
    expect(menu().hidden).toBe(true);
  });

  it.each([
    ["a click", (item: HTMLElement) => item.click()],
    ["Enter", (item: HTMLElement) => key(item, "Enter")],
    ["Space", (item: HTMLElement) => key(item, " ")],
  ])("starts the item's format on %s and closes the menu", async (_name, act) => {
    bridge.dialogSave.mockResolvedValue(null);
    setSaveMenuOpen(true);
    act(items()[1]);
    expect(menu().hidden).toBe(true);
    await vi.waitFor(() => expect(bridge.dialogSave).toHaveBeenCalledTimes(1));
    expect(bridge.dialogSave.mock.calls[0][1]).toEqual([{ name: "Word document", extensions: ["docx"] }]);
  });

  it("has the three formats in order", () => {
    expect(items().map((i) => [i.textContent, i.dataset.format])).toEqual([
      ["Text (.txt)", "txt"],
      ["Word (.docx)", "docx"],
      ["PDF (.pdf)", "pdf"],
    ]);
  });
});
