// Every page test starts with the markdown stage loaded, as a page has it once it has rendered
// a document itself: tests render synchronously, as the page does after that first load.
import { loadMarkdownStage } from "../render/markdown-stage";

await loadMarkdownStage();
