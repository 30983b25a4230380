/** The notice at the foot of the window: one at a time, each restarting the hide timer. */

const ERROR_MS = 8000;
const NOTICE_MS = 3500;

let hideTimer: ReturnType<typeof setTimeout> | undefined;

export function showToast(text: string, isError = false): void {
  // The page's own notice, not a same-id element that a document may carry: the rendered
  // document comes earlier in the page, so a lookup by id alone would find that one first.
  const toast = document.querySelector<HTMLElement>("body > #toast");
  if (!toast) return;
  toast.textContent = text;
  toast.classList.toggle("error", isError);
  toast.hidden = false;
  clearTimeout(hideTimer);
  hideTimer = setTimeout(() => {
    hideTimer = undefined;
    toast.hidden = true;
  }, isError ? ERROR_MS : NOTICE_MS);
}
