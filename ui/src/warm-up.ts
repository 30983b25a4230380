/**
 * A viewer started without a document readies the fonts for the first one while it waits. The
 * web view finds and loads a font face only when laid-out text first needs it (the system's
 * font matching, the file read, its glyphs shaped), and the first screen of the first document
 * opened paid for every face it used in its first frame: ~80 ms on top of its own layout, for
 * bold and italic body text, monospace code and the two math faces nearly every formula uses.
 * So a sample of text in those faces is laid out once, out of sight, and taken away.
 */
import { preloadAllMathFaces } from "./math-fonts";

/** One run of text in each face a document's first screen commonly needs. */
const SAMPLE = [
  "<h1>Heading</h1>",
  "<p>Text <strong>strong</strong> <em>emphasis</em> <strong><em>both</em></strong> <code>code()</code></p>",
  '<pre><code class="hljs"><span class="hljs-keyword">const</span> x = <span class="hljs-string">"s"</span>;</code></pre>',
  '<table><thead><tr><th>Head</th></tr></thead><tbody><tr><td>cell</td></tr></tbody></table>',
  '<p><span class="katex"><span class="katex-html"><span class="base"><span class="mord mathnormal">x</span><span class="mord">1+2</span></span></span></span></p>',
].join("");

/** How long after the first paint the sample is laid out: the start-up's own work comes first. */
const AFTER_PAINT_MS = 100;

let warmed = false;

/** Lays the sample out once, unless a document has been shown (or is being shown) by then. */
export function warmUpFontsForFirstDocument(content: HTMLElement): void {
  if (warmed) return;
  warmed = true;
  requestAnimationFrame(() =>
    setTimeout(() => {
      // The math faces are web fonts: loaded first, so that the layout below uses them.
      void preloadAllMathFaces().then(() => {
        if (!content.hidden || content.childElementCount > 0) return;
        const sample = document.createElement("div");
        sample.className = "markdown-body";
        sample.setAttribute("aria-hidden", "true");
        sample.style.cssText = "position: fixed; top: 0; left: -10000px; width: 600px; visibility: hidden; pointer-events: none";
        sample.innerHTML = SAMPLE;
        document.body.append(sample);
        void sample.offsetHeight;
        sample.remove();
      });
    }, AFTER_PAINT_MS),
  );
}
