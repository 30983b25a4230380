// The two markdown-it plug-ins below ship without type declarations.
declare module "markdown-it-footnote" {
  import type { PluginSimple } from "markdown-it";
  const footnote: PluginSimple;
  export default footnote;
}

declare module "markdown-it-task-lists" {
  import type { PluginWithOptions } from "markdown-it";
  const taskLists: PluginWithOptions<{ enabled?: boolean; label?: boolean; labelAfter?: boolean }>;
  export default taskLists;
}

// KaTeX's CommonJS build, the one the math plug-in requires; the same API as the package.
declare module "katex/dist/katex.js" {
  import katex from "katex";
  export default katex;
}
