// The speed work must not change what is shown: every document renders into exactly the same
// #content as through the plain one-pass pipeline, the reference here. The reference is the same
// modules with each speed-up switched off; a later speed-up adds its switch to SPEED_UPS_OFF.
// The progressive rendering (pieces from the parser, sanitised and inserted one by one) is
// compared too, with pieces as small as they can be: cut at every place where a cut is allowed.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { loadSkeleton } from "../testing/skeleton";

type RenderDocument = (text: string, path: string) => void | Promise<void>;

const ROOT = join(import.meta.dirname, "../../..");

// Each speed-up's module, standing in for it with the plain behaviour.
const linkPretestOff = vi.fn((md: unknown) => md);
const SPEED_UPS_OFF: Record<string, () => object> = {
  "./link-pretest": () => ({ withLinkPretest: linkPretestOff }),
  "./math-cache": () => ({ withFormulaCache: (katex: object) => katex }),
  // the sanitiser over the whole document, as one call
  "./sanitize-blocks": () => ({
    sanitizeBlocks: (html: string, settings: object, purifier: { sanitize(h: string, s: object): unknown }) =>
      purifier.sanitize(html, settings),
  }),
};

async function loadPipeline(speedUps: boolean): Promise<RenderDocument> {
  vi.resetModules();
  for (const [module, off] of Object.entries(SPEED_UPS_OFF)) {
    if (speedUps) vi.doUnmock(module);
    else vi.doMock(module, off);
  }
  const pipeline = await import("./index");
  await pipeline.loadMarkdownStage();
  return pipeline.renderDocument;
}

/**
 * The progressive pipeline. Short documents are cut into pieces as small as they may be: at
 * every place where a cut is allowed. Longer ones get the pieces the viewer cuts.
 */
async function loadProgressive(): Promise<RenderDocument> {
  vi.resetModules();
  for (const module of Object.keys(SPEED_UPS_OFF)) vi.doUnmock(module);
  const { PIECE_SIZES } = await import("./pieces");
  const viewerSizes = { ...PIECE_SIZES };
  const { LONG_BLOCK, renderProgressively } = await import("./progressive");
  const viewerLongBlock = { ...LONG_BLOCK };
  return async (text, path) => {
    const finest = text.length < 64 * 1024;
    PIECE_SIZES.first = finest ? 1 : viewerSizes.first;
    PIECE_SIZES.rest = finest ? 1 : viewerSizes.rest;
    // Tables and lists grow in insertions as long as themselves from a small length on.
    Object.assign(LONG_BLOCK, finest ? { length: 1024, mostAdded: 4096 } : viewerLongBlock);
    const job = renderProgressively(text, path);
    if (!(await job.complete)) throw new Error("the rendering was cancelled");
  };
}

/** The Markdown files under a folder of the repository, by their path in it. */
function markdownFilesUnder(folder: string): string[] {
  return readdirSync(join(ROOT, folder), { recursive: true, encoding: "utf8" })
    .filter((name) => name.endsWith(".md"))
    .sort()
    .map((name) => join(folder, name));
}

interface Generator {
  bigDocument(): string;
  readmeDocument(): string;
  tableDocument(rows: number): string;
}

/**
 * Tables whose rows cross pieces: plain rows (appended without the sanitiser) next to rows with
 * links, images, math, footnote references, escapes and missing cells (which take its path),
 * a table right after a table, and blocks after the last one.
 */
function mixedTablesDocument(rows: number): string {
  const cells = [
    (n: number) => `| ${n} | plain *em* **strong** ~~gone~~ \`code\` | a &amp; b < c > d "q" &copy; | ${n}.5 |`,
    (n: number) => `| ${n} | [link ${n}](other.md) | ![image](pic${n}.png) | www.example.com |`,
    (n: number) => `| ${n} | $x^${n}$ | note[^${n % 3}] | escaped \\| pipe |`,
    (n: number) => `| ${n} | only two |`,
    (n: number) => `| ${n} | <b>raw</b> | | |`,
  ];
  const table = (kinds: number[]) => [
    "| # | text | more | value |",
    "|--:|:--|:-:|---|",
    ...Array.from({ length: rows }, (_, n) => cells[kinds[n % kinds.length]](n)),
  ].join("\n");
  return [
    "# Tables",
    table([0, 0, 0, 1, 0, 2, 3]),
    table([0]),
    "After the tables, a paragraph.",
    "[^0]: zero\n[^1]: one\n[^2]: two",
  ].join("\n\n") + "\n";
}

/**
 * Lists whose items cross pieces: tight and loose, bullets and numbers with a start, task
 * items first and only further on, nested lists, footnote references and a definition inside
 * items, quotes, code, math, raw HTML open across items, and a list right after a list.
 */
function listsDocument(items: number): string {
  const item = (n: number) =>
    [
      `plain item ${n} with *em* and \`code\``,
      `item ${n} with a note[^${n % 3}] and www.example.com`,
      `item ${n} holding a list\n  1. inner ${n}\n  2. inner with $x^${n % 9}$\n     - deeper`,
      `item ${n} then a quote\n\n  > quoted ${n}`,
      `item ${n} <b>raw bold\n  across</b> and back`,
      `[${n % 2 ? "x" : " "}] task-looking item ${n}`,
    ][n % 6];
  const list = (marker: (n: number) => string, separator: string, kinds: (n: number) => number) =>
    Array.from({ length: items }, (_, n) => `${marker(n)}${item(kinds(n)).replaceAll("\n", `\n${" ".repeat(marker(n).length)}`)}`).join(separator);
  return [
    "# Lists",
    list(() => "- ", "\n", (n) => n),
    "A paragraph between the lists.",
    list((n) => `${n + 7}. `, "\n\n", (n) => n),
    list(() => "* ", "\n", (n) => (n < items / 2 ? 0 : 5)),
    list(() => "+ ", "\n\n", () => 5),
    "- [^2]: a definition inside an item\n- after it",
    "[^0]: zero\n[^1]: one",
    "After the lists, a paragraph.",
  ].join("\n\n") + "\n";
}

