/**
 * Command-line export: the host hands the page a job (a format and a list of documents with
 * their target files); the page renders each document exactly as the viewer shows it, builds
 * the file with Save as's own exporters, and reports every outcome back to the host, which
 * prints it and ends the run after the last one.
 */
import { exportJob, exportReport, readMarkdown, type ExportItem } from "./bridge-contract";
import { failureText } from "./failure-text";
import { loadMarkdownStage, renderDocument } from "./render";
import { exportTo, SAVE_FORMATS, type SaveFormat } from "./save";
import { setCurrentPath } from "./state";

/** The page was loaded for a command-line export rather than for the viewer. */
export function isExportPage(search: string): boolean {
  return new URLSearchParams(search).has("export");
}

/** Settles once every image of the rendered document has loaded or been replaced by its fallback. */
async function imagesSettled(content: HTMLElement): Promise<void> {
  const pending = [...content.querySelectorAll("img")].filter((image) => !image.complete);
  await Promise.all(
    pending.map(
      (image) =>
        new Promise<void>((done) => {
          image.addEventListener("load", () => done(), { once: true });
          image.addEventListener("error", () => done(), { once: true });
        }),
    ),
  );
}

/**
 * Renders one document into the page and waits until it looks as the viewer would show it
 * to a user who then saves: images loaded or fallen back, fonts in place.
 */
async function showForExport(path: string): Promise<void> {
  const text = await readMarkdown(path);
  // Rendered in one pass whatever its length: the page's own markdown stage.
  await loadMarkdownStage();
  setCurrentPath(path);
  renderDocument(text, path);
  await imagesSettled(document.getElementById("content")!);
  await document.fonts?.ready;
}

/** Exports one item; answers null when the file was written, else the reason. */
async function exportItem(format: SaveFormat, item: ExportItem): Promise<string | null> {
  try {
    await showForExport(item.input);
    await exportTo(format, item.output);
    return null;
  } catch (failure) {
    return failureText(failure);
  }
}

function isSaveFormat(format: string): format is SaveFormat {
  return Object.hasOwn(SAVE_FORMATS, format);
}

/** Runs the host's export job, one document after another; without a job it does nothing. */
export async function runExportJob(): Promise<void> {
  const job = await exportJob();
  if (!job) return;
  if (!isSaveFormat(job.format)) throw new Error(`unknown format ${job.format}`);
  const format = job.format;
  for (const [index, item] of job.items.entries()) {
    const error = await exportItem(format, item);
    await exportReport(index, error);
  }
}
