import { afterEach, describe, expect, it, vi } from "vitest";

/** What the warm-up put into the page and took away again, once its timers have run. */
async function warmUp(prepare: (content: HTMLElement) => void = () => {}) {
  vi.resetModules();
  const { warmUpFontsForFirstDocument } = await import("./warm-up");
  document.body.innerHTML = '<main id="content" hidden></main>';
  const content = document.getElementById("content")!;
  const added: Element[] = [];
  const observer = new MutationObserver((records) => {
    for (const record of records) added.push(...[...record.addedNodes].filter((node) => node instanceof Element));
  });
  observer.observe(document.body, { childList: true });
  warmUpFontsForFirstDocument(content);
  prepare(content);
  await vi.runAllTimersAsync();
  observer.disconnect();
  return { added, left: document.body.children.length };
}

describe("fonts readied for the first document", () => {
  afterEach(() => vi.useRealTimers());

  it("lays a sample in the document's faces out of sight, and leaves nothing behind", async () => {
    vi.useFakeTimers();
    const { added, left } = await warmUp();
    expect(added).toHaveLength(1);
    expect(added[0].className).toBe("markdown-body");
    expect(added[0].getAttribute("aria-hidden")).toBe("true");
    expect(added[0].querySelector("strong em, code, .katex .mathnormal, pre .hljs-keyword")).not.toBeNull();
    expect(left).toBe(1);
  });

  it("does nothing once a document is shown", async () => {
    vi.useFakeTimers();
    const { added } = await warmUp((content) => {
      content.hidden = false;
      content.append(document.createElement("p"));
    });
    expect(added).toEqual([]);
  });
});
