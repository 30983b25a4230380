import { beforeEach, describe, expect, it, vi } from "vitest";
import { loadSkeleton } from "../testing/skeleton";

const files = vi.hoisted(() => ({ read: vi.fn(), saveTarget: "/out/a.txt" }));
vi.mock("../bridge", async (importActual) => ({
  ...(await importActual<typeof import("../bridge")>()),
  invoke: vi.fn((command: string, args: { path: string }) =>
    command === "read_markdown" ? files.read(args.path) : Promise.resolve(null),
  ),
}));
vi.mock("../bridge-contract", async (original) => ({
  ...(await original<typeof import("../bridge-contract")>()),
  dialogSave: vi.fn(() => Promise.resolve(files.saveTarget)),
}));
const exporter = vi.hoisted(() => ({ toText: vi.fn(() => "text"), toDocx: vi.fn(), writeBytes: vi.fn(), savePdf: vi.fn() }));
vi.mock("../export", () => exporter);

import { isLocalFileUrlOf, localFileUrl } from "../bridge";
import { saveAs } from "../save";
import { setCurrentPath } from "../state";
import { onDocumentChanged } from "./reload";

const byId = (id: string) => document.getElementById(id)!;
const toast = () => document.querySelector<HTMLElement>("body > #toast")!;

function showDocument(html: string): void {
  byId("content").innerHTML = html;
  byId("content").hidden = false;
  byId("empty").hidden = true;
}

beforeEach(() => {
  vi.clearAllMocks();
  loadSkeleton();
  setCurrentPath("/d/a.md");
  showDocument("<p>old text</p>");
});

describe("reloading the document shown", () => {
  it("re-renders it with fresh image addresses, the exporters' paths unchanged", async () => {
    files.read.mockResolvedValue("# New\n\n![p](img/p.png)\n");
    for (const version of [1, 2]) {
      onDocumentChanged({ path: "/d/a.md", exists: true });
      await vi.waitFor(() => expect(byId("content").querySelector("img")?.getAttribute("src")).toContain(`?v=${version}`));
    }
    const image = byId("content").querySelector("img")!;
    expect(byId("content").querySelector("h1")?.textContent).toBe("New");
    expect(image.getAttribute("data-path")).toBe("/d/img/p.png");
    expect(image.getAttribute("src")).toBe(localFileUrl("/d/img/p.png", 2));
    expect(isLocalFileUrlOf(image.getAttribute("src")!, "/d/img/p.png")).toBe(true);
    expect(files.read).toHaveBeenCalledWith("/d/a.md");
  });

  it.each([
    ["a change to another file", { path: "/d/other.md", exists: true }, null, null],
    ["a deleted document", { path: "/d/a.md", exists: false }, null, ["a.md was removed from disk", false]],
    ["a failed read", { path: "/d/a.md", exists: true }, "Permission denied (os error 13)",
      ["Could not reload a.md: Permission denied (os error 13)", true]],
  ] as const)("keeps the last rendering after %s", async (_name, change, readError, notice) => {
    files.read.mockRejectedValue(readError);
    onDocumentChanged(change);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(byId("content").innerHTML).toBe("<p>old text</p>");
    expect(byId("content").hidden).toBe(false);
    expect(byId("empty").hidden).toBe(true);
    if (notice === null) {
      expect(toast().hidden).toBe(true);
    } else {
      expect([toast().textContent, toast().classList.contains("error")]).toEqual(notice);
    }
  });

  it("brings the document behind a failed open up to date without showing it", async () => {
    byId("content").hidden = true;
    byId("empty").hidden = false;
    byId("empty").textContent = "Could not open file: Is a directory (os error 21)";
    files.read.mockResolvedValue("newer text");
    onDocumentChanged({ path: "/d/a.md", exists: true });
    await vi.waitFor(() => expect(byId("content").textContent).toContain("newer text"));
    expect([byId("content").hidden, byId("empty").hidden]).toEqual([true, false]);
    expect(byId("empty").textContent).toBe("Could not open file: Is a directory (os error 21)");
  });

  it("waits for a save under way, so the export sees one document", async () => {
    let finishWrite!: () => void;
    exporter.writeBytes.mockReturnValue(new Promise<void>((done) => (finishWrite = done)));
    const saving = saveAs("txt");
    await vi.waitFor(() => expect(exporter.writeBytes).toHaveBeenCalled());

    files.read.mockResolvedValue("changed during the save");
    onDocumentChanged({ path: "/d/a.md", exists: true });
    onDocumentChanged({ path: "/d/a.md", exists: true });
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(byId("content").innerHTML).toBe("<p>old text</p>");
    expect(files.read).not.toHaveBeenCalled();

    finishWrite();
    await saving;
    await vi.waitFor(() => expect(byId("content").textContent).toContain("changed during the save"));
    expect(files.read).toHaveBeenCalledTimes(1);
  });
});
