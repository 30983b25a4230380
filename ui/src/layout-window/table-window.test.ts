import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { isWindowable, TABLE_WINDOW, TableWindow } from "./table-window";
import { ViewFrame } from "./view-frame";

const ROWS = 200;
const usual = TABLE_WINDOW.rows;
beforeAll(() => (TABLE_WINDOW.rows = ROWS));
afterAll(() => (TABLE_WINDOW.rows = usual));

/** A rendered table of `rows` plain rows (a number, an emphasised word, a code run), `edit` applied. */
function table(rows = ROWS, edit: (table: HTMLTableElement) => void = () => {}): HTMLTableElement {
  const body = Array.from(
    { length: rows },
    (_, i) => `<tr>\n<td style="text-align:right">${i}</td>\n<td>row <em>${i}</em></td>\n<td><code>x${i}</code></td>\n</tr>\n`,
  ).join("");
  const holder = document.createElement("div");
  holder.innerHTML = `<table>\n<thead>\n<tr>\n<th>n</th>\n<th>words</th>\n<th>code</th>\n</tr>\n</thead>\n<tbody>\n${body}</tbody>\n</table>`;
  const element = holder.querySelector("table")!;
  edit(element);
  document.body.replaceChildren(holder);
  return element;
}

const frame = new ViewFrame(document.createElement("div"), document.createElement("div"));
const cell = (row: Element, column: number) => row.children[column];

describe("which tables a stand-in shows", () => {
  const cases: [string, (table: HTMLTableElement) => void, boolean][] = [
    ["plain rows", () => {}, true],
    ["a link in one row", (t) => (cell(t.tBodies[0].rows[150], 1).innerHTML = '<a href="#x">x</a>'), false],
    ["an image in one row", (t) => cell(t.tBodies[0].rows[10], 2).append(document.createElement("img")), false],
    ["a cell with an id", (t) => (cell(t.tBodies[0].rows[3], 0).id = "fn1"), false],
    ["a task checkbox", (t) => cell(t.tBodies[0].rows[3], 0).append(document.createElement("input")), false],
    ["a second body", (t) => t.append(document.createElement("tbody")), false],
    ["a caption", (t) => t.prepend(document.createElement("caption")), false],
  ];
  it.each(cases)("%s", (_, edit, expected) => {
    expect(isWindowable(table(ROWS, edit))).toBe(expected);
  });

  it("not a short one", () => {
    expect(isWindowable(table(ROWS - 1))).toBe(false);
  });
});

describe("a table's stand-in", () => {
  it("copies exactly the rows asked for, in order between its spacers, keeping copies still wanted", () => {
    const real = table();
    const standIn = new TableWindow(real, frame, () => {});
    standIn.showRows({ first: 100, end: 110 }, 0, 0);
    const before = [...standIn.element.querySelector("tbody")!.rows];
    standIn.showRows({ first: 105, end: 120 }, 0, 0);
    const rows = [...standIn.element.querySelector("tbody")!.rows];
    expect(rows[0].getAttribute("aria-hidden")).toBe("true");
    expect(rows[rows.length - 1].getAttribute("aria-hidden")).toBe("true");
    const copies = rows.slice(1, -1);
    expect(copies.map((row) => row.cells[0].textContent)).toEqual(Array.from({ length: 15 }, (_, i) => String(105 + i)));
    // Rows 105–109 kept their copies: what painted or selected them still holds.
    expect(copies.slice(0, 5)).toEqual(before.slice(6, 11));
    standIn.showRows({ first: 180, end: 184 }, 0, 0);
    expect([...standIn.element.querySelectorAll("tbody tr:not([aria-hidden]) td:first-child")].map((c) => c.textContent)).toEqual(["180", "181", "182", "183"]);
    expect(real.tBodies[0].rows).toHaveLength(ROWS);
  });

  it("maps the real table's nodes to their copies, and to nothing while a row is not copied", () => {
    const real = table();
    const standIn = new TableWindow(real, frame, () => {});
    standIn.showRows({ first: 100, end: 120 }, 0, 0);
    const text = cell(real.tBodies[0].rows[110], 1).querySelector("em")!.firstChild!;
    const shown = standIn.shownNode(text)!;
    expect(shown).not.toBe(text);
    expect(standIn.element.contains(shown)).toBe(true);
    expect(shown.textContent).toBe("110");
    expect(shown.parentElement!.closest("tr")!.cells[0].textContent).toBe("110");
    expect(standIn.shownNode(cell(real.tBodies[0].rows[121], 1))).toBeUndefined();
    expect(standIn.shownNode(real)).toBe(standIn.element.querySelector("table"));
    const headCell = real.tHead!.rows[0].cells[2];
    expect(standIn.shownNode(headCell)).toBe(standIn.element.querySelector("thead th:nth-child(3)"));
  });

  it("takes in plain rows the table gains, and refuses any other", () => {
    const real = table();
    const standIn = new TableWindow(real, frame, () => {});
    const body = real.tBodies[0];
    body.append(body.rows[0].cloneNode(true), "\n", body.rows[1].cloneNode(true));
    expect(standIn.catchUp()).toBe(true);
    expect(standIn.rowCount).toBe(ROWS + 2);
    const linked = body.rows[0].cloneNode(true) as HTMLTableRowElement;
    linked.cells[1].innerHTML = '<a href="https://example.org">x</a>';
    body.append(linked);
    expect(standIn.catchUp()).toBe(false);
  });
});
