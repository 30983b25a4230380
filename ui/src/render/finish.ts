/**
 * What the page does to sanitised HTML before it shows it: bounds on costly markup, images
 * pointed at local files, heading ids. Each step works element by element, so a document
 * rendered in parts gets exactly what it gets in one pass, provided the parts share the set of
 * taken heading ids and come in document order.
 */
import { directoryOf } from "../paths";
import { assignHeadingIds } from "./headings";
import { rewriteImages } from "./images";
import { refuseCostlyDataImages, removeSvgFilters } from "./svg-bounds";
import { boundTableSpans } from "./table-spans";

export interface FinishContext {
  /** The document's path, against which local images are resolved. */
  path: string;
  /** Fresh addresses for local images, for a document shown again after its files changed. */
  imageVersion?: number;
  /** The heading ids given so far in this rendering. */
  takenIds: Set<string>;
}

export function finishFragment(fragment: ParentNode, context: FinishContext): void {
  boundTableSpans(fragment);
  removeSvgFilters(fragment);
  refuseCostlyDataImages(fragment);
  rewriteImages(fragment, directoryOf(context.path), context.imageVersion);
  assignHeadingIds(fragment, context.takenIds);
}
