import { describe, expect, it } from "vitest";
import { createMarkdownRenderer } from "./markdown";
import { mayHoldBareDomain, mayHoldLink } from "./link-pretest";

const md = createMarkdownRenderer();
// The linkifier's own test, as configured for the page, without the pretests in front of it.
const linkifierTest = (text: string): boolean =>
  Object.getPrototypeOf(md.linkify).test.call(md.linkify, text);
// The top-level domains the linkifier knows for bare domains.
const topLevelDomains = (md.linkify as unknown as { __opts__: { tlds: string[] } }).__opts__.tlds;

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
    ["a bare domain in capitals", "EXAMPLE.COM", "http://EXAMPLE.COM"],
    ["a bare domain after a symbol", "cost $example.com", "http://example.com"],
    ["a bare domain in brackets", "(example.com)", "http://example.com"],
    ["a bare domain in guillemets", "«example.com»", "http://example.com"],
    ["a domain of several labels", "mail.a-b.example.co.uk", "http://mail.a-b.example.co.uk"],
    ["a Cyrillic top-level domain", "сайт пример.рф", "http://xn--e1afmkfd.xn--p1ai"],
    ["a Cyrillic top-level domain in capitals", "сайт пример.РФ", "http://xn--e1afmkfd.xn--s0ai"],
    ["a punycode domain", "xn--e1afmkfd.xn--p1ai", "http://xn--e1afmkfd.xn--p1ai"],
    ["a punycode label ending in a hyphen", "xn--a-.com", "http://xn--a-.com"],
    ["an IPv6 mail host", "a@[IPv6:::1]", "mailto:a@[IPv6:::1]"],
    ["a file name that is a domain", "see file.md", "http://file.md"],
  ])("keeps %s", (_name, text, href) => {
    expect(mayHoldLink(text)).toBe(true);
    expect(md.linkify.test(text)).toBe(true);
    const root = document.createElement("div");
    root.innerHTML = md.render(text);
    expect(root.querySelector("a")?.getAttribute("href")).toBe(href);
  });

  // Texts a cheap test refuses or sends past the fuzzy-domain search: the linkifier finds no
  // link in any of them either.
  it.each([
    ["plain words", "render the document quickly", false],
    ["sentences", "One sentence. Another one; a third, and more!", false],
    ["a dot before a line break", "ends here.\nnext line", false],
    ["a lone slash", "either/or and 3 / 4", false],
    ["numbers and abbreviations", "version 1.2.3, pi is 3.14, e.g. this", false],
    ["a sentence after a dot without a space", "the end.Next one", true],
    ["a domain in a path", "notes/thread.md#dark and ../a.md", false],
    ["a domain after an underscore", "snake_case.py", false],
    ["a domain after a colon", "Note:example.com", false],
    ["a domain after an at sign without a name", "@example.com", false],
    ["a colon without a scheme", "Note: nothing here", false],
    ["a letter that is no top-level domain", "a.b and end.", false],
  ])("finds no link in %s", (_name, text, mayHoldDomain) => {
    expect(mayHoldBareDomain(text)).toBe(mayHoldDomain);
    expect(md.linkify.test(text)).toBe(false);
    expect(linkifierTest(text)).toBe(false);
  });

  it("passes every top-level domain the linkifier knows, in either case", () => {
    expect(topLevelDomains.length).toBeGreaterThan(200);
    for (const domain of topLevelDomains) {
      for (const text of [`example.${domain}`, `Example.${domain.toUpperCase()}/x`, `(a-b.${domain})`]) {
        expect(linkifierTest(text), text).toBe(true);
        expect(md.linkify.test(text), text).toBe(true);
      }
    }
  });

  // The pretests must answer exactly as the linkifier does, both ways. Texts are built from the
  // pieces links are made of, including look-alikes (full-width dot, at and colon) and the
  // characters that may or may not come before a bare domain.
  it("answers as the linkifier does for any text", () => {
    const pieces = [
      "http://", "ftp:", "mailto:", "www", "example", "com", ".com", ".md", ".co", ".uk", ".e", "рф", ".рф",
      "пример", "xn--p1ai", "xn--", "a1", "me@", "255", ".", ":", "/", "//", "@", " ", "\n", "-", "_", "(", ")",
      "<", ">", "$", "#", "é", "«", "．", "＠", "：", "｜", "[IPv6:::1]", "?q=1", "#top",
    ];
    let seed = 16;
    const random = (n: number): number => {
      seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
      return (seed >>> 8) % n;
    };
    const schemas = new Map<string, number>();
    let refusedCheaply = 0;
    for (let i = 0; i < 50_000; i++) {
      let text = "";
      for (let n = 1 + random(7); n > 0; n--) text += pieces[random(pieces.length)];
      const expected = linkifierTest(text);
      expect(md.linkify.test(text), JSON.stringify(text)).toBe(expected);
      if (expected) {
        expect(mayHoldLink(text), JSON.stringify(text)).toBe(true);
        for (const { schema } of md.linkify.match(text) ?? []) schemas.set(schema, (schemas.get(schema) ?? 0) + 1);
      } else if (!mayHoldBareDomain(text) && /\.(рф|[a-z]{2})/i.test(text)) {
        refusedCheaply++;
      }
    }
    // the texts reached every kind of link: bare domains (""), schemes, "//" and e-mail
    for (const schema of ["", "http:", "ftp:", "//", "mailto:"]) expect(schemas.get(schema) ?? 0, schema).toBeGreaterThan(10);
    // and many texts with a top-level domain in them that the cheap test refused
    expect(refusedCheaply).toBeGreaterThan(1000);
  });
});
