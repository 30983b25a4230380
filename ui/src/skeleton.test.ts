import { describe, expect, it } from "vitest";
import { skeletonDocument } from "./testing/skeleton";

const page = skeletonDocument();
const byId = (id: string) => page.getElementById(id);

describe("page skeleton", () => {
  it("declares language, character set, viewport, title, one module script and one stylesheet", () => {
    expect(page.documentElement.lang).toBe("en");
    expect(page.querySelector("meta[charset]")?.getAttribute("charset")).toBe("UTF-8");
    expect(page.querySelector('meta[name="viewport"]')?.getAttribute("content")).toBe(
      "width=device-width, initial-scale=1.0",
    );
    expect(page.title).toBe("Orvelle");
    expect(page.querySelectorAll('script[type="module"]')).toHaveLength(1);
    expect(page.querySelectorAll("script")).toHaveLength(1);
    expect(page.querySelectorAll('link[rel="stylesheet"]')).toHaveLength(1);
  });

  it("has the body's children in order", () => {
    expect([...page.body.children].map((child) => child.id)).toEqual([
      "toolbar",
      "about-dialog",
      "update-bar",
      "scroll",
      "toast",
    ]);
  });

  it.each([
    // id, tag, parent id, hidden
    ["toolbar", "header", "", false],
    ["back", "button", "toolbar", false],
    ["forward", "button", "toolbar", false],
    ["open", "button", "toolbar", false],
    ["save-wrap", "div", "toolbar", false],
    ["save", "button", "save-wrap", false],
    ["save-menu", "div", "save-wrap", true],
    ["filename", "span", "toolbar", false],
    ["theme", "button", "toolbar", false],
    ["about", "button", "toolbar", false],
    ["about-dialog", "dialog", "", false],
    ["update-bar", "div", "", true],
    ["scroll", "main", "", false],
    ["empty", "div", "scroll", false],
    ["content", "article", "scroll", true],
    ["toast", "div", "", true],
  ])("#%s is a %s inside %j, hidden %s", (id, tag, parent, hidden) => {
    const element = byId(id)!;
    expect(element.tagName.toLowerCase()).toBe(tag);
    expect(element.parentElement!.id === "" ? "" : element.parentElement!.id).toBe(parent);
    if (parent === "") expect(element.parentElement).toBe(page.body);
    expect(element.hasAttribute("hidden")).toBe(hidden);
  });

  it.each([
    ["open", "Open", "Open (Ctrl/Cmd+O)"],
    ["save", "Save as \u25BE", "Save as (Ctrl/Cmd+Shift+S)"],
    ["back", "\u2190", "Back (Alt+Left)"],
    ["forward", "\u2192", "Forward (Alt+Right)"],
    ["theme", "", "Switch theme"],
    ["about", "About", "About Orvelle"],
    ["update-download", "Download", null],
    ["update-later", "Not now", "Don't show this version again"],
    ["empty", "Open or drop a Markdown file", null],
    ["filename", "", null],
  ])("#%s reads %j with tooltip %j", (id, text, tooltip) => {
    const element = byId(id)!;
    expect(element.textContent!.trim()).toBe(text);
    expect(element.getAttribute("title")).toBe(tooltip);
  });

  it("starts with Save as disabled, its menu closed and three formats", () => {
    const save = byId("save")!;
    expect(save.hasAttribute("disabled")).toBe(true);
    expect(byId("open")!.hasAttribute("disabled")).toBe(false);
    // Nothing to go back or forward to before the first document.
    expect(["back", "forward"].map((id) => byId(id)!.hasAttribute("disabled"))).toEqual([true, true]);
    expect(save.getAttribute("aria-haspopup")).toBe("menu");
    expect(save.getAttribute("aria-expanded")).toBe("false");
    const menu = byId("save-menu")!;
    expect(menu.getAttribute("role")).toBe("menu");
    expect(
      [...menu.children].map((item) => [
        item.getAttribute("role"),
        item.getAttribute("data-format"),
        item.textContent,
      ]),
    ).toEqual([
      ["menuitem", "txt", "Text (.txt)"],
      ["menuitem", "docx", "Word (.docx)"],
      ["menuitem", "pdf", "PDF (.pdf)"],
    ]);
  });

  it("holds the About dialog's parts and the notices' roles", () => {
    const dialog = byId("about-dialog") as HTMLDialogElement;
    expect(dialog.hasAttribute("open")).toBe(false);
    expect(dialog.getAttribute("aria-labelledby")).toBe("about-name");
    for (const id of ["about-icon", "about-name", "about-version", "check-updates", "update-status", "auto-updates", "about-close"]) {
      expect(dialog.querySelector(`#${id}`), id).not.toBeNull();
    }
    const icon = byId("about-icon")!;
    expect([icon.tagName, icon.getAttribute("alt"), icon.getAttribute("width"), icon.getAttribute("height")]).toEqual(
      ["IMG", "", "64", "64"],
    );
    expect([byId("about-name")!.tagName, byId("about-name")!.textContent]).toEqual(["H2", "Orvelle"]);
    for (const id of ["update-text", "update-download", "update-later"]) {
      expect(byId(id)!.parentElement!.id).toBe("update-bar");
    }
    expect(byId("update-bar")!.getAttribute("role")).toBe("status");
    expect(byId("content")!.className).toBe("markdown-body");
    expect(byId("toast")!.getAttribute("role")).toBe("status");
    expect(byId("toast")!.getAttribute("aria-live")).toBe("polite");
  });
});
