// Very large documents: a 50 MB file and a table of 100,000 rows. The host's main loop keeps
// answering within the bound while the page works; the page ends by showing the document or an
// error, nothing crashes, and an ordinary document opens afterwards.
import { describeDocuments } from "./hostile-responsiveness.mjs";

// CPU time the viewer's processes may spend on one document, whatever the machine's load.
const cpuBudgetMs = 300_000;
// The table takes the viewer about 4 GB; beyond 6 GB the machine itself starts to suffer.
const memoryBoundMb = 6_144;

/** About 50 MB of ordinary prose, headings, lists and code. */
function fiftyMegabytes() {
  const section = (i) => `## Section ${i}\n\n${"Plain words with *some emphasis* and a [link](other.md). ".repeat(20)}\n\n- item one\n- item two\n\n\`\`\`\ncode ${i}\n\`\`\`\n\n`;
  const parts = [];
  let size = 0;
  for (let i = 0; size < 50 * 1024 * 1024; i++) {
    const part = section(i);
    parts.push(part);
    size += part.length;
  }
  return parts.join("");
}

// The 50 MB document first: a page still laying out the huge table would slow it down.
const DOCUMENTS = {
  "fifty-megabytes": fiftyMegabytes,
  "table-100000-rows": () => ["| a | b | c |", "|---|:-:|--:|", ...Array.from({ length: 100_000 }, (_, i) => `| ${i} | *${i}* | \`${i}\` |`)].join("\n"),
};

describeDocuments("very large documents", DOCUMENTS, { cpuBudgetMs, memoryBoundMb });
