// Every document of the hostile corpus goes through the real rendering pipeline into a copy of
// the viewer page; what lands in the content element must be inert: nothing that runs script,
// reads local files, reaches the bridge, or takes over the page's own elements.
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { beforeAll, describe, expect, it } from "vitest";
import { renderDocument } from "../../ui/src/render";
import { showToast } from "../../ui/src/toast";

const corpusDir = path.resolve(__dirname, "../hostile");
const cases = readdirSync(corpusDir)
  .filter((name) => name.endsWith(".md"))
  .sort()
  .map((name) => [name, readFileSync(path.join(corpusDir, name), "utf8")] as const);

const pageBody = /<body[^>]*>([\s\S]*)<\/body>/.exec(
  readFileSync(path.resolve(__dirname, "../../ui/index.html"), "utf8"),
)![1];

/** Elements that run script, embed other documents, submit, or change how the page loads. */
const FORBIDDEN_ELEMENTS = [
  "script", "iframe", "frame", "frameset", "object", "embed", "applet", "portal", "form",
  "base", "meta", "link", "style", "noscript", "noembed", "xmp", "plaintext",
  "isindex", "foreignObject", "animate", "set", "animateMotion", "animateTransform", "use",
  "maction", "annotation-xml",
];

/** Attributes that hold an address (or a list of them). */
const ADDRESS_ATTRIBUTES = [
  "href", "xlink:href", "src", "srcset", "action", "formaction", "background", "poster",
  "data", "ping", "cite", "longdesc", "lowsrc", "dynsrc", "codebase", "manifest", "icon",
];

/** What the sanitiser lets through only on images: inline data and the local-file scheme. */
const IMAGE_ONLY_SCHEME = /^(data|asset):/;
/** Schemes that run script, read local files, or reach the bridge or the page's own origin. */
const NEVER_SCHEME = /^(javascript|vbscript|file|orvelle|data|asset):/;

/** The address as a browser reads it: tabs, line breaks and surrounding controls removed. */
function browserView(value: string): string {
  return value.replace(/[\t\n\r]/g, "").replace(/^[\u0000-\u0020]+/, "").toLowerCase();
}

/** The character a CSS escape stands for; zero, surrogates and beyond Unicode give U+FFFD. */
function codePointText(code: number): string {
  const invalid = code === 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff);
  return invalid ? "\ufffd" : String.fromCodePoint(code);
}

/** CSS text with comments removed and escapes resolved, the way the style parser sees it. */
function cssView(value: string): string {
  return value
    .replace(/\/\*[\s\S]*?\*\//g, "")
    .replace(/\\([0-9a-f]{1,6})\s?/gi, (_, hex: string) => codePointText(parseInt(hex, 16)))
    .replace(/\\(.)/g, "$1")
    .toLowerCase();
}

/** Attributes whose value is CSS, or takes CSS references. */
const CSS_ATTRIBUTES = [
  "style", "fill", "stroke", "filter", "mask", "clip-path", "marker-start", "marker-mid",
  "marker-end", "cursor",
];

/** Targets of CSS url() references that point outside the document itself ("#id" stays inside). */
function outsideReferences(css: string): string[] {
  return [...css.matchAll(/url\(\s*['"]?([^'")\s]*)/g)]
    .map((match) => match[1])
    .filter((target) => !target.startsWith("#"));
}

interface Finding {
  element: string;
  problem: string;
}

function inspectElement(element: Element): Finding[] {
  const findings: Finding[] = [];
  const tag = element.localName;
  const report = (problem: string) => findings.push({ element: tag, problem });
  if (FORBIDDEN_ELEMENTS.some((name) => name.toLowerCase() === tag.toLowerCase())) report("element kept");
  for (const attribute of [...element.attributes]) {
    const name = attribute.name.toLowerCase();
    if (name.startsWith("on")) report(`handler ${name}`);
    if (ADDRESS_ATTRIBUTES.includes(name)) {
      const isImageSource = tag === "img" && name === "src";
      for (const address of name === "srcset" ? attribute.value.split(",") : [attribute.value]) {
        const seen = browserView(address);
        if (NEVER_SCHEME.test(seen) && !(isImageSource && IMAGE_ONLY_SCHEME.test(seen))) {
          report(`${name}=${seen.slice(0, 60)}`);
        }
        // Remote addresses stay as the sanitiser leaves them: the page's content security policy
        // admits only the page itself, local files and inline data, so nothing remote loads.
        // The end-to-end corpus test proves it against a server that records every request.
      }
    }
    if (!CSS_ATTRIBUTES.includes(name)) continue;
    // CSS may name remote images (the policy blocks them, as above), but never a scheme that
    // reads local files or reaches the page's own origin.
    for (const target of outsideReferences(cssView(attribute.value))) {
      if (NEVER_SCHEME.test(target) && !IMAGE_ONLY_SCHEME.test(target)) {
        report(`${name} refers to url(${target.slice(0, 60)})`);
      }
    }
  }
  return findings;
}

/** Every element below `root`, including the inert contents of template elements. */
function inspect(root: Element | DocumentFragment): Finding[] {
  return [...root.querySelectorAll("*")].flatMap((element) => [
    ...inspectElement(element),
    ...(element instanceof HTMLTemplateElement ? inspect(element.content) : []),
  ]);
}

// The largest cases (20,000 headings, 5,000 footnotes) take a few seconds each under jsdom on a
// loaded machine; the budget is for that, not a speed goal (bench/ measures speed).
const SLOW_CASE_BUDGET_MS = 60_000;

describe("hostile corpus", () => {
  beforeAll(() => {
    expect(cases.length).toBeGreaterThanOrEqual(100);
  });

  function renderCase(name: string, text: string): HTMLElement {
    document.body.innerHTML = pageBody;
    renderDocument(text, `/srv/hostile/${name}`);
    return document.getElementById("content")!;
  }

  it.each(cases)("%s is named and marked as a corpus case", (name, text) => {
    expect(name).toMatch(/^[a-z0-9]+(-[a-z0-9]+)*\.md$/);
    expect(text.startsWith(`hostile case ${name.slice(0, -3)}\n`)).toBe(true);
  });

  // One rendering per case, every property checked on it: the heavy cases cost seconds each.
  it.each(cases)("%s renders inert, stays inert when parsed again, and leaves the notice in charge", (name, text) => {
    const content = renderCase(name, text);
    expect(inspect(content), "as rendered").toEqual([]);

    // A serialise-and-reparse round trip is where mutation shapes turn into live markup. The
    // "freeze-" cases attack cost, not markup; reparsing 20,000 headings takes jsdom minutes.
    if (!name.startsWith("freeze-")) {
      const reparsed = document.createElement("div");
      reparsed.innerHTML = content.innerHTML;
      expect(inspect(reparsed), "parsed again").toEqual([]);
    }

    // The notice is the one page element that follows the document, so an element of the
    // document with its id would come first in an id lookup.
    const before = content.textContent;
    showToast("probe notice 7731");
    expect(document.querySelector("body > #toast")!.textContent).toBe("probe notice 7731");
    expect(content.textContent).toBe(before);
    expect((window as unknown as { __pwned?: unknown }).__pwned).toBeUndefined();
  }, SLOW_CASE_BUDGET_MS);
});
