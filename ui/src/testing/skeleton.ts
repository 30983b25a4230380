// Test support: puts the real page skeleton (ui/index.html) into jsdom's document.
import { readFileSync } from "node:fs";
import { join } from "node:path";

export function skeletonDocument(): Document {
  const html = readFileSync(join(import.meta.dirname, "../../index.html"), "utf8");
  return new DOMParser().parseFromString(html, "text/html");
}

export function loadSkeleton(): void {
  const parsed = skeletonDocument();
  document.documentElement.removeAttribute("data-ready");
  document.body.replaceWith(document.importNode(parsed.body, true));
}

/** Lets pending promise callbacks run. */
export function settle(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}
