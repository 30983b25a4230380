import hljs from "highlight.js/lib/common";

/**
 * markdown-it's highlight callback. Only fences that name a known language (or alias, any case)
 * are highlighted; everything else returns "" so markdown-it escapes the code itself. There is
 * deliberately no language detection.
 */
export function highlightCode(code: string, language: string): string {
  // getLanguage first: highlight() throws on an unknown name even with ignoreIllegals.
  if (!language || !hljs.getLanguage(language)) return "";
  try {
    return hljs.highlight(code, { language, ignoreIllegals: true }).value;
  } catch {
    return "";
  }
}
