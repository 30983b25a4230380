// SKIP names programs and parts; some names hold a comma themselves ("ReText, text preview"), so
// the list is read against the names it may contain, longest first, not just split at commas.
export const SKIPPABLE = [
  "untuned floor",
  "ghostwriter",
  "apostrophe",
  "ReText, web-engine preview",
  "ReText, text preview",
  "big",
  "growth",
  "table",
];

/** The names a SKIP value lists; a piece that names nothing known is an error, not ignored. */
export function parseSkip(value = "", known = SKIPPABLE) {
  const pieces = value.split(",").map((piece) => piece.trim());
  const names = new Set();
  for (let at = 0; at < pieces.length; ) {
    if (pieces[at] === "") {
      at++;
      continue;
    }
    let end = pieces.length;
    while (end > at && !known.includes(pieces.slice(at, end).join(", "))) end--;
    if (end === at) throw new Error(`SKIP: unknown name "${pieces[at]}" (known: ${known.join("; ")})`);
    names.add(pieces.slice(at, end).join(", "));
    at = end;
  }
  return names;
}
