import { beforeEach, describe, expect, it, vi } from "vitest";

// Each test gets the render module fresh, with math support not yet loaded.
let render: typeof import("./index");
beforeEach(async () => {
  vi.resetModules();
  render = await import("./index");
});

const html = (text: string) => {
  const root = document.createElement("div");
  root.append(render.renderFragment(text, "/docs/a.md"));
  return root.innerHTML;
};

// Math beside every other rule that could compete with it for "$" or for block structure.
const MIXED = [
  "# Costs $x$",
  "Price $5 and $10, `$code$`, \\$escaped\\$ and $a_1 + b^2$.",
  "- [ ] task with $\\alpha$",
  "1. item[^n]",
  "> $$\\int_0^1 f$$",
  "$$",
  "\\sum_i i",
  "$$",
  "[^n]: note with $y$",
].join("\n\n");

describe("math support on demand", () => {
  it.each([
    ["no dollar sign", "# Title\n\nplain *text*", false],
    ["an inline formula", "$x$", true],
    ["a dollar amount", "costs $5", true],
    ["a display formula", "$$\nx\n$$", true],
  ])("a text with %s needs math: %s", (_name, text, expected) => {
    expect(render.mayHoldMath(text)).toBe(expected);
  });

  it("renders text without math before loading, and refuses math until it is loaded", async () => {
    expect(html("plain *text*")).toBe("<p>plain <em>text</em></p>\n");
    expect(() => html("$x$")).toThrow("math support is not loaded yet");
    await render.prepareToRender("$x$");
    expect(html("$x$")).toContain('class="katex"');
  });

  it("renders the same once loaded whether or not the renderer was used before", async () => {
    await render.loadMath();
    const loadedFirst = html(MIXED);
    vi.resetModules();
    render = await import("./index");
    html("plain *text* with [^n] and - [ ] a task\n\n[^n]: a note"); // rule chains built without math
    await render.loadMath();
    expect(html(MIXED)).toBe(loadedFirst);
    // heading, a_1 + b^2, the task, the quoted and the standalone display, the note
    expect(loadedFirst.match(/class="katex"/g)?.length).toBe(6);
  });

  it("loads once for many callers", async () => {
    const loads = [render.loadMath(), render.prepareToRender("$a$"), render.loadMath()];
    await Promise.all(loads);
    expect(html("$x$")).toContain('class="katex"');
  });
});
