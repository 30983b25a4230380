// The document as the viewer itself renders it: its `#content` element's HTML, taken from the
// real viewer (under WebDriver) once nothing has changed in it for a while, with local images
// pointed back at their files so that a plain page can show them.
import { sleep } from "./launch.mjs";

/** Runs in the page: the content's HTML with file: image addresses, and its length. */
function contentHtml() {
  const content = document.getElementById("content").cloneNode(true);
  for (const image of content.querySelectorAll("img[data-path]")) {
    const path = image.getAttribute("data-path");
    image.setAttribute("src", "file://" + path.split("/").map(encodeURIComponent).join("/"));
  }
  return content.innerHTML;
}

/** Opens `file` in the viewer at `binary` and answers its rendered `#content` HTML. */
export async function viewerContentHtml(repo, file, { quietMs = 2000, limitMs = 300_000 } = {}) {
  const { start } = await import(`${repo}/tests/e2e/lib/app.mjs`);
  const app = await start({ args: [file] });
  try {
    const deadline = Date.now() + limitMs;
    let last = "";
    let since = Date.now();
    for (;;) {
      await sleep(500);
      const html = await app.execute(contentHtml).catch(() => "");
      if (html !== last) {
        last = html;
        since = Date.now();
      } else if (html && Date.now() - since >= quietMs) {
        return html;
      }
      if (Date.now() > deadline) throw new Error(`${file}: the viewer did not settle within ${limitMs} ms`);
    }
  } finally {
    await app.stop();
  }
}
