#!/usr/bin/env node
// Writes the benchmark documents: a ~1 MB mixed Markdown document (big.md), a ~20 KB README-like
// one (readme.md) and the few local images they show. The same seed always gives the same bytes;
// the page's tests render the same documents.
//
//   node bench/gen_docs.mjs [outDir]     (default: bench/out)
import { mkdirSync, writeFileSync } from "node:fs";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { writePng } from "./lib/png.mjs";
import { codeBlock, LANGUAGES } from "./lib/code_samples.mjs";

const SEED = 20261217;
const BIG_BYTES = 1_000_000;
const README_BYTES = 20_000;

// mulberry32: tiny, fast and identical on every platform.
function rng(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (lo, hi) => lo + Math.floor(next() * (hi - lo + 1)),
    pick: (list) => list[Math.floor(next() * list.length)],
  };
}

const WORDS = (
  "viewer render document window stream buffer layout parser token inline block anchor " +
  "margin border column number value section figure table formula source output input " +
  "theme light dark paper ink letter word phrase reader writer engine module bridge host " +
  "page script style font glyph line break space indent quote footnote image path folder " +
  "file system memory process thread signal event queue timer frame pixel vector matrix " +
  "sum integral limit series field ring group order graph node edge weight cost budget " +
  "quick brown lazy bright calm sharp gentle steady careful simple plain exact small wide " +
  "fast slow early late open close begin end first last inner outer upper lower middle " +
  "résumé naïve café straße überall garçon"
).split(" ");

const INLINE_MATH = [
  (r) => `$x_${r.int(1, 9)}^2 + y^2 = z^2$`,
  (r) => `$\\alpha_{${r.int(1, 20)}} + \\beta$`,
  (r) => `$\\frac{${r.int(1, 99)}}{${r.int(2, 99)}}$`,
  (r) => `$\\sum_{k=1}^{${r.int(2, 50)}} k^2$`,
  (r) => `$\\sqrt{${r.int(2, 99)}}$`,
  () => `$e^{i\\pi} + 1 = 0$`,
  (r) => `$\\lim_{n \\to \\infty} (1 + 1/n)^{${r.int(1, 9)}n}$`,
  (r) => `$f(x) = ${r.int(2, 9)}x^3 - x$`,
];

const DISPLAY_MATH = [
  (r) => `\\int_0^{${r.int(1, 9)}} x^2 \\, dx = \\frac{${r.int(1, 9)}^3}{3}`,
  (r) => `\\begin{pmatrix} ${r.int(1, 9)} & ${r.int(1, 9)} \\\\ ${r.int(1, 9)} & ${r.int(1, 9)} \\end{pmatrix}`,
  (r) => `\\sum_{n=0}^{\\infty} \\frac{x^n}{n!} = e^x \\quad (x = ${r.int(1, 9)})`,
  () => `\\nabla \\cdot \\mathbf{E} = \\frac{\\rho}{\\varepsilon_0}`,
  (r) => `\\left( \\sum_{k=1}^{${r.int(3, 30)}} a_k b_k \\right)^2 \\le \\left( \\sum a_k^2 \\right) \\left( \\sum b_k^2 \\right)`,
];

const IMAGES = ["images/chart.png", "images/photo.png", "images/diagram.png", "images/icon.png"];

function sentence(r, extras = {}) {
  const words = [];
  const count = r.int(8, 18);
  for (let i = 0; i < count; i++) {
    let word = r.pick(WORDS);
    const roll = r.next();
    if (roll < 0.05) word = `*${word}*`;
    else if (roll < 0.08) word = `**${word}**`;
    else if (roll < 0.1) word = `\`${word}()\``;
    else if (roll < 0.11) word = `~~${word}~~`;
    else if (roll < 0.13) word = `[${word}](https://example.org/${r.pick(WORDS)}/${r.int(1, 999)})`;
    else if (roll < 0.14) word = `[${word}](notes/${r.pick(WORDS)}.md#${r.pick(WORDS)})`;
    words.push(word);
  }
  if (extras.math) words.splice(r.int(1, words.length - 1), 0, r.pick(INLINE_MATH)(r));
  if (extras.footnote) words.push(`[^${extras.footnote}]`);
  const text = words.join(" ");
  return text[0].toUpperCase() + text.slice(1) + ".";
}

