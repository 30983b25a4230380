import { afterEach, describe, expect, it, vi } from "vitest";
import { ZOOM_KEY, nextZoomLevel, storedZoomLevel, wireZoom } from "./zoom";

describe("zoom levels", () => {
  it.each([
    // from, direction, next
    [100, 1, 110],
    [100, -1, 90],
    [300, 1, 300], // held at the top
    [50, -1, 50], // and at the bottom
    [105, 1, 110], // a level between the steps moves to the nearest step that way
    [105, -1, 100],
  ] as const)("from %i %i goes to %i", (from, direction, next) => {
    expect(nextZoomLevel(from, direction)).toBe(next);
  });

  it.each([
    ["125", 125],
    [null, 100],
    ["", 100],
    ["0", 100],
    ["1e9", 100],
    ["120", 100], // not a step
    ["abc", 100],
  ])("takes the stored %j as %i %%", (stored, level) => {
    expect(storedZoomLevel(stored)).toBe(level);
  });
});

describe("zoom at start-up", () => {
  afterEach(() => {
    localStorage.clear();
    document.body.replaceChildren();
    vi.restoreAllMocks();
  });

  // The page's wiring runs before the first document is rendered: a layout forced here is paid
  // again once the document is in, on every start.
  it("applies the stored level without laying the page out or storing it again", () => {
    localStorage.setItem(ZOOM_KEY, "150");
    const scroll = document.createElement("main");
    scroll.id = "scroll";
    document.body.append(scroll);
    const layoutRead = vi.spyOn(scroll, "scrollHeight", "get");
    const stored = vi.spyOn(Storage.prototype, "setItem");
    wireZoom();
    expect(document.documentElement.style.getPropertyValue("--document-zoom")).toBe("1.5");
    expect(layoutRead).not.toHaveBeenCalled();
    expect(stored).not.toHaveBeenCalled();
  });
});
