// A long list, end to end: its first items show while the rest arrives, and once complete it
// is one list holding every item in order (numbered from its start), with the paragraph after
// it, and the End key reaches its last item. Its items are separated by blank lines, so the
// Markdown sees one block however long it is.
import { it } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { start } from "./lib/app.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { waitForDocument, waitUntilInView } from "./lib/viewer.mjs";

const ITEMS = 20_000;
const START = 5;
const lastNumber = START + ITEMS - 1;

function longList() {
  const items = [];
  for (let n = START; n <= lastNumber; n++) items.push(`${n}. item *${n}* of \`${lastNumber}\`, with [a link](#top)`);
  return `# A long list\n\n${items.join("\n\n")}\n\nThe paragraph after the list.\n`;
}

const folder = scratchFolder({ "long-list.md": longList() });

it("a long list arrives in pieces, whole in the end, and its last item is reachable", async (t) => {
  const app = await start({ args: [path.join(folder, "long-list.md")] });
  t.after(() => app.stop());
  const first = await waitForDocument(app, `item ${START} of ${lastNumber}`, { timeout: 120_000 });
  assert.equal(first.content.includes(`item ${lastNumber} of`), false, "the first items came before the last");
  await app.waitFor(
    () => app.execute(() => document.getElementById("content").textContent.includes("The paragraph after the list.")),
    { timeout: 600_000, interval: 250, message: "the paragraph after the list" },
  );
  const shape = await app.execute(() => {
    const lists = document.querySelectorAll("#content > ol");
    const items = lists[0].children;
    const last = items[items.length - 1];
    return {
      lists: lists.length,
      start: lists[0].getAttribute("start"),
      items: items.length,
      allItems: [...items].every((item) => item.localName === "li" && item.firstElementChild?.localName === "p"),
      last: last.textContent.trim(),
      emphasis: last.querySelector("em")?.textContent,
      after: lists[0].nextElementSibling?.textContent,
    };
  });
  assert.deepEqual(shape, {
    lists: 1,
    start: String(START),
    items: ITEMS,
    allItems: true,
    last: `item ${lastNumber} of ${lastNumber}, with a link`,
    emphasis: String(lastNumber),
    after: "The paragraph after the list.",
  });

  await app.key("End");
  await waitUntilInView(app, "#content > ol > li:last-child", { timeout: 60_000, message: "the last item in view after End" });
});