function paragraph(r, extras = {}) {
  const sentences = [];
  const count = r.int(3, 6);
  for (let i = 0; i < count; i++) {
    sentences.push(sentence(r, i === 0 ? extras : {}));
  }
  return sentences.join(" ");
}

function table(r, n) {
  const columns = r.int(3, 6);
  const header = Array.from({ length: columns }, (_, c) => (c === 0 ? "Name" : r.pick(WORDS)));
  const align = Array.from({ length: columns }, (_, c) => [":--", ":-:", "--:", "---"][(c + n) % 4]);
  const rows = [`| ${header.join(" | ")} |`, `|${align.join("|")}|`];
  for (let i = 0, count = r.int(6, 14); i < count; i++) {
    const cells = Array.from({ length: columns }, (_, c) =>
      c === 0 ? `**${r.pick(WORDS)}**` : c % 2 ? String(r.int(0, 99999)) : `${r.pick(WORDS)} ${r.pick(WORDS)}`,
    );
    rows.push(`| ${cells.join(" | ")} |`);
  }
  return rows.join("\n");
}

function nestedList(r) {
  const lines = [];
  for (let i = 0, count = r.int(3, 5); i < count; i++) {
    lines.push(`- ${sentence(r)}`);
    for (let j = 0, sub = r.int(1, 3); j < sub; j++) {
      lines.push(`  ${j + 1}. ${sentence(r)}`);
      if (r.next() < 0.3) lines.push(`     - ${r.pick(WORDS)} ${r.pick(WORDS)}`);
    }
  }
  return lines.join("\n");
}

function taskList(r) {
  const lines = [];
  for (let i = 0, count = r.int(3, 6); i < count; i++) {
    lines.push(`- [${r.next() < 0.5 ? "x" : " "}] ${sentence(r)}`);
  }
  return lines.join("\n");
}

function quote(r) {
  return paragraph(r)
    .split(". ")
    .map((line) => `> ${line}`)
    .join("\n>\n");
}

/** Spreads `total` items over `slots` as evenly as possible: slot i gets share(i). */
function share(total, slots, i) {
  return Math.floor(((i + 1) * total) / slots) - Math.floor((i * total) / slots);
}

export function bigDocument() {
  const r = rng(SEED);
  const SECTIONS = 50;
  const sections = [];
  let footnote = 0;
  let codeIndex = 0;
  for (let s = 0; s < SECTIONS; s++) {
    const blocks = [`## ${s + 1}. ${r.pick(WORDS)} ${r.pick(WORDS)} ${r.pick(WORDS)}`];
    const notes = [];
    const addParagraph = (extras = {}) => blocks.push(paragraph(r, extras));
    // Inline math: 200 over 50 sections; footnotes: 100; code: 200; display math: 50; tables: 20.
    for (let i = 0; i < share(200, SECTIONS, s); i++) addParagraph({ math: true });
    for (let i = 0; i < share(100, SECTIONS, s); i++) {
      footnote += 1;
      addParagraph({ footnote });
      notes.push(`[^${footnote}]: ${sentence(r)}\n    ${sentence(r)}`);
    }
    blocks.push(`### ${r.pick(WORDS)} ${r.pick(WORDS)}`);
    for (let i = 0; i < share(200, SECTIONS, s); i++) {
      blocks.push(codeBlock(r, LANGUAGES[codeIndex % LANGUAGES.length]));
      codeIndex += 1;
      addParagraph();
    }
    blocks.push(`$$\n${r.pick(DISPLAY_MATH)(r)}\n$$`);
    if (s % 5 === 0 || s % 5 === 2) blocks.push(table(r, s));
    blocks.push(nestedList(r), taskList(r), quote(r));
    if (s % 10 === 3) {
      const image = IMAGES[Math.floor(s / 10) % IMAGES.length];
      blocks.push(`![Figure ${s + 1}: ${r.pick(WORDS)}](${image} "${r.pick(WORDS)}")`);
    }
    sections.push({ blocks, notes });
  }
  // Pad with plain paragraphs, round-robin over the sections, to the target size.
  const size = () =>
    sections.reduce((sum, { blocks, notes }) => sum + [...blocks, ...notes].join("\n\n").length + 2, 0);
  for (let i = 0; size() < BIG_BYTES; i++) {
    const { blocks } = sections[i % SECTIONS];
    blocks.splice(r.int(1, blocks.length), 0, paragraph(r));
  }
  const body = sections.map(({ blocks, notes }) => [...blocks, ...notes].join("\n\n")).join("\n\n");
  return `# Benchmark document\n\n${body}\n`;
}

