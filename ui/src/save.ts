/** The Save-as menu, its keyboard handling and the save flow that dispatches to the exporters. */
import { dialogSave } from "./bridge-contract";
import { holdDocument } from "./document-hold";
import { renderingSettled } from "./render";
import { failureText } from "./failure-text";
import { directoryOf, fileNameOf } from "./paths";
import { currentPath } from "./state";
import { showToast } from "./toast";

export type SaveFormat = "txt" | "docx" | "pdf";

export const SAVE_FORMATS: Record<SaveFormat, { filterName: string; extension: string }> = {
  txt: { filterName: "Plain text", extension: "txt" },
  docx: { filterName: "Word document", extension: "docx" },
  pdf: { filterName: "PDF", extension: "pdf" },
};

type ExportModule = typeof import("./export");

let exportModule: Promise<ExportModule> | undefined;
let saving = false;
const afterSave: Array<() => void> = [];

/**
 * Runs `task` now, or once the save under way has ended: whatever would change the rendered
 * document waits, so that an export sees one consistent document.
 */
export function whenNotSaving(task: () => void): void {
  if (saving) afterSave.push(task);
  else task();
}

/** Loads the export chunk once; a failed load is not kept, so the next save tries again. */
function loadExportModule(): Promise<ExportModule> {
  exportModule ??= import("./export").catch((error: unknown) => {
    exportModule = undefined;
    throw error;
  });
  return exportModule;
}

const saveButton = () => document.getElementById("save") as HTMLButtonElement | null;
const saveMenu = () => document.getElementById("save-menu");
const menuItems = () => [...(saveMenu()?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? [])];

export function setSaveMenuOpen(open: boolean): void {
  const menu = saveMenu();
  if (!menu) return;
  menu.hidden = !open;
  saveButton()?.setAttribute("aria-expanded", open ? "true" : "false");
  if (open) menuItems()[0]?.focus();
}

/**
 * The proposed target: the document's folder and name with its last extension swapped for the
 * format's. A folder that holds a "\" anywhere is written with "\" throughout. A document named
 * without any folder (a relative start-up argument) proposes the bare name, not a path inside
 * the document itself.
 */
export function defaultSavePath(documentPath: string, extension: string): string {
  const name = fileNameOf(documentPath);
  const dot = name.lastIndexOf(".");
  const stem = dot >= 0 && dot < name.length - 1 ? name.slice(0, dot) : name;
  const newName = stem + "." + extension;
  if (!/[\\/]/.test(documentPath)) return newName;
  const dir = directoryOf(documentPath);
  const separator = dir.includes("\\") ? "\\" : "/";
  return dir.replace(/[\\/]/g, separator) + separator + newName;
}

/** Builds the file of the rendered document and writes it; Save as and command-line export share it. */
export async function exportTo(format: SaveFormat, target: string): Promise<void> {
  const { toText, toDocx, writeBytes, savePdf } = await loadExportModule();
  // A document still arriving is saved whole: the export waits until it is complete.
  await renderingSettled();
  const content = document.getElementById("content");
  if (format === "pdf") return savePdf(target);
  if (!content) throw new Error("nothing to save");
  // TextEncoder writes UTF-8 without a byte-order mark and turns lone surrogates into U+FFFD.
  const bytes = format === "txt" ? new TextEncoder().encode(toText(content)) : await toDocx(content);
  await writeBytes(target, bytes);
}

export async function saveAs(format: SaveFormat): Promise<void> {
  setSaveMenuOpen(false);
  const documentPath = currentPath;
  if (documentPath === null || saving) return;
  // The host prints whatever the page shows when the job runs: from the moment PDF is chosen
  // until the outcome (or a cancelled dialog), opens wait before they change the page.
  const release = format === "pdf" ? holdDocument() : () => {};
  try {
    await saveDocumentAs(format, documentPath);
  } finally {
    release();
  }
}

async function saveDocumentAs(format: SaveFormat, documentPath: string): Promise<void> {
  const { filterName, extension } = SAVE_FORMATS[format];

  let target: string | null;
  try {
    target = await dialogSave(defaultSavePath(documentPath, extension), [
      { name: filterName, extensions: [extension] },
    ]);
  } catch {
    return; // a dialog that fails ends the flow quietly, like a cancel
  }
  if (!target || saving) return;

  const name = fileNameOf(target);
  saving = true;
  const button = saveButton();
  if (button) button.disabled = true;
  showToast(`Saving ${name}\u2026`);
  try {
    await exportTo(format, target);
    showToast(`Saved ${name}`);
  } catch (failure) {
    showToast(`Could not save: ${failureText(failure)}`, true);
  } finally {
    saving = false;
    if (button) button.disabled = false;
    for (const task of afterSave.splice(0)) task();
  }
}

function isSaveFormat(value: string | undefined): value is SaveFormat {
  return value !== undefined && Object.hasOwn(SAVE_FORMATS, value);
}

function moveFocus(step: 1 | -1): void {
  const items = menuItems();
  if (items.length === 0) return;
  const index = items.indexOf(document.activeElement as HTMLElement);
  const next = index < 0 ? (step > 0 ? 0 : items.length - 1) : (index + step + items.length) % items.length;
  items[next].focus();
}

export function wireSaveMenu(): void {
  const wrap = document.getElementById("save-wrap");
  const button = saveButton();
  const menu = saveMenu();
  if (!wrap || !button || !menu) return;

  button.addEventListener("click", () => setSaveMenuOpen(menu.hidden));

  menu.addEventListener("click", (event) => {
    const item = (event.target as Element | null)?.closest<HTMLElement>('[role="menuitem"]');
    if (!item || !menu.contains(item)) return;
    const format = item.dataset.format;
    if (isSaveFormat(format)) void saveAs(format);
  });

  menu.addEventListener("keydown", (event) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      moveFocus(event.key === "ArrowDown" ? 1 : -1);
    } else if (event.key === "Enter" || event.key === " ") {
      const item = (event.target as Element | null)?.closest<HTMLElement>('[role="menuitem"]');
      if (!item) return;
      // Buttons would also click on their own; one click, not two.
      event.preventDefault();
      item.click();
    }
  });

  document.addEventListener("click", (event) => {
    if (!menu.hidden && !wrap.contains(event.target as Node)) setSaveMenuOpen(false);
  });

  document.addEventListener("keydown", (event) => {
    if (event.key !== "Escape" || menu.hidden) return;
    setSaveMenuOpen(false);
    button.focus();
  });
}
