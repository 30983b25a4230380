// The application icon comes from the same artwork as the desktop icons.
import ICON_URL from "../../icons/icon.png";
import { releaseDateOf } from "./release-notes";
import { isAutoCheckOn } from "./update-settings";
import { applicationVersion } from "./version";

function byId<T extends HTMLElement>(id: string): T {
  return document.getElementById(id) as T;
}

/** "Version 0.3.0 · released 2026-12-13", "Version 0.2" or "Version unknown". */
export function versionLine(version: string): string {
  if (version === "") return "Version unknown";
  const date = releaseDateOf(version);
  return date === null ? `Version ${version}` : `Version ${version} · released ${date}`;
}

async function openAbout(dialog: HTMLDialogElement): Promise<void> {
  const version = await applicationVersion();
  const line = versionLine(version);
  byId("update-status").textContent = "";
  byId<HTMLInputElement>("auto-updates").checked = isAutoCheckOn();
  byId("about-version").textContent = line;
  if (!dialog.open) dialog.showModal();
  byId("about-close").focus();
}

/** Asks for the version, sets the icon and wires the About button and the dialog's closing. */
export function wireAbout(): void {
  void applicationVersion();
  byId<HTMLImageElement>("about-icon").src = ICON_URL;

  const dialog = byId<HTMLDialogElement>("about-dialog");
  byId("about").addEventListener("click", () => void openAbout(dialog));
  byId("about-close").addEventListener("click", (event) => {
    event.preventDefault();
    dialog.close();
  });
  // A click that lands on the dialog element itself is on the backdrop or the bare padding.
  dialog.addEventListener("click", (event) => {
    if (event.target === dialog) dialog.close();
  });
}
