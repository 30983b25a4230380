/** Window-wide shortcuts: Ctrl/Cmd+O opens a file, Ctrl/Cmd+Shift+S opens the Save-as menu. */
import { setSaveMenuOpen } from "./save";
import { openWithDialog } from "./viewer";

function onKeyDown(event: KeyboardEvent): void {
  if (!event.ctrlKey && !event.metaKey) return;
  // Lower case, so that Shift does not change the key.
  const key = typeof event.key === "string" ? event.key.toLowerCase() : "";
  if (key === "o") {
    event.preventDefault();
    void openWithDialog();
  } else if (key === "s" && event.shiftKey) {
    const save = document.getElementById("save") as HTMLButtonElement | null;
    // While Save as is disabled the shortcut keeps its default action.
    if (!save || save.disabled) return;
    event.preventDefault();
    setSaveMenuOpen(true);
  }
}

export function attachGlobalKeys(target: Window): void {
  target.addEventListener("keydown", onKeyDown);
}
