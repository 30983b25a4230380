/**
 * KaTeX draws no math until its fonts are there (its font faces block), and the web view asks
 * for a font only when a laid-out glyph needs it: one more round after the document is in
 * place before its formulas show. A document that may hold math starts loading the two faces
 * nearly every formula uses as soon as its text is known, so they arrive while it is parsed.
 */
const FIRST_SCREEN_MATH_FACES = ["16px KaTeX_Main", "italic 16px KaTeX_Math"];

let requested = false;

/** Math is written between dollar signs; text without one has none to typeset. */
export function preloadMathFontsFor(text: string): void {
  if (requested || !text.includes("$") || typeof document.fonts?.load !== "function") return;
  requested = true;
  for (const face of FIRST_SCREEN_MATH_FACES) {
    // A face that cannot load is drawn with a fallback later, exactly as without this.
    document.fonts.load(face).catch(() => {});
  }
}
