/**
 * The page's own markdown stage, loaded on first need. Its libraries (the Markdown parser and
 * its plug-ins, highlighting, math) are most of the page's script, and the start-up document
 * usually arrives rendered by the host's helper: so the page starts without them, and a
 * document it renders itself waits for them once (`loadMarkdownStage`).
 */
type Stage = typeof import("./parse-here");

let loaded: Stage | undefined;
let loading: Promise<Stage> | undefined;

/** Loads the stage (once; later calls share the first load). */
export function loadMarkdownStage(): Promise<Stage> {
  loading ??= import("./parse-here").then(
    (stage) => (loaded = stage),
    (error: unknown) => {
      // A failed load (the page's files are embedded, so hardly ever) may be tried again.
      loading = undefined;
      throw error;
    },
  );
  return loading;
}

/** The loaded stage; rendering on the page must have waited for `loadMarkdownStage`. */
export function markdownStage(): Stage {
  if (!loaded) throw new Error("the Markdown renderer is not loaded yet");
  return loaded;
}
