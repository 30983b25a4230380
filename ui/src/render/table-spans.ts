/**
 * Cuts cell spans to the table's real extent. A span may legally reach 65,534 rows and 1,000
 * columns, and the web view lays out the whole implied grid: a handful of such cells never
 * finishes. A row span cannot reach past its row group anyway (the table model ends it there),
 * and a column span is cut to the most cells any row of the table has, so the grid stays about
 * as large as the table's own cells. Ordinary tables are left exactly as written.
 */
export function boundTableSpans(root: ParentNode): void {
  for (const table of root.querySelectorAll("table")) {
    const groups = new Map<Element | null, HTMLTableRowElement[]>();
    let width = 1;
    for (const row of (table as HTMLTableElement).rows) {
      const group = groups.get(row.parentElement) ?? [];
      if (!group.length) groups.set(row.parentElement, group);
      group.push(row);
      width = Math.max(width, row.cells.length);
    }
    for (const rows of groups.values()) {
      rows.forEach((row, index) => {
        const rowsLeft = rows.length - index;
        for (const cell of row.cells) {
          if (cell.rowSpan > rowsLeft) cell.rowSpan = rowsLeft;
          if (cell.colSpan > width) cell.colSpan = width;
        }
      });
    }
  }
}
