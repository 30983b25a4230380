/** The page's current document: the path of the document shown, or null before the first open. */
export let currentPath: string | null = null;

export function setCurrentPath(path: string): void {
  currentPath = path;
}

/** Extensions that open in place, lower case; also the open dialog's "Markdown" filter. */
export const markdownExtensions = ["md", "markdown", "mdown", "mkd", "txt"] as const;
