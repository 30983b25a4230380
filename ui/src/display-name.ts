/**
 * File names as the page shows them. A name may hold any character but "/" and NUL: line
 * breaks and other control characters, which would vanish or break the line, and bidi
 * controls, which would reorder the text around the name ("x\u202Edm.exe — Orvelle" reads
 * backwards). Such characters are shown visibly, and a name that could still steer the
 * direction of its surroundings is isolated in the window title.
 */

/** C0 controls become their pictures (U+2400…U+241F), DEL U+2421; C1 and line separators U+FFFD. */
const CONTROL = /[\u0000-\u001f\u007f-\u009f\u2028\u2029]/g;
/** Embeddings, overrides and isolates: each opens a direction run that could outlive the name. */
const BIDI_CONTROL = /[\u202a-\u202e\u2066-\u2069]/g;
/** Right-to-left letters and marks: they make the name's run right to left. */
const RIGHT_TO_LEFT = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefe\u200f\u061c\u{10800}-\u{10fff}\u{1e800}-\u{1efff}]/u;

const FIRST_STRONG_ISOLATE = "\u2068";
const POP_DIRECTIONAL_ISOLATE = "\u2069";

function pictureOf(control: string): string {
  const code = control.charCodeAt(0);
  if (code < 0x20) return String.fromCharCode(0x2400 + code);
  return code === 0x7f ? "\u2421" : "\ufffd";
}

/** The text with every control and bidi control character replaced by a visible one. */
export function visibleText(text: string): string {
  return text.replace(CONTROL, pictureOf).replace(BIDI_CONTROL, "\ufffd");
}

/**
 * The name as it goes into a line of other text (the window title): visible, and wrapped in
 * FSI…PDI when it held anything that steers direction, so that the surrounding text keeps its
 * own order. Ordinary names come back unchanged.
 */
export function isolatedName(name: string): string {
  const shown = visibleText(name);
  const steers = shown !== name || RIGHT_TO_LEFT.test(shown);
  return steers ? FIRST_STRONG_ISOLATE + shown + POP_DIRECTIONAL_ISOLATE : shown;
}
