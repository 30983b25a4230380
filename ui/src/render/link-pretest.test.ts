import { describe, expect, it } from "vitest";
import { createMarkdownRenderer } from "./markdown";
import { mayHoldLink } from "./link-pretest";

const md = createMarkdownRenderer();
// The linkifier's own test, as configured for the page, without the pretest in front of it.
const linkifierTest = (text: string): boolean =>
  Object.getPrototypeOf(md.linkify).test.call(md.linkify, text);

describe("link pretest", () => {
  // One text per way the linkifier finds a link; each must still become a link.
  it.each([
    ["a scheme", "see http://example.org now", "http://example.org"],
    ["an upper-case scheme", "FTP://files.example.org", "FTP://files.example.org"],
    ["a protocol-relative address", "at //example.org/a", "//example.org/a"],
    ["a mailto address", "mailto:someone@example.org", "mailto:someone@example.org"],
    ["a bare e-mail address", "write to someone@example.org", "mailto:someone@example.org"],
    ["a bare www domain", "visit www.example.com today", "http://www.example.com"],
    ["a bare domain", "example.com/path?q=1", "http://example.com/path?q=1"],
    ["a Cyrillic top-level domain", "сайт пример.рф", "http://xn--e1afmkfd.xn--p1ai"],
    ["a punycode domain", "xn--e1afmkfd.xn--p1ai", "http://xn--e1afmkfd.xn--p1ai"],
    ["an IPv6 mail host", "a@[IPv6:::1]", "mailto:a@[IPv6:::1]"],
  ])("keeps %s", (_name, text, href) => {
    expect(mayHoldLink(text)).toBe(true);
    const root = document.createElement("div");
    root.innerHTML = md.render(text);
    expect(root.querySelector("a")?.getAttribute("href")).toBe(href);
  });

  it.each([
    ["plain words", "render the document quickly"],
    ["sentences", "One sentence. Another one; a third, and more!"],
    ["a dot before a line break", "ends here.\nnext line"],
    ["a lone slash", "either/or and 3 / 4"],
  ])("skips %s", (_name, text) => {
    expect(mayHoldLink(text)).toBe(false);
    expect(linkifierTest(text)).toBe(false);
  });

  // Whatever the linkifier accepts, the pretest must accept too. Texts are built from the
  // pieces links are made of, including look-alikes (full-width dot, at and colon).
  it("never refuses a text the linkifier accepts", () => {
    const pieces = [
      "http://", "ftp:", "mailto:", "www", "example", "com", ".com", "рф", "пример", "xn--p1ai",
      "a1", "me@", "255", ".", ":", "/", "//", "@", " ", "\n", "-", "_", "(", ")", "<", ">", "．", "＠",
      "：", "｜", "[IPv6:::1]", "?q=1", "#top",
    ];
    let seed = 16;
    const random = (n: number): number => {
      seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
      return (seed >>> 8) % n;
    };
    const schemas = new Map<string, number>();
    for (let i = 0; i < 50_000; i++) {
      let text = "";
      for (let n = 1 + random(7); n > 0; n--) text += pieces[random(pieces.length)];
      if (!linkifierTest(text)) continue;
      expect(mayHoldLink(text), JSON.stringify(text)).toBe(true);
      for (const { schema } of md.linkify.match(text) ?? []) schemas.set(schema, (schemas.get(schema) ?? 0) + 1);
    }
    // the texts reached every kind of link: bare domains (""), schemes, "//" and e-mail
    for (const schema of ["", "http:", "ftp:", "//", "mailto:"]) expect(schemas.get(schema) ?? 0, schema).toBeGreaterThan(10);
  });
});
