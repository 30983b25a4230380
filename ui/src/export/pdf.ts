import { invoke, listen } from "../bridge";
import { preparePrint } from "./print-layout";

interface PdfDone {
  path: string;
  ok: boolean;
  error: string | null;
}

/**
 * Asks the host to print the page to a PDF file and waits for its "pdf-done" report on this
 * path. The subscription is made before the command goes out so that no report can be missed,
 * and reports for any other path (a late one from an earlier export) are ignored.
 */
export async function savePdf(path: string): Promise<void> {
  let settle!: { resolve: () => void; reject: (reason: unknown) => void };
  const outcome = new Promise<void>((resolve, reject) => {
    settle = { resolve, reject };
  });
  // A report may arrive before the command has answered; it is awaited below.
  outcome.catch(() => undefined);
  const unsubscribe = await listen<PdfDone>("pdf-done", (payload) => {
    if (!payload || payload.path !== path) return;
    if (payload.ok) {
      settle.resolve();
    } else {
      const reason = typeof payload.error === "string" && payload.error !== "" ? payload.error : "PDF export failed";
      settle.reject(new Error(reason));
    }
  });
  // The print rules read the preparation's measurements until the host has printed.
  const content = document.getElementById("content");
  const restore = content ? preparePrint(content) : () => undefined;
  try {
    await invoke("export_pdf", { path });
    await outcome;
  } finally {
    restore();
    unsubscribe();
  }
}
