// Times each stage of the viewer's rendering in a WebKit page. The bench script loads this
// page afresh for every run, so the JavaScript engine starts cold, as when a document opens.
import "../../ui/src/styles/index.css";
import { createMarkdownRenderer } from "../../ui/src/render/markdown";
import { renderDocument, renderFragment } from "../../ui/src/render/index";
import { sanitizeToFragment } from "../../ui/src/render/sanitize";
import { stages } from "./trace";
import DOMPurify from "dompurify";

type Stages = Record<string, number>;

/** A short digest of a text (FNV-1a), to compare renderings across builds. */
function digest(text: string): string {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193);
  return `${(hash >>> 0).toString(16)}/${text.length}`;
}

/**
 * The viewer's own stages for one rendering: markdown, sanitize, post, insert (with layout),
 * and digests of what #content holds afterwards and of where its elements are (or of the error
 * that stopped it).
 */
async function pipeline(text: string, path: string): Promise<{ stages: Stages; output: string }> {
  try {
    renderDocument(text, path);
  } catch (error) {
    return { stages: { ...stages }, output: `error: ${String(error)}` };
  }
  const content = document.getElementById("content")!;
  const taken = { ...stages };
  const markup = digest(content.innerHTML);
  // where every element landed once fonts and images are in (a failed image becomes its
  // fallback meanwhile): the same markup must also lay out the same
  await document.fonts.ready;
  for (let waited = 0; waited < 3000 && [...content.querySelectorAll("img")].some((image) => !image.complete); waited += 50) {
    await new Promise((done) => setTimeout(done, 50));
  }
  await new Promise((done) => setTimeout(done, 50));
  const boxes = [...content.querySelectorAll("*")].map((element) => {
    const box = element.getBoundingClientRect();
    return `${box.x},${box.y},${box.width},${box.height}`;
  });
  return { stages: taken, output: `${markup} layout ${digest(boxes.join(";"))}` };
}

function timed<T>(into: Stages, name: string, run: () => T): T {
  const started = performance.now();
  try {
    return run();
  } finally {
    into[name] = (into[name] ?? 0) + performance.now() - started;
  }
}

/** Where the markdown stage goes: its core rules, the renderer, highlighting and math. */
function markdownDetail(text: string): { stages: Stages } {
  const into: Stages = {};
  const md = createMarkdownRenderer();
  type Rule = { name: string; fn: (...args: unknown[]) => unknown };
  const ruler = md.core.ruler as unknown as { __rules__: Rule[]; __cache__: unknown };
  for (const rule of ruler.__rules__) {
    const fn = rule.fn;
    rule.fn = (...args) => timed(into, `core:${rule.name}`, () => fn(...args));
  }
  ruler.__cache__ = null;
  const highlight = md.options.highlight!;
  md.options.highlight = (...args) => timed(into, "highlight", () => highlight(...args));
  const rules = md.renderer.rules;
  for (const name of Object.keys(rules).filter((n) => n.startsWith("math"))) {
    const rule = rules[name]!;
    rules[name] = (...args) => timed(into, "katex", () => rule(...args));
  }
  const linkify = md.linkify;
  const test = linkify.test.bind(linkify);
  linkify.test = (text: string) => {
    const started = performance.now();
    const found = test(text);
    const name = found ? "linkify test, true" : "linkify test, false";
    into[name] = (into[name] ?? 0) + performance.now() - started;
    return found;
  };
  const match = linkify.match.bind(linkify);
  linkify.match = (text: string) => timed(into, "linkify match", () => match(text));
  const tokens = timed(into, "parse", () => md.parse(text, {}));
  timed(into, "render", () => md.renderer.render(tokens, md.options, {}));
  return { stages: into };
}

Object.assign(window, { renderFragment, pipeline, markdownDetail, createMarkdownRenderer, DOMPurify, sanitizeToFragment });
document.documentElement.dataset.ready = "true";
