// Renders Markdown to the viewer's final HTML outside the app, with the same libraries and
// settings as the viewer's pipeline, so that the floor and the HTML-based peers get the same
// document the viewer shows.
import { createRequire } from "node:module";
import { dirname, resolve } from "node:path";
import { JSDOM } from "jsdom";

const require = createRequire(import.meta.url);
const MarkdownIt = require("markdown-it");
const footnote = require("markdown-it-footnote");
const taskLists = require("markdown-it-task-lists");
const katexModule = require("@vscode/markdown-it-katex");
const hljs = require("highlight.js/lib/common");
const createDOMPurify = require("dompurify");

const katex = katexModule.default ?? katexModule;

function highlightCode(code, language) {
  if (!language || !hljs.getLanguage(language)) return "";
  try {
    return hljs.highlight(code, { language, ignoreIllegals: true }).value;
  } catch {
    return "";
  }
}

const markdown = new MarkdownIt("default", {
  html: true,
  linkify: true,
  typographer: false,
  highlight: highlightCode,
})
  .use(footnote)
  .use(taskLists, { enabled: false })
  .use(katex);

function slugify(text, taken) {
  let slug = text
    .trim()
    .toLowerCase()
    .replace(/[^\p{L}\p{N}\s-]/gu, "")
    .replace(/\s+/g, "-");
  if (slug === "") slug = "section";
  let chosen = slug;
  for (let n = 1; taken.has(chosen); n++) chosen = `${slug}-${n}`;
  taken.add(chosen);
  return chosen;
}

/**
 * Returns the rendered document's HTML (the content element's children) for `text`, with local
 * images pointed at `file://` addresses below the document's folder.
 */
export function renderHtml(text, documentPath) {
  const { window } = new JSDOM("<!doctype html><body></body>");
  const purify = createDOMPurify(window);
  const fragment = purify.sanitize(markdown.render(text), {
    RETURN_DOM_FRAGMENT: true,
    ADD_TAGS: ["semantics", "annotation"],
    FORBID_TAGS: ["style", "form"],
  });
  const folder = dirname(documentPath);
  for (const image of fragment.querySelectorAll("img[src]")) {
    const source = image.getAttribute("src");
    if (/^(https?|data|asset|file):/i.test(source)) continue;
    const path = resolve(folder, decodeURIComponent(source.split(/[?#]/)[0]));
    image.setAttribute("data-path", path);
    image.setAttribute("src", "file://" + path.split("/").map(encodeURIComponent).join("/"));
  }
  const taken = new Set();
  for (const heading of fragment.querySelectorAll("h1, h2, h3, h4, h5, h6")) {
    if (!heading.id) heading.id = slugify(heading.textContent ?? "", taken);
  }
  const holder = window.document.createElement("div");
  holder.append(fragment);
  return holder.innerHTML;
}
