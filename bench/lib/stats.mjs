// Medians, ratios and the printed table.

export function median(values) {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export function ratio(a, b) {
  return Number.isFinite(a) && Number.isFinite(b) && b !== 0 ? a / b : NaN;
}

export function fmt(value, unit = "") {
  if (typeof value === "string") return value;
  if (!Number.isFinite(value)) return "n/a";
  const digits = Math.abs(value) >= 100 ? 0 : Math.abs(value) >= 10 ? 1 : 2;
  return value.toFixed(digits) + unit;
}

/** Prints rows of [figure, measure, value, note] as an aligned Markdown table. */
export function printTable(rows, out = process.stdout) {
  const header = ["#", "measure", "value", "note"];
  const all = [header, ...rows.map((row) => row.map((cell) => String(cell)))];
  const widths = header.map((_, c) => Math.max(...all.map((row) => (row[c] ?? "").length)));
  const line = (row) => "| " + row.map((cell, c) => (cell ?? "").padEnd(widths[c])).join(" | ") + " |";
  out.write(line(header) + "\n");
  out.write("|" + widths.map((w) => "-".repeat(w + 2)).join("|") + "|\n");
  for (const row of all.slice(1)) out.write(line(row) + "\n");
}