/** Link look-alikes and real links in every form the linkifier knows, near each other. */
function linkDenseDocument(): string {
  const lines = [
    "http://example.org/a, https://example.org/b?c=d#e and ftp://files.example.org.",
    "Mail someone@example.org or mailto:other@example.org; not a@b or @handle.",
    "Bare www.example.com, example.com/path, пример.рф, xn--e1afmkfd.xn--p1ai and 192.168.0.1.",
    "Protocol-relative //example.org/x, but not 3/4 or either/or; version 1.2.3, e.g. this.",
    "Inside `code http://example.org` and <a href=\"#x\">html www.example.com</a> and [text](www.example.com).",
    "Full-width look-alikes: www．example．com, someone＠example.org, http：//example.org.",
    "Only one link here, пример.рф",
    "End of a line with a dot.\nnext.line and a.b.c and **example.com** and _www.example.com_.",
    "Made by entities and escapes: www&#46;example.com, someone&#64;example.org, www\\.example.com, http&#58;//example.org.",
    "[a link](https://example.org/x) beside notes/file.md#top, [www.example.com](other.md) and then example.net.",
  ];
  const blocks: string[] = [];
  for (let i = 0; i < 200; i++) {
    const line = lines[i % lines.length];
    blocks.push(i % 3 === 0 ? `- ${line}` : i % 3 === 1 ? `> ${line}` : line);
  }
  return blocks.join("\n\n") + "\n";
}

/** Where two renderings first differ, with some context, or undefined when they are equal. */
function firstDifference(actual: string, expected: string): string | undefined {
  if (actual === expected) return undefined;
  let at = 0;
  while (at < actual.length && actual[at] === expected[at]) at++;
  const around = (text: string) => JSON.stringify(text.slice(Math.max(0, at - 80), at + 80));
  return `differs at ${at} of ${actual.length}/${expected.length}:\n  got  ${around(actual)}\n  want ${around(expected)}`;
}

let optimised: RenderDocument;
let progressive: RenderDocument;
let reference: RenderDocument;

/** What a pipeline puts into #content, or the error it fails with. */
async function shown(render: RenderDocument, text: string, path: string): Promise<string> {
  try {
    await render(text, path);
  } catch (error) {
    return `error: ${String(error)}`;
  }
  return document.getElementById("content")!.innerHTML;
}

async function expectSameRendering(text: string, path: string): Promise<void> {
  const want = await shown(reference, text, path);
  expect(firstDifference(await shown(optimised, text, path), want)).toBeUndefined();
  expect(firstDifference(await shown(progressive, text, path), want), "progressive").toBeUndefined();
}

beforeAll(async () => {
  loadSkeleton();
  optimised = await loadPipeline(true);
  reference = await loadPipeline(false);
  progressive = await loadProgressive();
});

describe("rendering with the speed-ups equals the plain pipeline", () => {
  it("builds the reference with every speed-up switched off", () => {
    expect(linkPretestOff).not.toHaveBeenCalled();
    void reference("www.example.com", "/tmp/a.md");
    expect(linkPretestOff).toHaveBeenCalledTimes(1);
  });

  // Two renderings of the largest corpus cases (20,000 headings) take about a minute under jsdom
  // on a loaded machine: the budget only stops a hang, it is not a speed goal (bench/ is).
  it.each([
    ...markdownFilesUnder("tests/fixtures"),
    ...markdownFilesUnder("tests/hostile"),
  ])("%s", async (file) => {
    const path = join(ROOT, file);
    await expectSameRendering(readFileSync(path, "utf8"), path);
  }, 300_000);

  it("a document dense with links and look-alikes", async () => {
    await expectSameRendering(linkDenseDocument(), "/tmp/links.md");
  });

  describe("benchmark documents", async () => {
    const generator = (await import(join(ROOT, "bench/gen_docs.mjs"))) as Generator;
    // where the benchmark writes them, beside their images
    const path = join(ROOT, "bench/out/big.md");
    it("the README-like document", async () => {
      await expectSameRendering(generator.readmeDocument(), path);
    });
    // About 200 KB of table rows: pieces as the viewer cuts them, most of them plain rows.
    it("a long table", async () => {
      await expectSameRendering(`${generator.tableDocument(5000)}\nThe paragraph after it.\n`, path);
    }, 120_000);
    it("long tables of plain rows and rows that need the sanitiser, cut everywhere", async () => {
      await expectSameRendering(mixedTablesDocument(60), path);
    }, 120_000);
    it("the same, in the pieces the viewer cuts", async () => {
      await expectSameRendering(mixedTablesDocument(1500), path);
    }, 120_000);
    it("long lists of every kind, cut everywhere", async () => {
      await expectSameRendering(listsDocument(30), path);
    }, 120_000);
    it("long lists in the pieces the viewer cuts", async () => {
      await expectSameRendering(listsDocument(600), path);
    }, 120_000);
    // About 1 MB: some seconds per rendering here, more on a loaded machine.
    it("the 1 MB document", async () => {
      await expectSameRendering(generator.bigDocument(), path);
    }, 120_000);
  });
});
