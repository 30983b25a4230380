// Command-line export, page side: the job comes from the host, every document is rendered and
// handed to Save as's exporter, and every outcome goes back to the host in order.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { invoke } from "./bridge";
import { exportTo } from "./save";
import { isExportPage, runExportJob } from "./batch-export";
import { MAX_DOCUMENT_LENGTH } from "./render";
import { loadSkeleton } from "./testing/skeleton";

vi.mock("./bridge", () => ({
  invoke: vi.fn(),
  localFileUrl: (path: string) => `asset://localhost${path}`,
}));
vi.mock("./save", async (original) => ({ ...(await original<typeof import("./save")>()), exportTo: vi.fn() }));

const documents: Record<string, string> = {
  "/d/a.md": "# Alpha\n\nFirst.",
  "/d/pic.md": "# Pictured\n\n![chart](chart.png)",
  "/d/huge.md": "x".repeat(MAX_DOCUMENT_LENGTH + 1),
};

let reports: Array<{ index: number; error: string | null }>;
let job: unknown;

beforeEach(() => {
  vi.clearAllMocks();
  loadSkeleton();
  reports = [];
  vi.mocked(invoke).mockImplementation(async (command: string, args?: Record<string, unknown>) => {
    if (command === "export_job") return job;
    if (command === "export_report") return void reports.push(args as (typeof reports)[number]);
    if (command === "read_markdown") {
      const text = documents[String(args?.path)];
      if (text === undefined) throw "No such file or directory (os error 2)";
      return text;
    }
    throw `unexpected command ${command}`;
  });
});

describe("the export page", () => {
  it("is chosen by its address", () => {
    expect(isExportPage("?export")).toBe(true);
    expect(isExportPage("")).toBe(false);
    expect(isExportPage("?trace")).toBe(false);
  });

  it("does nothing when the host has no job", async () => {
    job = null;
    await runExportJob();
    expect(vi.mocked(invoke).mock.calls.map(([command]) => command)).toEqual(["export_job"]);
    expect(exportTo).not.toHaveBeenCalled();
  });

  it("exports each rendered document and reports failures without stopping", async () => {
    job = {
      format: "docx",
      items: [
        { input: "/d/missing.md", output: "/o/missing.docx" },
        { input: "/d/a.md", output: "/o/a.docx" },
        { input: "/d/huge.md", output: "/o/huge.docx" },
      ],
    };
    const shown: string[] = [];
    vi.mocked(exportTo).mockImplementation(async () => {
      shown.push(document.getElementById("content")!.textContent!.trim());
    });
    await runExportJob();
    expect(vi.mocked(exportTo).mock.calls).toEqual([["docx", "/o/a.docx"]]);
    expect(shown).toEqual(["Alpha\nFirst."]);
    expect(reports).toEqual([
      { index: 0, error: "No such file or directory (os error 2)" },
      { index: 1, error: null },
      { index: 2, error: expect.stringMatching(/^the document is too large to show/) },
    ]);
  });

  it("reports an exporter's failure as that item's error", async () => {
    job = { format: "pdf", items: [{ input: "/d/a.md", output: "/o/a.pdf" }] };
    vi.mocked(exportTo).mockRejectedValue(new Error("the PDF could not be written"));
    await runExportJob();
    expect(reports).toEqual([{ index: 0, error: "the PDF could not be written" }]);
  });

  // A user saves a document they can see: its images have loaded or fallen back by then.
  it("exports only once the document's images have settled", async () => {
    job = { format: "txt", items: [{ input: "/d/pic.md", output: "/o/pic.txt" }] };
    const complete = vi.spyOn(HTMLImageElement.prototype, "complete", "get").mockReturnValue(false);
    const done = runExportJob();
    await vi.waitFor(() => expect(document.querySelector("#content img")).not.toBeNull());
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(exportTo).not.toHaveBeenCalled();

    document.querySelector("#content img")!.dispatchEvent(new Event("error"));
    await done;
    complete.mockRestore();
    expect(exportTo).toHaveBeenCalledWith("txt", "/o/pic.txt");
    expect(document.querySelector("#content .img-fallback")?.textContent).toContain("chart");
  });
});
