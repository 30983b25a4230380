/**
 * When the page's script began to run. main.ts imports this module before any other, so the
 * time before it is the page's load: the document, then fetching and compiling the script.
 */
export const scriptStarted = performance.now();
