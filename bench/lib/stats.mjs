// Medians, ratios and the printed table.
import os from "node:os";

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

/**
 * Prints rows of [figure, measure, value, goal, verdict, note] (or [figure, measure, value, note]
 * for a figure without a goal) as an aligned Markdown table.
 */
export function printTable(rows, out = process.stdout) {
  const header = ["#", "measure", "value", "goal", "verdict", "note"];
  const full = (row) => (row.length === 4 ? [row[0], row[1], row[2], "", "", row[3]] : row);
  const all = [header, ...rows.map((row) => full(row).map((cell) => String(cell)))];
  const widths = header.map((_, c) => Math.max(...all.map((row) => (row[c] ?? "").length)));
  const line = (row) => "| " + row.map((cell, c) => (cell ?? "").padEnd(widths[c])).join(" | ") + " |";
  out.write(line(header) + "\n");
  out.write("|" + widths.map((w) => "-".repeat(w + 2)).join("|") + "|\n");
  for (const row of all.slice(1)) out.write(line(row) + "\n");
}

/** "met" / "not met" for a goal check; "n/a" when there was nothing to check. */
export function verdict(met) {
  return met === null || met === undefined || Number.isNaN(met) ? "n/a" : met ? "met" : "not met";
}

/** How many runs and how far apart they fell: "n=5, 1210–1390". */
export function spread(values, unit = "") {
  const finite = values.filter((v) => Number.isFinite(v));
  if (finite.length === 0) return `n=${values.length}, none finished`;
  const failed = values.length - finite.length;
  return `n=${finite.length}, ${fmt(Math.min(...finite))}–${fmt(Math.max(...finite), unit)}${failed ? `, ${failed} failed` : ""}`;
}

/** The median of the ratios of runs taken side by side (a[i] / b[i]): drift between rounds cancels. */
export function pairedRatio(a, b) {
  return median(a.map((value, i) => ratio(value, b[i])));
}

/** The least-squares slope of log(y) over log(x): 1 is linear growth. */
export function growthExponent(points) {
  const usable = points.filter(([x, y]) => x > 0 && y > 0);
  if (usable.length < 2) return NaN;
  const xs = usable.map(([x]) => Math.log(x));
  const ys = usable.map(([, y]) => Math.log(y));
  const mx = xs.reduce((s, v) => s + v, 0) / xs.length;
  const my = ys.reduce((s, v) => s + v, 0) / ys.length;
  let num = 0;
  let den = 0;
  for (let i = 0; i < xs.length; i++) {
    num += (xs[i] - mx) * (ys[i] - my);
    den += (xs[i] - mx) ** 2;
  }
  return num / den;
}

/** The one-minute load average now. */
export function load() {
  return os.loadavg()[0];
}

/** The load averages seen during a figure: "load 3.1–5.2". */
export function loadRange(loads) {
  return `load ${fmt(Math.min(...loads))}–${fmt(Math.max(...loads))}`;
}