export function readmeDocument() {
  const r = rng(SEED + 1);
  const parts = [
    "# orbit-cache",
    "A small, fast cache for " + sentence(r),
    paragraph(r),
    "## Installation",
    "```bash\nsudo apt-get install -y build-essential cmake\ncmake --preset release && cmake --build --preset release\n```",
    "## Usage",
    paragraph(r, { math: true }),
    codeBlock(r, "python"),
    "## Features",
    taskList(r),
    nestedList(r),
    "## Options",
    table(r, 1),
    `![Diagram](${IMAGES[2]})`,
  ];
  let footnote = 0;
  let language = 0;
  while (parts.join("\n\n").length < README_BYTES - 2000) {
    parts.push(`## ${r.pick(WORDS)} ${r.pick(WORDS)}`, paragraph(r, { footnote: ++footnote }));
    parts.push(codeBlock(r, ["javascript", "rust", "json", "yaml", "go"][language++ % 5]));
    parts.push(quote(r));
  }
  parts.push("## License", "MIT. " + paragraph(r));
  for (let n = 1; n <= footnote; n++) parts.push(`[^${n}]: ${sentence(r)}`);
  return parts.join("\n\n") + "\n";
}

/**
 * The big document scaled to about `bytes`: below its size, its first sections (cut where a
 * section starts); above, copies of it one after another, each copy's footnote labels its own.
 */
export function scaledDocument(big, bytes) {
  if (bytes <= big.length) {
    let end = big.length;
    for (let at = big.indexOf("\n## "); at > 0 && at <= bytes; at = big.indexOf("\n## ", at + 1)) end = at;
    return big.slice(0, end) + "\n";
  }
  const parts = [];
  for (let copy = 1, size = 0; size < bytes; copy++) {
    const part = big.replace(/^# Benchmark document/, `# Part ${copy}`).replace(/\[\^(\d+)\]/g, `[^${copy}-$1]`);
    parts.push(part);
    size += part.length;
  }
  return parts.join("\n");
}

/** A table of `rows` rows and four columns, under a heading. */
export function tableDocument(rows) {
  const lines = ["# A long table", "", "| # | name | kind | value |", "|---:|---|---|---:|"];
  for (let n = 1; n <= rows; n++) {
    lines.push(`| ${n} | ${WORDS[n % WORDS.length]} ${WORDS[(n * 7) % WORDS.length]} | ${WORDS[(n * 13) % WORDS.length]} | ${(n * 37) % 1000}.${n % 100} |`);
  }
  return lines.join("\n") + "\n";
}

function writeImages(outDir) {
  mkdirSync(join(outDir, "images"), { recursive: true });
  const shapes = [
    [640, 360, (x, y) => [x % 256, y % 256, 160]],
    [800, 500, (x, y) => [(x * y) % 256, 120, (x + y) % 256]],
    [480, 320, (x, y) => ((x >> 4) + (y >> 4)) % 2 ? [240, 240, 240] : [40, 80, 160]],
    [128, 128, (x, y) => [255 - x, 2 * y, 128]],
  ];
  IMAGES.forEach((name, i) => {
    const [width, height, colour] = shapes[i];
    writePng(join(outDir, name), width, height, colour);
  });
}

export function generate(outDir) {
  mkdirSync(outDir, { recursive: true });
  writeImages(outDir);
  const big = bigDocument();
  const readme = readmeDocument();
  writeFileSync(join(outDir, "big.md"), big);
  writeFileSync(join(outDir, "readme.md"), readme);
  return { big: Buffer.byteLength(big), readme: Buffer.byteLength(readme) };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = dirname(fileURLToPath(import.meta.url));
  const outDir = process.argv[2] ?? join(here, "out");
  const sizes = generate(outDir);
  console.log(`wrote ${outDir}: big.md ${sizes.big} B, readme.md ${sizes.readme} B`);
}
