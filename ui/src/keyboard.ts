/** Questions about a key press that several reading tools ask alike. */

/** Whether the key press goes to something the user types into. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  if (!(target instanceof HTMLInputElement)) return false;
  return !["button", "checkbox", "radio", "submit", "reset", "range", "color", "file"].includes(target.type);
}

/** Whether a modal dialog (About) is open: its keys are its own. */
export function isModalOpen(): boolean {
  return document.querySelector("dialog[open]") !== null;
}

/** Ctrl on Linux and Windows, Cmd on macOS: the same shortcuts either way. */
export function hasCommandKey(event: KeyboardEvent | WheelEvent): boolean {
  return event.ctrlKey || event.metaKey;
}
