/** Tables with column widths weighed by their longest cell text, plus the spacer after them. */
import { AlignmentType, ShadingType, WidthType } from "./values";
import { Paragraph, Table, TableCell, TableRow } from "./model";
import { maxOf, rowCells, tableRows, textLength } from "../walk";
import type { ExportContext } from "./context";
import { childRuns } from "./runs";
import { HEADER_FILL, TABLE_WIDTH } from "./styles";

const MAX_WEIGHT = 60;
const MIN_WEIGHT = 4;

/** Weight of a column: its longest cell text (capped at 60, at least 4) over all rows. */
export function columnWidths(rows: Element[][]): number[] {
  const columns = maxOf(rows.map((cells) => cells.length), 0);
  const weights = Array.from({ length: columns }, (_, c) =>
    maxOf(rows.map((cells) => Math.min(MAX_WEIGHT, textLength(cells[c]?.textContent ?? ""))), MIN_WEIGHT),
  );
  const total = weights.reduce((sum, weight) => sum + weight, 0);
  return weights.map((weight) => Math.round((TABLE_WIDTH * weight) / total));
}

function cellAlignment(cell: Element) {
  const align = (cell as HTMLElement).style?.textAlign;
  if (align === "center") return AlignmentType.CENTER;
  if (align === "right") return AlignmentType.RIGHT;
  return undefined;
}

function buildCell(cell: Element | undefined, width: number, context: ExportContext): TableCell {
  const header = cell?.tagName === "TH";
  const alignment = cell && cellAlignment(cell);
  return TableCell({
    width: { size: width, type: WidthType.DXA },
    ...(header && { shading: { type: ShadingType.CLEAR, color: "auto", fill: HEADER_FILL } }),
    children: [
      Paragraph({
        ...(alignment && { alignment }),
        spacing: { after: 0 },
        children: cell ? childRuns(cell, header ? { bold: true } : {}, context) : [],
      }),
    ],
  });
}

/** A table without a single cell gives no table at all (an empty grid is not a valid table). */
export function buildTable(table: Element, context: ExportContext): (Table | Paragraph)[] {
  const rows = tableRows(table);
  const cells = rows.map(rowCells);
  const widths = columnWidths(cells);
  const spacer = Paragraph({ spacing: { after: 60 } });
  if (widths.length === 0) return [spacer];
  const built = Table({
    width: { size: TABLE_WIDTH, type: WidthType.DXA },
    columnWidths: widths,
    rows: rows.map(
      (row, r) =>
        TableRow({
          ...(row.parentElement?.tagName === "THEAD" && { tableHeader: true }),
          children: widths.map((width, c) => buildCell(cells[r][c], width, context)),
        }),
    ),
  });
  return [built, spacer];
}
