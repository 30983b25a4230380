import { beforeEach, describe, expect, it, vi } from "vitest";

// The module remembers that it asked; each case starts from a fresh copy.
async function freshPreload() {
  vi.resetModules();
  return (await import("./math-fonts")).preloadMathFontsFor;
}

function fakeFonts(load: (face: string) => Promise<unknown>) {
  const fonts = { load: vi.fn(load) };
  Object.defineProperty(document, "fonts", { value: fonts, configurable: true });
  return fonts;
}

describe("math fonts for the first screen", () => {
  beforeEach(() => {
    Object.defineProperty(document, "fonts", { value: undefined, configurable: true });
  });

  it.each([
    ["inline math", "a $x^2$ b", 2],
    ["display math", "$$\n\\frac{1}{2}\n$$", 2],
    ["a lone dollar still may be math", "costs $5", 2],
    ["no dollar sign", "# Title\n\nplain `code` and text", 0],
  ])("%s asks for %i faces", async (_name, text, faces) => {
    const preload = await freshPreload();
    const fonts = fakeFonts(() => Promise.resolve([]));
    preload(text);
    expect(fonts.load).toHaveBeenCalledTimes(faces);
    if (faces) expect(fonts.load.mock.calls.map(([face]) => face).join()).toMatch(/KaTeX_Main.*KaTeX_Math/);
  });

  it("asks once, and a face that fails to load is no error", async () => {
    const preload = await freshPreload();
    const unhandled = vi.fn();
    process.on("unhandledRejection", unhandled);
    const fonts = fakeFonts(() => Promise.reject(new Error("no such face")));
    preload("$a$");
    preload("$b$");
    await new Promise((resolve) => setTimeout(resolve, 0));
    process.off("unhandledRejection", unhandled);
    expect(fonts.load).toHaveBeenCalledTimes(2);
    expect(unhandled).not.toHaveBeenCalled();
  });

  it("does nothing where the page cannot load fonts ahead", async () => {
    const preload = await freshPreload();
    expect(() => preload("$x$")).not.toThrow();
  });
});
