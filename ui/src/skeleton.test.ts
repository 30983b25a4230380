import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { SAVE_FORMATS } from "./save";
import { skeletonDocument } from "./testing/skeleton";

// The markup and the code that finds its parts by id are kept in separate files; these checks
// catch the two drifting apart (a renamed id, a menu item without an exporter). The end-to-end
// suite shows the skeleton working in the real page.
const page = skeletonDocument();

function pageSources(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === "testing" ? [] : pageSources(path);
    return entry.name.endsWith(".ts") && !entry.name.endsWith(".test.ts") ? [readFileSync(path, "utf8")] : [];
  });
}

/** Every id the page's code looks up by a literal: `getElementById("x")`, `byId("x")`, `#x` selectors. */
function idsLookedUp(): string[] {
  const found = new Set<string>();
  for (const source of pageSources(import.meta.dirname)) {
    for (const match of source.matchAll(/(?:getElementById|byId|element)(?:<\w+>)?\("([\w-]+)"\)/g)) found.add(match[1]);
    for (const match of source.matchAll(/querySelector(?:All)?(?:<\w+>)?\("[^"]*#([\w-]+)[^"]*"\)/g)) found.add(match[1]);
  }
  return [...found].sort();
}

describe("page skeleton", () => {
  it("holds, once each, every element the page's code looks up by id", () => {
    const ids = idsLookedUp();
    expect(ids.length).toBeGreaterThan(15);
    const missingOrRepeated = ids.filter((id) => page.querySelectorAll(`[id="${id}"]`).length !== 1);
    expect(missingOrRepeated).toEqual([]);
  });

  it("gives no two elements the same id", () => {
    const ids = [...page.querySelectorAll("[id]")].map((element) => element.id);
    expect(ids.filter((id, index) => ids.indexOf(id) !== index)).toEqual([]);
  });

  it("offers in the Save-as menu exactly the formats the saver knows", () => {
    const offered = [...page.querySelectorAll('#save-menu [role="menuitem"]')].map((item) =>
      item.getAttribute("data-format"),
    );
    expect(offered.sort()).toEqual(Object.keys(SAVE_FORMATS).sort());
  });

  it("starts with nothing to save: the empty notice shown, the content, menu and notices hidden", () => {
    const byId = (id: string) => page.getElementById(id)!;
    // Nothing to save, and nothing to go back or forward to, before the first document.
    expect(["save", "back", "forward"].map((id) => (byId(id) as HTMLButtonElement).disabled)).toEqual([true, true, true]);
    expect(byId("save").getAttribute("aria-expanded")).toBe("false");
    expect(["empty", "content", "save-menu", "update-bar", "toast"].map((id) => byId(id).hidden)).toEqual([
      false,
      true,
      true,
      true,
      true,
    ]);
    // The notice follows the document, so an id lookup alone would find a document's element first.
    expect(page.body.lastElementChild!.id).toBe("toast");
    expect(page.querySelectorAll("script")).toHaveLength(1);
  });
});
