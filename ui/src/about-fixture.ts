// Test support for the About dialog and the update notifier: the real page markup, and the
// modal-dialog methods that jsdom lacks.
import pageHtml from "../index.html?raw";

export function loadPageMarkup(): void {
  const page = new DOMParser().parseFromString(pageHtml, "text/html");
  document.body.innerHTML = page.body.innerHTML;
}

export function stubModalDialogs(): void {
  const proto = HTMLDialogElement.prototype as Partial<HTMLDialogElement>;
  proto.showModal ??= function (this: HTMLDialogElement) {
    if (this.hasAttribute("open")) return;
    this.setAttribute("open", "");
  };
  proto.close ??= function (this: HTMLDialogElement) {
    this.removeAttribute("open");
  };
  if (!("open" in HTMLDialogElement.prototype)) {
    Object.defineProperty(HTMLDialogElement.prototype, "open", {
      get(this: HTMLDialogElement) {
        return this.hasAttribute("open");
      },
    });
  }
}

export function byId<T extends HTMLElement = HTMLElement>(id: string): T {
  const element = document.getElementById(id);
  if (element === null) throw new Error(`no #${id} on the page`);
  return element as T;
}
