// The page's markdown stage alone, as the page runs it for a document shown in one pass.
import { createMarkdownRenderer } from "../../ui/src/render/markdown";
import { resetHighlightBudget } from "../../ui/src/render/highlight";

let renderer: ReturnType<typeof createMarkdownRenderer> | undefined;

/** Builds the renderer (the first call) and answers how long that took, in ms. */
export function build(): number {
  const started = performance.now();
  renderer ??= createMarkdownRenderer();
  return performance.now() - started;
}

/** Renders a text and answers the time it took, in ms, and the HTML. */
export function render(text: string): { ms: number; html: string } {
  build();
  const started = performance.now();
  resetHighlightBudget();
  const html = renderer!.render(text);
  return { ms: performance.now() - started, html };
}
