/**
 * KaTeX draws no math until its fonts are there (its font faces block), and the web view asks
 * for a font only when a laid-out glyph needs it: one more round after the document is in
 * place before its formulas show. A document that may hold math starts loading the two faces
 * nearly every formula uses as soon as its text is known, so they arrive while it is parsed.
 */
const FIRST_SCREEN_MATH_FACES = ["16px KaTeX_Main", "italic 16px KaTeX_Math"];

let requested: Promise<void> | undefined;

/** Math is written between dollar signs; text without one has none to typeset. */
export function preloadMathFontsFor(text: string): void {
  if (text.includes("$")) void preloadAllMathFaces();
}

/** Starts loading the faces (once); settles when they are loaded or could not be. */
export function preloadAllMathFaces(): Promise<void> {
  if (requested || typeof document.fonts?.load !== "function") return requested ?? Promise.resolve();
  // A face that cannot load is drawn with a fallback later, exactly as without this.
  requested = Promise.all(FIRST_SCREEN_MATH_FACES.map((face) => document.fonts.load(face).catch(() => {}))).then(() => {});
  return requested;
}
