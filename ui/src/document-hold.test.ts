// A PDF is a print of the page: opens that arrive while one is being made must not change
// what the page shows until it is done, whatever way the save ends.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { loadSkeleton, settle } from "./testing/skeleton";

const bridge = vi.hoisted(() => ({ invoke: vi.fn(), dialogSave: vi.fn() }));
vi.mock("./bridge", () => ({ invoke: bridge.invoke }));
vi.mock("./bridge-contract", async (original) => ({
  ...(await original<typeof import("./bridge-contract")>()),
  dialogSave: bridge.dialogSave,
  setTitle: () => Promise.resolve(null),
}));
const exporter = vi.hoisted(() => ({ toText: vi.fn(), toDocx: vi.fn(), writeBytes: vi.fn(), savePdf: vi.fn() }));
vi.mock("./export", () => exporter);
vi.mock("./render", () => ({
  readyToRender: () => Promise.resolve(),
  showRendering: (text: string) => {
    const content = document.getElementById("content")!;
    content.textContent = text;
    content.hidden = false;
    document.getElementById("empty")!.hidden = true;
    return null;
  },
  renderingSettled: async () => {},
}));

import { saveAs, wireSaveMenu } from "./save";
import { openDocument } from "./viewer";

const files: Record<string, string> = { "/d/shown.md": "shown", "/d/next.md": "next", "/d/later.md": "later" };
const shown = () => {
  const content = document.getElementById("content")!;
  return content.hidden ? `notice: ${document.getElementById("empty")!.textContent}` : content.textContent;
};

/** A step of the export that waits until the test ends it. */
function pending<T>(): { promise: Promise<T>; end: (value: T) => void; fail: (error: unknown) => void } {
  let end!: (value: T) => void;
  let fail!: (error: unknown) => void;
  const promise = new Promise<T>((resolve, reject) => ((end = resolve), (fail = reject)));
  return { promise, end, fail };
}

beforeEach(async () => {
  vi.clearAllMocks();
  loadSkeleton();
  wireSaveMenu();
  bridge.invoke.mockImplementation(async (command: string, args: { path: string }) => {
    if (command !== "read_markdown" || !(args.path in files)) throw "No such file or directory (os error 2)";
    return files[args.path];
  });
  await openDocument("/d/shown.md");
});

describe("opens during a PDF save", () => {
  it.each([
    ["the PDF is written", (job: ReturnType<typeof pending<void>>) => job.end(), "Saved out.pdf"],
    ["the PDF fails", (job: ReturnType<typeof pending<void>>) => job.fail(new Error("the PDF could not be written")), "Could not save: the PDF could not be written"],
  ])("wait until %s, then the one read last is shown", async (_name, finish, notice) => {
    const printedWhile: string[] = [];
    const job = pending<void>();
    bridge.dialogSave.mockResolvedValue("/d/out.pdf");
    exporter.savePdf.mockImplementation(() => (printedWhile.push(shown()), job.promise));
    const saving = saveAs("pdf");
    await vi.waitFor(() => expect(exporter.savePdf).toHaveBeenCalled());
    const opens = [openDocument("/d/next.md"), openDocument("/d/missing.md"), openDocument("/d/later.md")];
    await settle();
    expect(shown()).toBe("shown");
    expect(document.getElementById("filename")!.textContent).toBe("shown.md");
    printedWhile.push(shown());
    finish(job);
    await saving;
    await Promise.all(opens);
    expect(printedWhile).toEqual(["shown", "shown"]);
    expect(document.getElementById("toast")!.textContent).toBe(notice);
    expect(shown()).toBe("later");
  });

  it("an open during the save dialog waits for the choice and goes ahead on cancel", async () => {
    const dialog = pending<string | null>();
    bridge.dialogSave.mockReturnValue(dialog.promise);
    const saving = saveAs("pdf");
    const opening = openDocument("/d/next.md");
    await settle();
    expect(shown()).toBe("shown");
    dialog.end(null);
    await Promise.all([saving, opening]);
    expect(shown()).toBe("next");
    expect(exporter.savePdf).not.toHaveBeenCalled();
  });

  it("a text save holds nothing: its export reads the document of its own moment", async () => {
    const write = pending<void>();
    bridge.dialogSave.mockResolvedValue("/d/out.txt");
    exporter.toText.mockReturnValue("x");
    exporter.writeBytes.mockReturnValue(write.promise);
    const saving = saveAs("txt");
    await vi.waitFor(() => expect(exporter.writeBytes).toHaveBeenCalled());
    await openDocument("/d/next.md");
    expect(shown()).toBe("next");
    write.end();
    await saving;
  });
});
