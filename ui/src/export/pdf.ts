import { exportPdf, onPdfDone } from "../bridge-contract";
import { preparePrint } from "./print-layout";
import { layOutEverything } from "../layout-window/slot-window";

/**
 * How long the page waits for "pdf-done". A long document prints in seconds; the host answers
 * every export it accepts, so a report this late is one that will never come.
 */
export const PDF_DONE_BOUND_MS = 120_000;

declare global {
  interface Window {
    /** End-to-end tests shorten the bound with this; only a positive number counts. */
    __orvelleTestPdfDoneBoundMs?: unknown;
  }
}

function pdfDoneBound(): number {
  const override = typeof window === "undefined" ? undefined : window.__orvelleTestPdfDoneBoundMs;
  return typeof override === "number" && override > 0 ? override : PDF_DONE_BOUND_MS;
}

/**
 * Asks the host to print the page to a PDF file and waits for its "pdf-done" report on this
 * path. The subscription is made before the command goes out so that no report can be missed,
 * and reports for any other path (a late one from an earlier export) are ignored. Without a
 * report within the bound, the save fails and the page is free to save again.
 */
export async function savePdf(path: string, boundMs = pdfDoneBound()): Promise<void> {
  let settle!: { resolve: () => void; reject: (reason: unknown) => void };
  const outcome = new Promise<void>((resolve, reject) => {
    settle = { resolve, reject };
  });
  // A report may arrive before the command has answered; it is awaited below.
  outcome.catch(() => undefined);
  const unsubscribe = await onPdfDone((payload) => {
    if (!payload || payload.path !== path) return;
    if (payload.ok) {
      settle.resolve();
    } else {
      const reason = typeof payload.error === "string" && payload.error !== "" ? payload.error : "PDF export failed";
      settle.reject(new Error(reason));
    }
  });
  const seconds = boundMs / 1000;
  const timer = setTimeout(
    () => settle.reject(new Error(`the PDF export gave no answer within ${seconds} seconds`)),
    boundMs,
  );
  // The print rules read the preparation's measurements until the host has printed; a long
  // document's blocks are all laid out first, for it to measure them.
  const content = document.getElementById("content");
  const windowBack = layOutEverything();
  const restore = content ? preparePrint(content) : () => undefined;
  try {
    await Promise.race([exportPdf(path), outcome]);
    await outcome;
  } finally {
    clearTimeout(timer);
    restore();
    windowBack();
    unsubscribe();
  }
}
