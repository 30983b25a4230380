// Builds the floor's static page: the viewer's own page shell and stylesheet with the rendered
// document (the viewer's own DOM where it could be taken) already in place and no script at all.
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { renderHtml } from "./render_html.mjs";

const CONTENT = /<article id="content" class="markdown-body"[^>]*><\/article>/;

/** The page bundle a build directory embeds in its binary. */
export function pageBundleDir(buildDir) {
  return join(buildDir, "page", "dist");
}

/** The page shell with absolute stylesheet addresses: the built bundle when there is one. */
function shell(repo, bundleDir) {
  const built = join(bundleDir, "index.html");
  if (existsSync(built)) {
    const base = pathToFileURL(bundleDir + "/").href;
    return readFileSync(built, "utf8")
      .replace(/<script\b[^>]*>[\s\S]*?<\/script>/g, "")
      .replace(/<link rel="modulepreload"[^>]*>/g, "")
      // A file: page cannot make CORS requests: "crossorigin" would block the stylesheet.
      .replace(/ crossorigin(="[^"]*")?/g, "")
      .replace(/href="\.\/([^"]+)"/g, (_, path) => `href="${base}${path}"`);
  }
  const katexCss = pathToFileURL(join(repo, "node_modules/katex/dist/katex.min.css")).href;
  const pageCss = pathToFileURL(join(repo, "ui/src/styles/index.css")).href;
  return readFileSync(join(repo, "ui", "index.html"), "utf8")
    .replace(/<script\b[^>]*>[\s\S]*?<\/script>/g, "")
    .replace(/<link rel="stylesheet"[^>]*>/, `<link rel="stylesheet" href="${katexCss}" /><link rel="stylesheet" href="${pageCss}" />`);
}

/**
 * Writes the floor page for the Markdown file `markdownPath` to `htmlPath`: with `contentHtml`
 * (the viewer's own rendering), else rendered here with the viewer's libraries and settings.
 */
export function writeFloorPage(repo, buildDir, markdownPath, htmlPath, contentHtml) {
  const html = contentHtml ?? renderHtml(readFileSync(markdownPath, "utf8"), markdownPath);
  let page = shell(repo, pageBundleDir(buildDir));
  if (!CONTENT.test(page)) throw new Error("floor page: the page shell has no content element");
  page = page
    .replace(CONTENT, () => `<article id="content" class="markdown-body">${html}</article>`)
    .replace(/<div id="empty">/, '<div id="empty" hidden>');
  writeFileSync(htmlPath, page);
  return { htmlPath, dir: dirname(htmlPath), bytes: Buffer.byteLength(page) };
}
